/*
 * Draws a page from its Loader. A stacked widget shows a centred spinner until the loader holds a
 * reply or an error. After that it shows a scroll area with the pull spinner, a progress strip, a
 * red error line and the builder's components. Each Loader::changed signal runs follow(), which
 * picks the stack page and starts or stops the strip. It redraws the components only when the
 * reply generation or the loading flag has moved. Refreshes come from F5 or from wheel turns
 * gathered past the top of the list, and only one runs at a time.
 */
#include "core/page/loader_body.h"

#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "core/page/loader.h"
#include "core/shell/theme.h"
#include "core/ui/spinner.h"
#include "core/ui/text.h"

namespace core {

ProgressStrip::ProgressStrip(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
    setFixedHeight(4);
    timer_->setInterval(16);
    // Each 16 ms tick moves the phase 2 of its 200 steps, so one sweep takes 100 ticks, about 1.6
    // s.
    connect(timer_, &QTimer::timeout, this, [this] {
        phase_ = (phase_ + 2) % 200;
        update();
    });
}

void ProgressStrip::setRunning(bool running) {
    // Setting the same state again neither restarts the timer nor repaints.
    if (running_ == running) return;
    running_ = running;
    running ? timer_->start() : timer_->stop();
    update();
}

void ProgressStrip::paintEvent(QPaintEvent*) {
    // While stopped the strip paints nothing, though it still takes its 4 px of height.
    if (!running_) return;
    QPainter p(this);
    QColor track = theme::kSeed;
    track.setAlpha(60);
    p.fillRect(rect(), track);
    const int w = width();
    const int segment = w / 3;
    // The segment is a third of the width and travels from fully off the left edge to the right
    // edge. With w 300 and segment 100, phase 0 gives x -100, phase 100 gives 100 and phase 198
    // gives 296.
    const int x = (phase_ * (w + segment)) / 200 - segment;
    p.fillRect(QRect(x, 0, segment, height()), theme::kSeed);
}

LoaderBody::LoaderBody(Loader* loader, std::function<Task()> onRefresh, Builder builder, QWidget* parent)
    : QWidget(parent), loader_(loader), onRefresh_(std::move(onRefresh)), builder_(std::move(builder)) {
    stack_ = new QStackedWidget(this);
    auto outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(stack_);

    // Stack page 0 is shown while the loader has neither a reply nor an error.
    auto waiting = new QWidget;
    auto waitBox = new QVBoxLayout(waiting);
    firstSpinner_ = new Spinner(36, 4, theme::kSeed);
    waitBox->addWidget(firstSpinner_, 0, Qt::AlignCenter);
    stack_->addWidget(waiting);

    // Stack page 1 is the list; follow() chooses between the two pages by index.
    scroll_ = new QScrollArea;
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    list_ = new QWidget;
    list_->setObjectName(QStringLiteral("LoaderList"));
    auto box = new QVBoxLayout(list_);
    box->setContentsMargins(12, 0, 12, 24);
    box->setSpacing(0);
    pullSpinner_ = new Spinner(24, 2.5, theme::kSeed);
    pullSpinner_->hide();
    box->addWidget(pullSpinner_, 0, Qt::AlignHCenter);
    strip_ = new ProgressStrip;
    box->addWidget(strip_);
    error_ = new Text;
    error_->setWrap(true);
    error_->setColor(theme::kError);
    error_->setMargin(8);
    error_->hide();
    box->addWidget(error_);
    // The builder's widgets live only in contentBox_; rebuild() never touches the spinner, strip
    // and error line above it.
    content_ = new QWidget;
    contentBox_ = new QVBoxLayout(content_);
    contentBox_->setContentsMargins(0, 0, 0, 0);
    contentBox_->setSpacing(12);
    box->addWidget(content_);
    box->addStretch(1);
    scroll_->setWidget(list_);
    // Wheel events on the viewport feed the pull-to-refresh count in eventFilter().
    scroll_->viewport()->installEventFilter(this);
    stack_->addWidget(scroll_);

    auto f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // The shortcut fires whenever this body's window is active, not only when the body has focus.
    f5->setContext(Qt::WindowShortcut);
    connect(f5, &QShortcut::activated, this, &LoaderBody::refresh);

    connect(loader_, &Loader::changed, this, &LoaderBody::follow);
    // Brings the view in line with whatever the loader already holds at construction.
    follow();
}

void LoaderBody::follow() {
    const bool nothing = !loader_->hasData() && !loader_->error();
    // An error with no reply still leaves the spinner page and shows the list, so the error line
    // can be seen.
    stack_->setCurrentIndex(nothing ? 0 : 1);
    strip_->setRunning(loader_->loading());
    if (loader_->error()) {
        // With an earlier reply still on screen the bare error is enough; with nothing to show,
        // the hint to pull is added.
        error_->setText(loader_->hasData() ? *loader_->error()
                                           : *loader_->error() + QStringLiteral("\nPull down to try again."));
        error_->show();
    } else {
        error_->hide();
    }
    // Links and month buttons are inert while a fetch runs, so the components
    // are drawn again when loading starts or ends, as well as for a new reply.
    if (loader_->generation() != drawn_ || loader_->loading() != drawnLoading_) rebuild();
}

void LoaderBody::rebuild() {
    drawn_ = loader_->generation();
    drawnLoading_ = loader_->loading();
    // The builder runs first, so widgets it hands back again can be told apart from those it
    // dropped.
    QList<QWidget*> next;
    if (loader_->hasData() && builder_) {
        for (QWidget* w : builder_())
            if (w) next << w;
    }
    while (QLayoutItem* item = contentBox_->takeAt(0)) delete item;
    // Deleting the layout items above leaves the widgets themselves alive. Any widget shown before
    // and not returned now is removed here. QPointer skips widgets that were already destroyed
    // elsewhere.
    for (const QPointer<QWidget>& w : std::as_const(shown_))
        if (w && !next.contains(w.data())) {
            // Out of the page at once; freed once whatever signal is running returns.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
    shown_.clear();
    // Kept and new widgets are added in the builder's order, so reordering the returned list
    // reorders the page.
    for (QWidget* w : next) {
        contentBox_->addWidget(w);
        shown_ << w;
    }
}

void LoaderBody::refresh() {
    // A second pull or F5 while a refresh runs is ignored, and so is every refresh when no
    // callback was given.
    if (refreshing_ || !onRefresh_) return;
    refreshing_ = true;
    pullSpinner_->show();
    // The flag and the pull spinner clear only once the returned Task completes.
    onRefresh_().then(this, [this] {
        refreshing_ = false;
        pullSpinner_->hide();
    });
}

bool LoaderBody::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_->viewport() && event->type() == QEvent::Wheel) {
        auto wheel = static_cast<QWheelEvent*>(event);
        const int dy = wheel->angleDelta().y();  // positive: turned away from the user, scrolling up
        // Only upward turns count, and only while the list is at its top. At the usual 120 per
        // notch, two notches reach kPullThreshold.
        if (dy > 0 && scroll_->verticalScrollBar()->value() == scroll_->verticalScrollBar()->minimum()) {
            pulled_ += dy;
            if (pulled_ >= kPullThreshold) {
                // The count is reset before refresh(), so the next pull starts from zero.
                pulled_ = 0;
                refresh();
            }
        } else {
            // Any downward turn, or any scrolling while not at the top, drops what was gathered.
            pulled_ = 0;
        }
    }
    // The event is not consumed, so the scroll area still handles the wheel.
    return QWidget::eventFilter(watched, event);
}

}  // namespace core
