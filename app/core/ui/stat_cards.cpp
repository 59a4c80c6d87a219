/*
 * Builds a grid of equal cards, each stacking a wrapping label, a bold value sized to fit and a
 * wrapping sub-line. The cards a row and the value font size both come from the window's width,
 * not the grid's own. The grid therefore watches its window for resizes and re-applies both
 * through follow().
 */
#include "core/ui/stat_cards.h"

#include <QEvent>
#include <QVBoxLayout>

#include "core/shell/theme.h"
#include "core/ui/card.h"
#include "core/ui/fit_text.h"
#include "core/ui/text.h"

namespace core {

StatCards::StatCards(const QList<StatCard>& cards, bool caps, QWidget* parent)
    : ColumnGrid([](const QWidget* area, int) { return perRowFor(windowWidth(area)); }, 12,
                 parent) {
    for (const StatCard& c : cards) {
        auto body = new QWidget;
        auto col = new QVBoxLayout(body);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        QFont lf = theme::font(12, QFont::Medium);
        // Uppercased labels get 0.3 pixels of extra letter spacing.
        lf.setLetterSpacing(QFont::AbsoluteSpacing, caps ? 0.3 : 0);
        auto label = new Text(caps ? c.label.toUpper() : c.label, lf, theme::kSecondary);
        label->setWrap(true);
        col->addWidget(label);
        col->addSpacing(4);
        // The size read here may be stale before the grid sits in its final window; follow() sets
        // it again on show and on resize.
        auto value = new FitText(c.value, theme::font(valueSizeFor(windowWidth(this)), QFont::Bold),
                                 c.color);
        values_ << value;
        col->addWidget(value);
        auto sub = new Text(c.sub, theme::font(12), theme::kMuted);
        sub->setWrap(true);
        col->addWidget(sub);
        add(siteCard(body));
    }
}

void StatCards::follow() {
    const int px = valueSizeFor(windowWidth(this));
    for (FitText* v : std::as_const(values_)) v->setPixelSize(px);
}

void StatCards::resizeEvent(QResizeEvent* e) {
    ColumnGrid::resizeEvent(e);
    follow();
}

void StatCards::showEvent(QShowEvent* e) {
    ColumnGrid::showEvent(e);
    // The rules read the window, which may change width while this area does not.
    if (window_ != window()) {
        if (window_) window_->removeEventFilter(this);
        window_ = window();
        // A top-level grid is its own window and already follows through resizeEvent, so it does
        // not filter itself.
        if (window_ != this) window_->installEventFilter(this);
    }
    follow();
}

bool StatCards::eventFilter(QObject* watched, QEvent* e) {
    if (watched == window_ && e->type() == QEvent::Resize) {
        follow();
        // Invalidating the flow makes the grid apply perRowFor again, since its own width may not
        // have changed when the window's did.
        flow()->invalidate();
    }
    return false;
}

StatCards* statCards(const QList<StatCard>& cards, bool caps) { return new StatCards(cards, caps); }

}  // namespace core
