/*
 * A layer that puts a find bar and a highlight overlay over its child. An application-wide event
 * filter catches Ctrl/Meta+F, Escape and the stepping keys for this window only. Each edit of the
 * field runs search(), which walks the visible widgets of the top routes, collects matches through
 * FindableText and sorts them by on-screen position. refresh() updates the counter and buttons and
 * recomputes the highlight rectangles into painted_, which Highlights paints. Every frame request
 * of the window queues follow(), so highlights track scrolling and layout changes, and
 * showCurrent() animates the enclosing scroll areas to the current match.
 */
#include "core/find/find_on_page.h"

#include <QApplication>
#include <QEasingCurve>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <numeric>

#include "core/find/find_match.h"
#include "core/find/native_text.h"
#include "core/nav/navigator.h"
#include "core/shell/theme.h"
#include "core/ui/icons.h"
#include "core/ui/text.h"

namespace core {

namespace {

const QColor kMatch(0xFA, 0xCC, 0x15, 102);    // #FACC15 at 40 %
const QColor kCurrent(0xF9, 0x73, 0x16, 153);  // #F97316 at 60 %
// This object name tags the reveal animation on a scroll bar, so a later animateTo finds and
// replaces the one still running.
constexpr char kRevealName[] = "findReveal";

// Flutter-style ease-out: cubic (0.25, 0.1) (0.25, 1).
QEasingCurve easeOut() {
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
    return c;
}

// Removes any running reveal animation first, so two animations never write the same bar's value
// at once. DeleteWhenStopped frees the new animation when it finishes.
void animateTo(QScrollBar* bar, int value, int ms) {
    if (auto old = bar->findChild<QPropertyAnimation*>(QLatin1String(kRevealName),
                                                       Qt::FindDirectChildrenOnly)) {
        old->stop();
        delete old;
    }
    // This check comes after the old animation is removed, so a bar already at the target is
    // simply left where it stops.
    if (value == bar->value()) return;
    auto anim = new QPropertyAnimation(bar, "value", bar);
    anim->setObjectName(QLatin1String(kRevealName));
    anim->setDuration(ms);
    anim->setEasingCurve(easeOut());
    anim->setStartValue(bar->value());
    anim->setEndValue(value);
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace

// Paints the highlight rectangles above everything; never takes the mouse.
class FindOnPage::Highlights : public QWidget {
  public:
    explicit Highlights(FindOnPage* owner) : QWidget(owner), owner_(owner) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (const Rect& r : owner_->painted_) {
            p.setBrush(r.current ? kCurrent : kMatch);
            // Each box grows by one pixel on every side before the rounded rectangle is drawn.
            p.drawRoundedRect(r.rect.adjusted(-1, -1, 1, 1), 2, 2);
        }
    }

  private:
    FindOnPage* owner_;
};

FindOnPage::FindOnPage(QWidget* child, QWidget* parent) : Layer(child, parent) {
    setObjectName(QStringLiteral("FindOnPage"));
    highlights_ = new Highlights(this);
    highlights_->hide();

    bar_ = new QFrame(this);
    bar_->setObjectName(QStringLiteral("FindBar"));
    bar_->setStyleSheet(
        QStringLiteral("QFrame#FindBar { background: %1; border-radius: %2px; }"
                       "QFrame#FindBar QLineEdit { border: none; background: transparent; }")
            .arg(theme::hex(theme::kWhite))
            .arg(theme::kCardRadius));
    auto shadow = new QGraphicsDropShadowEffect(bar_);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 4);
    shadow->setColor(theme::kCardShadow);
    bar_->setGraphicsEffect(shadow);

    field_ = new QLineEdit(bar_);
    field_->setObjectName(QStringLiteral("FindField"));
    field_->setPlaceholderText(QStringLiteral("Find on page"));
    field_->setFont(theme::font(14));
    counter_ = new QLabel(bar_);
    counter_->setObjectName(QStringLiteral("FindCounter"));
    counter_->setTextFormat(Qt::PlainText);
    counter_->setFont(theme::font(12));
    counter_->setStyleSheet(QStringLiteral("color: %1;").arg(theme::hex(theme::kSecondary)));

    auto button = [this](const QString& iconName, const QString& label) {
        auto b = new QToolButton(bar_);
        b->setAutoRaise(true);
        b->setIcon(icon(iconName, theme::kText2, 18));
        b->setIconSize(QSize(18, 18));
        b->setToolTip(label);
        b->setAccessibleName(label);
        b->setFocusPolicy(Qt::NoFocus);  // typing stays in the field
        return b;
    };
    prev_ = button(QStringLiteral("chevron-up"), QStringLiteral("Previous match"));
    next_ = button(QStringLiteral("chevron-down"), QStringLiteral("Next match"));
    close_ = button(QStringLiteral("x"), QStringLiteral("Close find"));

    auto row = new QHBoxLayout(bar_);
    row->setContentsMargins(12, 0, 4, 0);
    row->setSpacing(2);
    row->addWidget(field_, 1);
    row->addWidget(counter_);
    row->addWidget(prev_);
    row->addWidget(next_);
    row->addWidget(close_);
    bar_->hide();

    connect(field_, &QLineEdit::textChanged, this, [this] { search(); });
    connect(prev_, &QToolButton::clicked, this, [this] { step(-1); });
    connect(next_, &QToolButton::clicked, this, [this] { step(+1); });
    connect(close_, &QToolButton::clicked, this, [this] { close(); });
    // Sets the empty counter and the disabled buttons before the first open.
    refresh();

    // Installed on the whole application, so key presses sent to any widget in the window pass
    // through here. The destructor removes it.
    qApp->installEventFilter(this);
}

FindOnPage::~FindOnPage() { qApp->removeEventFilter(this); }

QWidget* FindOnPage::bar() const { return bar_; }

void FindOnPage::resizeEvent(QResizeEvent* e) {
    Layer::resizeEvent(e);
    highlights_->setGeometry(rect());
    placeBar();
}

void FindOnPage::placeBar() {
    // Keeps the bar at the top right. For a width of 1000 it sits at x = 1000 - 8 - 340 = 652, y =
    // 8.
    bar_->setGeometry(width() - kBarInset - kBarWidth, kBarInset, kBarWidth, kBarHeight);
}

// Keys and frames of this layer's own window only: a separate window (a file
// dialog, a popup menu) keeps its Escape.
bool FindOnPage::mine(QObject* receiver) const {
    if (!receiver) return false;
    QWidget* win = window();
    // Widgets are compared by their top-level window. QWindow objects, which receive the
    // UpdateRequest events, are compared with this window's handle.
    if (receiver->isWidgetType()) return static_cast<QWidget*>(receiver)->window() == win;
    if (receiver->isWindowType()) return receiver == win->windowHandle();
    return false;
}

bool FindOnPage::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
            if (!mine(watched)) return false;
            // Only key() can consume an event; every other event passes on unchanged.
            return key(watched, static_cast<QKeyEvent*>(event));
        case QEvent::UpdateRequest:
            // A frame is about to be drawn: compare the highlights once it is.
            if (open_ && !followScheduled_ && mine(watched)) {
                followScheduled_ = true;
                QTimer::singleShot(0, this, [this] { follow(); });
            }
            return false;
        default:
            return false;
    }
}

// Ctrl/Meta+F also works while the bar is open and refocuses it, while Escape acts only when it is
// open. Auto-repeat is ignored for these two but allowed for the stepping keys below.
bool FindOnPage::key(QObject* receiver, QKeyEvent* e) {
    const bool press = e->type() == QEvent::KeyPress;
    const Qt::KeyboardModifiers mods = e->modifiers();
    // Accepting the override keeps a shortcut of the same keys from firing;
    // the key press that follows is then handled here.
    auto take = [&](auto action) {
        if (press)
            action();
        else
            e->accept();
        return true;
    };
    if (!e->isAutoRepeat()) {
        if (e->key() == Qt::Key_F && (mods & (Qt::ControlModifier | Qt::MetaModifier)))
            return take([this] { open(); });
        if (open_ && e->key() == Qt::Key_Escape) return take([this] { close(); });
    }
    // Stepping keys act only while the find field itself has focus, so arrows and Enter elsewhere
    // keep their normal meaning.
    if (!open_ || receiver != field_) return false;
    // Inside the field: stepping keys, repeating while held.
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Shift with Enter or Return steps backwards.
            return take([this, mods] { step(mods & Qt::ShiftModifier ? -1 : +1); });
        case Qt::Key_Down:
            return take([this] { step(+1); });
        case Qt::Key_Up:
            return take([this] { step(-1); });
        default:
            return false;
    }
}

void FindOnPage::open() {
    if (!open_) {
        QWidget* f = QApplication::focusWidget();
        // Remembers focus from outside the bar, so close() can hand it back. Focus already inside
        // the bar is not remembered.
        focusBefore_ = (f && !bar_->isAncestorOf(f)) ? f : nullptr;
        open_ = true;
        placeBar();
        highlights_->setGeometry(rect());
        highlights_->show();
        highlights_->raise();
        bar_->show();
        bar_->raise();
    }
    // Runs even when the bar is already open: selecting all lets new typing replace the query, and
    // searching again picks up page changes.
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
    search();
}

void FindOnPage::close() {
    if (!open_) return;
    open_ = false;
    matches_.clear();
    current_ = 0;
    painted_.clear();
    // Focus goes back where it was, so Escape and typing reach the page again.
    QWidget* back = focusBefore_;
    focusBefore_ = nullptr;
    // focusBefore_ is a QPointer, so a widget deleted in the meantime reads as null and is not
    // focused.
    if (back && back->isVisible() && isMounted(back))
        back->setFocus(Qt::OtherFocusReason);
    else
        field_->clearFocus();
    bar_->hide();
    highlights_->hide();
    refresh();
}

void FindOnPage::step(int delta) {
    // With no matches, stepping and scrolling do nothing; otherwise stepIndex wraps at both ends.
    if (matches_.isEmpty()) return;
    current_ = find::stepIndex(current_, delta, int(matches_.size()));
    refresh();
    showCurrent();
}

FindableText* FindOnPage::findable(QWidget* w) {
    if (!w) return nullptr;
    // A widget that implements FindableText itself wins. Otherwise the NativeText adapter is used,
    // which is null for controls it does not handle.
    if (auto own = dynamic_cast<FindableText*>(w)) return own;
    return NativeText::of(w);
}

QList<QWidget*> FindOnPage::roots() const {
    QList<QWidget*> out;
    Navigator* nav = navigator();
    if (!nav) return out;
    const QList<Route*>& stack = nav->routes();
    // Walks from the top route down and stops after the first opaque one, so pages covered by it
    // are not searched. A route without content contributes its view.
    for (qsizetype i = stack.size() - 1; i >= 0; --i) {
        Route* r = stack[i];
        QWidget* content = r->content() ? r->content() : r->view();
        if (content) out << content;
        if (r->opaque()) break;
    }
    return out;
}

// Depth-first in child order. Child windows are skipped, so separate windows keep their own text
// out of the results.
void FindOnPage::collect(QWidget* w, const QString& query, QList<Match>& out) const {
    // A hidden widget is offstage: nothing in it is drawn, so nothing in it is found.
    if (!w->isVisible()) return;
    if (FindableText* ft = findable(w)) {
        const QStringList blocks = ft->findBlocks();
        for (int b = 0; b < blocks.size(); ++b)
            for (int at : find::occurrences(blocks[b], query))
                out << Match{w, b, at, int(query.size())};
    }
    for (QObject* o : w->children()) {
        auto c = qobject_cast<QWidget*>(o);
        if (c && !c->isWindow()) collect(c, query, out);
    }
}

void FindOnPage::search() {
    const QString query = field_->text();
    QList<Match> found;
    if (!query.isEmpty())
        for (QWidget* root : roots()) collect(root, query, found);

    // Each block's corner: the top-left of its laid-out text in this layer.
    QList<find::Place> places;
    places.reserve(found.size());
    // Shared across all matches so each holder's blocks are read only once in this pass.
    BlockCache cache;
    for (const Match& m : found) {
        FindableText* ft = findable(m.holder);
        auto blocks = cache.find(ft);
        if (blocks == cache.end()) blocks = cache.insert(ft, ft->findBlocks());
        // value() returns an empty string for a block index that no longer exists.
        const QString text = blocks->value(m.block);
        QRectF box;
        // The union of the whole block's rectangles gives its box. Only its top-left corner is
        // used, as the ordering key.
        for (const QRectF& r : ft->findRects(m.block, 0, int(text.size())))
            box = box.isNull() ? r : box.united(r);
        // Converting to layer coordinates makes corners from different widgets comparable.
        const QPointF corner = toLayer(ft->findWidget(), box.topLeft());
        places << find::Place{corner, m.start};
    }
    QList<int> order(found.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorting indices with stable_sort keeps the tree order for matches whose corner and start are
    // equal, such as two holders drawn at the same spot.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return find::before(places[a], places[b]); });
    matches_.clear();
    for (int i : order) matches_ << found[i];
    // Every new search restarts at the first match in reading order.
    current_ = 0;
    refresh();
    showCurrent();
}

QWidget* FindOnPage::shownIn(const Match& m) {
    FindableText* ft = findable(m.holder);
    QWidget* w = ft ? ft->findWidget() : nullptr;
    return w && w->isVisible() ? w : nullptr;
}

QPointF FindOnPage::toLayer(QWidget* w, QPointF p) const {
    // Descendants map directly; any other widget goes through global coordinates.
    return isAncestorOf(w) ? w->mapTo(this, p) : mapFromGlobal(w->mapToGlobal(p));
}

QList<QRectF> FindOnPage::boxes(const Match& m, BlockCache& cache) {
    FindableText* ft = findable(m.holder);
    if (!ft) return {};
    // The text may have changed since the search: a range it no longer holds has no boxes.
    auto it = cache.find(ft);
    if (it == cache.end()) it = cache.insert(ft, ft->findBlocks());
    const QStringList& blocks = *it;
    // A match from an older text is dropped here. For example, start 3 with length 4 in a
    // 5-character block gives 7 > 5, so there are no boxes.
    if (m.block >= blocks.size() || m.start + m.length > blocks[m.block].size()) return {};
    return ft->findRects(m.block, m.start, m.length);
}

QList<FindOnPage::Rect> FindOnPage::rects() const {
    QList<Rect> out;
    BlockCache cache;
    for (int i = 0; i < matches_.size(); ++i) {
        const Match& m = matches_[i];
        QWidget* w = shownIn(m);
        if (!w) continue;
        // Boxes are in the drawing widget's coordinates, so each is shifted by that widget's
        // origin in the layer. The boxes of the match at current_ are flagged.
        const QPointF origin = toLayer(w, QPointF(0, 0));
        for (const QRectF& box : boxes(m, cache)) out << Rect{box.translated(origin), i == current_};
    }
    return out;
}

void FindOnPage::refresh() {
    counter_->setText(find::counterText(field_->text(), current_, int(matches_.size())));
    prev_->setEnabled(!matches_.isEmpty());
    next_->setEnabled(!matches_.isEmpty());
    repaintIfMoved();
}

void FindOnPage::follow() {
    followScheduled_ = false;
    if (open_) repaintIfMoved();
}

void FindOnPage::repaintIfMoved() {
    const QList<Rect> now = open_ ? rects() : QList<Rect>{};
    // Uses Rect's == so unchanged highlights cause no repaint on the many follow() calls.
    if (now != painted_) {
        painted_ = now;
        highlights_->update();
    }
}

void FindOnPage::showCurrent() {
    if (matches_.isEmpty()) return;
    const Match& m = matches_[current_];
    QWidget* w = shownIn(m);
    if (!w) return;
    BlockCache cache;
    // Only the first box is revealed. A match split over lines scrolls to where it starts, with a
    // kRevealMargin border so it does not sit at the viewport edge.
    const QList<QRectF> bx = boxes(m, cache);
    if (bx.isEmpty()) return;
    scrollToShow(w,
                 bx.first().adjusted(-kRevealMargin, -kRevealMargin, kRevealMargin, kRevealMargin));
}

// Scrolls every enclosing scroll area, innermost first, just enough to show
// `area` (in `w`'s coordinates). An outer area plans with where the inner ones
// will have moved the text, since their scrolling is still animating.
void FindOnPage::scrollToShow(QWidget* w, QRectF area) {
    QPointF moved(0, 0);
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        auto sa = qobject_cast<QScrollArea*>(p);
        // Skips ancestors that are not scroll areas, and scroll areas whose scrolled widget does
        // not contain w.
        if (!sa || !sa->widget() || !sa->widget()->isAncestorOf(w)) continue;
        // Subtracting `moved` applies the pending inner scrolling. For example, an inner area
        // about to scroll down by 30 makes the outer area plan 30 pixels higher.
        const QRectF r = area.translated(w->mapTo(sa->widget(), QPointF(0, 0)) - moved);
        QScrollBar* h = sa->horizontalScrollBar();
        QScrollBar* v = sa->verticalScrollBar();
        // Clamped because revealValue knows nothing of the bar's range; a target past the end
        // stops at the maximum.
        const int hv =
            std::clamp(find::revealValue(h->value(), sa->viewport()->width(), r.left(), r.right()),
                       h->minimum(), h->maximum());
        const int vv =
            std::clamp(find::revealValue(v->value(), sa->viewport()->height(), r.top(), r.bottom()),
                       v->minimum(), v->maximum());
        moved += QPointF(hv - h->value(), vv - v->value());
        animateTo(h, hv, kRevealMs);
        animateTo(v, vv, kRevealMs);
    }
}

}  // namespace core
