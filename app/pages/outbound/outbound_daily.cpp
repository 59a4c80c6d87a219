/*
 * Draws one day of an outbound pipeline from the figures in DailyParams, fetching nothing itself.
 * Every tap only changes the picks (stage_, selection_, selectionStage_) and calls rebuild.
 * rebuild first lets syncLists keep or replace the two OrderListCards, then deletes and redraws
 * every other widget. A list card survives a rebuild while its key (the stage and date, or the
 * pick, its tile and the date) stays the same, so its page and search are kept. Picks are held as
 * pointers into params_.day->stages and compared by address, so the day's stages must stay in
 * place while the view lives.
 */
#include "pages/outbound/outbound_daily.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/shell/page_icon.h"
#include "core/ui/chips.h"
#include "core/ui/fit_text.h"
#include "core/ui/flow_layout.h"
#include "core/ui/formats.h"
#include "core/ui/grid.h"
#include "core/ui/headings.h"
#include "core/ui/text.h"
#include "core/net/net_picture.h"
#include "pages/outbound/order_cells.h"
#include "pages/outbound/order_list_card.h"
#include "pages/outbound/outbound_colors.h"
#include "pages/outbound/outbound_widgets.h"

namespace outbound {

using core::Json;

// The Cancel stage reads cancelledTotal for the summary and the entry's `cancelled` otherwise;
// every other stage reads its own key. Anything that is not a number, such as absent, null or
// text, comes back as 0.
Json stageValue(const DailyParams& params, const Stage& stage, const Json& map, bool isSummary) {
    const Json& v = stage.isCancel ? (isSummary ? params.cancelledTotal : core::at(map, "cancelled"))
                                   : core::at(map, core::ss(stage.key));
    return v.is_number() ? v : Json(0);
}

// Only the presence of the `group` key counts, so an entry whose `group` is null is still a group
// entry.
bool isGroupEntry(const Json& entry) { return entry.is_object() && entry.contains("group"); }

QString entryName(const Json& entry) { return core::text(entry, isGroupEntry(entry) ? "group" : "partner"); }

// The bounds are inclusive: a width of exactly 900 gives `wide`, 700 gives `mid`, and 559 gives
// `phone`.
int gridColumns(int width, int wide, int mid, int phone) {
    if (width >= 900) return wide;
    if (width >= 560) return mid;
    return phone;
}

namespace {

// Space between cells of every grid here, and between the two courier-group columns or rows.
constexpr int kGap = 12;

// Non-numbers count as 0, so an absent count compares equal to a count of 0.
double number(const Json& v) { return v.is_number() ? v.get<double>() : 0; }

core::Text* greyText(const QString& s, int size = 12) {
    auto t = new core::Text(s);
    t->setFontSpec(size);
    t->setColor(core::theme::kSecondary);
    return t;
}

// The column count is worked out again from the grid's width each time it is laid out, so one grid
// shows e.g. 6, 4 or 3 cards per row as the window changes.
core::ColumnGrid* grid(int wide, int mid, int phone = 2) {
    return new core::ColumnGrid([=](const QWidget*, int width) { return gridColumns(width, wide, mid, phone); }, kGap);
}

// Two columns side by side from 768 wide (3 : 7 parts), else one above the other.
class SplitLayout : public QLayout {
public:
    explicit SplitLayout(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }
    // takeAt returns nullptr once the list is empty, which ends the loop; the layout owns and
    // deletes its items.
    ~SplitLayout() override {
        while (QLayoutItem* i = takeAt(0)) delete i;
    }
    void addItem(QLayoutItem* item) override { items_ << item; }
    QLayoutItem* itemAt(int i) const override { return items_.value(i); }
    QLayoutItem* takeAt(int i) override { return i >= 0 && i < items_.size() ? items_.takeAt(i) : nullptr; }
    int count() const override { return int(items_.size()); }
    bool hasHeightForWidth() const override { return true; }
    // Runs the same placement without moving anything, so measuring and placing can never
    // disagree.
    int heightForWidth(int w) const override { return place(QRect(0, 0, w, 0), false); }
    QSize sizeHint() const override { return {768, heightForWidth(768)}; }
    QSize minimumSize() const override { return {0, 0}; }
    void setGeometry(const QRect& r) override {
        QLayout::setGeometry(r);
        place(r, true);
    }
    static bool sideBySide(int width) { return width >= 768; }

private:
    // Lays out only the first two items; any further items get no geometry. A single item fills
    // the width. Side by side, the gap is taken off first. For example, at 1012 wide, free is
    // 1000, so w1 is 300 and w2 is 700, and the height is the taller column. Below 768 the two are
    // stacked, giving h1 + 12 + h2.
    int place(const QRect& r, bool apply) const {
        if (items_.size() < 2) {
            if (items_.isEmpty()) return 0;
            const int h = items_[0]->heightForWidth(r.width());
            if (apply) items_[0]->setGeometry(QRect(r.x(), r.y(), r.width(), h));
            return h;
        }
        if (sideBySide(r.width())) {
            const int free = r.width() - kGap;
            const int w1 = free * 3 / 10, w2 = free - w1;
            const int h1 = items_[0]->heightForWidth(w1), h2 = items_[1]->heightForWidth(w2);
            if (apply) {
                items_[0]->setGeometry(QRect(r.x(), r.y(), w1, h1));
                items_[1]->setGeometry(QRect(r.x() + w1 + kGap, r.y(), w2, h2));
            }
            return qMax(h1, h2);
        }
        const int h1 = items_[0]->heightForWidth(r.width()), h2 = items_[1]->heightForWidth(r.width());
        if (apply) {
            items_[0]->setGeometry(QRect(r.x(), r.y(), r.width(), h1));
            items_[1]->setGeometry(QRect(r.x(), r.y() + h1 + kGap, r.width(), h2));
        }
        return h1 + kGap + h2;
    }
    QList<QLayoutItem*> items_;
};

// The brand's picture in a grey circle, or its initial when there is none.
class LogoCircle : public QWidget {
public:
    // The initial is drawn until a logo arrives. It is replaced only when the fetched bytes decode
    // to an image, so a bad or empty reply leaves the initial in place.
    LogoCircle(const Json& logo, const QString& initial) {
        setFixedSize(64, 64);
        auto box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        initial_ = new core::Text(initial);
        initial_->setFontSpec(20, QFont::Bold);
        initial_->setColor(core::theme::kSecondary);
        initial_->setAlignment(Qt::AlignCenter);
        box->addWidget(initial_);
        const QString path = logo.is_string() ? core::qs(logo.get<std::string>()) : QString();
        if (!path.isEmpty())
            core::fetchPicture(path, this, [this](const QByteArray& bytes) {
                const QImage img = QImage::fromData(bytes);
                if (img.isNull()) return;  // the initial stays
                picture_ = img;
                initial_->hide();
                update();
            });
    }
    bool hasPicture() const { return !picture_.isNull(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()));
        p.fillPath(circle, colors::kLogoCircle);
        if (picture_.isNull()) return;
        p.setClipPath(circle);
        // The picture is scaled to cover the whole circle and centred, and the overflow is
        // clipped. For example, a 128×64 image in the 64×64 circle stays 128×64 and is drawn from
        // x = -32.
        const QSizeF s = QSizeF(picture_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s), picture_);
    }

private:
    core::Text* initial_;
    QImage picture_;
};

// One stage tile of a selected brand or group.
class Tile : public QWidget {
public:
    Tile(const QString& value, const QColor& color, const QString& label, bool selected, core::Action onTap)
        : selected_(selected), onTap_(std::move(onTap)) {
        auto col = new QVBoxLayout(this);
        col->setContentsMargins(4, 8, 4, 8);
        col->setSpacing(2);
        auto v = new core::Text(value);
        v->setFontSpec(24, QFont::Bold);
        v->setColor(color);
        v->setAlignment(Qt::AlignCenter);
        col->addWidget(v);
        auto l = greyText(label);
        l->setAlignment(Qt::AlignCenter);
        col->addWidget(l);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(label);
    }
    bool selected() const { return selected_; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!selected_) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colors::kSelected);
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    // Only a left-button release inside the tile counts. The action is copied and queued, so it
    // runs after this handler returns and does not depend on the tile, which the tap's rebuild may
    // delete.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) {
            core::Action fn = onTap_;
            QMetaObject::invokeMethod(this, [fn] { fn(); }, Qt::QueuedConnection);
        }
        e->accept();
    }
    // Accepting the press makes this tile receive the matching release instead of a parent.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }

private:
    bool selected_;
    core::Action onTap_;
};

}  // namespace

OutboundDaily::OutboundDaily(DailyParams params, QWidget* parent) : QWidget(parent), params_(std::move(params)) {
    box_ = new QVBoxLayout(this);
    box_->setContentsMargins(0, 0, 0, 0);
    box_->setSpacing(0);
    rebuild();
}

// The view is reused only when the day pointer and the date string both match. Otherwise a new
// parentless view replaces it in `slot`; the old view is not deleted here.
OutboundDaily* OutboundDaily::forDay(QPointer<OutboundDaily>& slot, DailyParams params) {
    if (slot && slot->params_.day == params.day && slot->params_.date == params.date) {
        slot->setParams(std::move(params));
        return slot;
    }
    slot = new OutboundDaily(std::move(params));
    return slot;
}

// The rights are passed to the open lists before rebuild. syncLists keeps those lists when their
// keys are unchanged, so this is the only way they learn the new rights.
void OutboundDaily::setParams(DailyParams params) {
    params_ = std::move(params);
    if (stageList_) stageList_->setAccess(params_.canRemark, params_.canExport);
    if (selectionList_) selectionList_->setAccess(params_.canRemark, params_.canExport);
    rebuild();
}

const Stage& OutboundDaily::selectionStage() const {
    return selectionStage_ ? *selectionStage_ : params_.day->leadStage();
}

void OutboundDaily::tapStage(const Stage& stage) {
    // Tapping the stage that is already open closes its list.
    stage_ = stage_ == &stage ? nullptr : &stage;
    rebuild();
}

void OutboundDaily::tapPartner(const Json& entry) {
    // Brands compare their raw `partner` values. Groups compare names as text.
    toggleSelection(entry, selection_ && !isGroupEntry(*selection_) &&
                               core::at(*selection_, "partner") == core::at(entry, "partner"));
}

void OutboundDaily::tapGroup(const Json& entry) {
    toggleSelection(entry,
                    selection_ && isGroupEntry(*selection_) && entryName(*selection_) == entryName(entry));
}

// Any new pick, or dropping one, goes back to no picked tile, which means the lead stage.
void OutboundDaily::toggleSelection(const Json& entry, bool picked) {
    if (picked)
        selection_.reset();
    else
        selection_ = entry;
    selectionStage_ = nullptr;
    rebuild();
}

void OutboundDaily::tapTile(const Stage& stage) {
    // With no tile picked, selectionStage() is the lead stage, so tapping the lead tile then does
    // nothing.
    if (&selectionStage() == &stage) return;
    selectionStage_ = &stage;
    rebuild();
}

void OutboundDaily::syncLists() {
    // The stage's list: a fresh one (page 1, new fetch) for another stage or day.
    const QString stageKey = stage_ ? stage_->label + u'\n' + params_.date : QString();
    // The list is also rebuilt when a stage is still open but its card is gone, because the
    // QPointer has turned null.
    if (stageKey != stageListKey_ || (stage_ && !stageList_)) {
        if (stageList_) {
            // The card is hidden at once because deleteLater only removes it once control returns
            // to the event loop.
            stageList_->hide();
            stageList_->deleteLater();
        }
        stageList_ = nullptr;
        stageListKey_ = stageKey;
        if (stage_) {
            OrderListParams p;
            p.day = params_.day;
            p.title = stage_->label;
            p.date = params_.date;
            p.sort = stage_->sortColumn;
            p.cancelled = stage_->isCancel;
            p.canRemark = params_.canRemark;
            p.canExport = params_.canExport;
            // Closing the card clears the open stage, and the next syncLists drops the list
            // because its key becomes empty.
            p.onClose = [this] {
                stage_ = nullptr;
                rebuild();
            };
            stageList_ = new OrderListCard(std::move(p));
        }
    }

    QString selKey;
    if (selection_) {
        const Stage* picked = selectionStage_;
        // The group flag keeps a brand and a group of the same name apart. The \x01 marker stands
        // for "no tile picked", so moving between that state and an explicit tile gives a new key
        // and a fresh list.
        selKey = QString::number(isGroupEntry(*selection_)) + u'\n' + entryName(*selection_) + u'\n' +
                 (picked ? picked->label : QStringLiteral("\x01")) + u'\n' + params_.date;
    }
    if (selKey != selectionListKey_ || (selection_ && !selectionList_)) {
        if (selectionList_) {
            selectionList_->hide();
            selectionList_->deleteLater();
        }
        selectionList_ = nullptr;
        selectionListKey_ = selKey;
        if (selection_) {
            const bool group = isGroupEntry(*selection_);
            const QString name = entryName(*selection_);
            const Stage& s = selectionStage();
            OrderListParams p;
            p.day = params_.day;
            p.title = group ? QStringLiteral("Courier group · ") + name : name;
            p.date = params_.date;
            p.sort = s.sortColumn;
            // The list is of cancelled orders only when the Cancel tile was explicitly picked; the
            // default lead-stage view never is.
            p.cancelled = selectionStage_ ? selectionStage_->isCancel : false;
            p.canRemark = params_.canRemark;
            p.canExport = params_.canExport;
            if (group)
                p.courierGroup = name;
            else
                p.partner = name;
            // The tiles are built once with the card. Since a tile tap changes the key, each tile
            // change brings a new card with new tiles.
            p.header = partnerStats();
            // Closing clears both the pick and its tile, so the next rebuild removes this list and
            // unmarks the card.
            p.onClose = [this] {
                selection_.reset();
                selectionStage_ = nullptr;
                rebuild();
            };
            selectionList_ = new OrderListCard(std::move(p));
        }
    }
}

// syncLists runs first so that the lists to show are settled. Taking the layout items deletes only
// the items, not the widgets. The drawn widgets are hidden and deleted later. The list cards are
// never in drawn_, so they survive and are added again below.
void OutboundDaily::rebuild() {
    syncLists();
    while (QLayoutItem* item = box_->takeAt(0)) delete item;
    for (const auto& w : std::as_const(drawn_)) {
        if (!w) continue;
        w->hide();
        w->deleteLater();
    }
    drawn_.clear();
    auto add = [this](QWidget* w) {
        drawn_ << w;
        box_->addWidget(w);
        w->show();
    };

    const auto& stages = params_.day->stages;
    const int n = int(stages.size());
    // With the grid wide enough, all stages share one row; otherwise 4, or 2 on a phone.
    auto stageGrid = grid(n, 4, 2);
    for (const Stage& s : stages) stageGrid->add(stageCard(s));
    add(stageGrid);
    box_->addSpacing(16);

    if (stageList_) {
        box_->addWidget(stageList_);
        stageList_->show();
        box_->addSpacing(16);
    }

    // A non-array `partners` is treated as empty. The brand heading is then left out, but the
    // empty brand grid is still added.
    static const Json kNone = Json::array();
    const Json& partners = params_.partners.is_array() ? params_.partners : kNone;
    if (!partners.empty()) add(heading(QStringLiteral("Brand")));
    auto brandGrid = grid(6, 4, 3);
    for (const Json& e : partners) brandGrid->add(partnerCard(e));
    add(brandGrid);
    box_->addSpacing(16);

    const Json& groups = params_.groups.is_array() ? params_.groups : kNone;
    // The whole courier-group section, including its heading and spacing, is left out when there
    // are no groups.
    if (!groups.empty()) {
        add(heading(QStringLiteral("Courier Group")));
        add(groupColumns());
        box_->addSpacing(16);
    }

    if (selectionList_) {
        box_->addWidget(selectionList_);
        selectionList_->show();
    }
}

QWidget* OutboundDaily::heading(const QString& text) {
    auto w = new QWidget;
    auto col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 8);
    auto t = new core::Text(text);
    t->setFontSpec(16, QFont::Bold);
    col->addWidget(t);
    return w;
}

QWidget* OutboundDaily::stageCard(const Stage& stage) {
    const Stage* s = &stage;
    // The stage is captured by address because tapStage compares stage_ to it by address.
    auto card = new TapCard([this, s] { tapStage(*s); }, stage_ == &stage);
    card->setAccessibleName(stage.label);
    auto row = new QHBoxLayout(card);
    row->setContentsMargins(12, 14, 12, 14);
    row->setSpacing(10);
    row->addStretch(1);
    row->addWidget(new core::PageIcon(stageIcon(stage.icon), 48, Qt::black));
    auto col = new QVBoxLayout;
    col->setSpacing(2);
    // The figure comes from the summary with isSummary set, so the Cancel card shows
    // cancelledTotal.
    auto count = new core::FitText(core::fmt(stageValue(params_, stage, params_.summary, true)),
                                   core::theme::font(24, QFont::Bold),
                                   stage.isCancel ? colors::kCancelCount : colors::kCount);
    col->addWidget(count);
    auto line = new QHBoxLayout;
    line->setSpacing(6);
    line->addWidget(greyText(stage.label));
    if (stage.pendingKey) {
        const Json& pending = core::at(params_.summary, core::ss(*stage.pendingKey));
        // The pill shows only when the pending key holds a number; otherwise the label stands
        // alone.
        if (pending.is_number()) line->addWidget(behindPill(pending));
    }
    line->addStretch(1);
    col->addLayout(line);
    // No stretch on the figures: they get their natural width while the card has it.
    row->addLayout(col);
    row->addStretch(1);
    return card;
}

QWidget* OutboundDaily::behindPill(const Json& n) {
    core::PillArgs a;
    // Only a negative value counts as behind. For example, -3 shows its formatted figure with a
    // "behind OP" tooltip, while 0 or any positive number shows "all".
    const bool behind = number(n) < 0;
    a.bg = behind ? colors::kBehindBg : colors::kCaughtUpBg;
    a.fg = behind ? colors::kBehindFg : colors::kCaughtUpFg;
    auto pill = core::pill(behind ? core::fmt(n) : QStringLiteral("all"), a);
    pill->setToolTip(behind ? core::fmt(n) + QStringLiteral(" behind OP") : QStringLiteral("Caught up with OP"));
    return pill;
}

// Shows the entry stage's count over the final stage's count, each 0 when not a number. The final
// count is green when the two are equal. Otherwise it is red for a group and grey for a brand. For
// example, a group at 10 / 8 shows 8 in red.
QWidget* OutboundDaily::countsLine(const Json& entry, bool group) {
    const Json first = core::at(entry, core::ss(params_.day->entryKey));
    const Json last = core::at(entry, core::ss(params_.day->finalKey));
    const Json a = first.is_number() ? first : Json(0);
    const Json b = last.is_number() ? last : Json(0);
    auto w = new QWidget;
    auto row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    auto entryText = new core::Text(core::fmt(a));
    entryText->setFontSpec(16, QFont::Bold);
    entryText->setColor(colors::kCount);
    row->addWidget(entryText);
    auto slash = new core::Text(QStringLiteral(" / "));
    slash->setFontSpec(16);
    slash->setColor(colors::kSlash);
    row->addWidget(slash);
    auto finalText = new core::Text(core::fmt(b));
    finalText->setFontSpec(16, QFont::Bold);
    const bool same = number(a) == number(b);
    finalText->setColor(same ? colors::kSame : (group ? colors::kShort : colors::kShortGrey));
    row->addWidget(finalText);
    row->addStretch(1);
    return w;
}

QWidget* OutboundDaily::partnerCard(const Json& entry) {
    // Selected only when the current pick is a brand with the same raw `partner` value; a group
    // never marks a brand card.
    const bool selected = selection_ && !isGroupEntry(*selection_) &&
                          core::at(*selection_, "partner") == core::at(entry, "partner");
    auto card = new TapCard([this, entry] { tapPartner(entry); }, selected);
    card->setToolTip(core::text(entry, "partner"));
    card->setAccessibleName(core::text(entry, "partner"));
    auto col = new QVBoxLayout(card);
    col->setContentsMargins(8, 14, 8, 12);
    col->setSpacing(0);
    col->addWidget(new LogoCircle(core::at(entry, "logo"), core::text(entry, "initial")), 0, Qt::AlignHCenter);
    col->addSpacing(8);
    col->addWidget(countsLine(entry, false));
    col->addWidget(core::caps(params_.day->stageLabel(params_.day->entryKey) + QStringLiteral(" / ") +
                                  params_.day->stageLabel(params_.day->finalKey),
                              Qt::AlignHCenter));
    return card;
}

QWidget* OutboundDaily::groupCard(const Json& entry) {
    const QString name = core::text(entry, "group");
    const bool selected = selection_ && isGroupEntry(*selection_) && entryName(*selection_) == name;
    auto card = new TapCard([this, entry] { tapGroup(entry); }, selected);
    card->setToolTip(name);
    card->setAccessibleName(name);
    auto col = new QVBoxLayout(card);
    col->setContentsMargins(8, 12, 8, 12);
    col->setSpacing(0);
    auto fallback = new core::Text(name);
    fallback->setElide(true);
    fallback->setFontSpec(13, QFont::DemiBold);
    fallback->setColor(core::theme::kText2);
    fallback->setAlignment(Qt::AlignCenter);
    auto logoBox = new QWidget;
    logoBox->setFixedHeight(40);
    auto lb = new QVBoxLayout(logoBox);
    lb->setContentsMargins(0, 0, 0, 0);
    // The name text is handed over as the fallback shown in the 40-high logo box.
    lb->addWidget(courierLogo(core::at(entry, "logo"), core::flag(entry, "logoDark"), fallback), 0, Qt::AlignCenter);
    col->addWidget(logoBox);
    col->addSpacing(4);
    col->addWidget(countsLine(entry, true));
    return card;
}

QWidget* OutboundDaily::groupColumns() {
    Json fast = Json::array(), other = Json::array();
    if (params_.groups.is_array())
        for (const Json& g : params_.groups) (core::text(g, "side") == u"fast" ? fast : other).push_back(g);
    auto column = [this](const QString& caption, const Json& entries, int wide, int mid) {
        auto w = new QWidget;
        auto col = new QVBoxLayout(w);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        col->addWidget(core::caps(caption));
        col->addSpacing(4);
        auto g = grid(wide, mid, 3);
        for (const Json& e : entries) g->add(groupCard(e));
        col->addWidget(g);
        return w;
    };
    auto w = new QWidget;
    auto split = new SplitLayout(w);
    // The fast column is added only when it has entries. The regular column is always added, even
    // empty, so with no fast groups it fills the whole width alone.
    if (!fast.empty()) split->addWidget(column(QStringLiteral("Instant & Next Day"), fast, 2, 2));
    split->addWidget(column(QStringLiteral("Regular & Same Day"), other, 5, 4));
    return w;
}

// Builds one tile per stage from the picked entry's values. The Cancel tile is red and the lead
// tile dark. Each other tile is green when its count equals the lead's and red when it falls short
// or differs.
QWidget* OutboundDaily::partnerStats() {
    const Json entry = *selection_;
    const auto& stages = params_.day->stages;
    const Stage& lead = params_.day->leadStage();
    const Stage& picked = selectionStage();
    auto w = new QWidget;
    auto flow = new core::FlowLayout(w, 0, 0);
    flow->setContentsMargins(0, 8, 0, 8);
    // qMax guards the division when the day has no stages.
    const int n = qMax(1, int(stages.size()));
    // Each tile gets an equal share of the width but never less than 64. For example, at 600 wide,
    // 5 stages get 120 each, while 12 stages would get 50, so they get 64 and wrap.
    flow->setItemWidth([n](int, int width) { return qMax(64, width / n); });
    for (const Stage& s : stages) {
        const Json value = stageValue(params_, s, entry, false);
        QColor color;
        if (s.isCancel)
            color = colors::kCancelCount;
        else if (&s == &lead)
            color = colors::kCount;
        else
            color = number(core::at(entry, core::ss(s.key))) == number(core::at(entry, core::ss(lead.key)))
                        ? colors::kSame
                        : colors::kShort;
        const Stage* sp = &s;
        // The tile is marked when it is the picked stage, which means the lead tile while none is
        // picked.
        flow->addWidget(new Tile(core::fmt(value), color, s.label, &s == &picked, [this, sp] { tapTile(*sp); }));
    }
    return w;
}

}  // namespace outbound
