/*
 * Builds the pager bar shown under server-paged tables from a JSON pager object, and the widgets
 * of a month switcher. Prev and Next get their actions by passing the pager's href fields to the
 * caller's LinkAction; without one, both get an empty Action.
 */
#include "core/ui/site_pager.h"

#include <QHBoxLayout>
#include <QPainter>

#include "core/shell/theme.h"
#include "core/ui/buttons.h"
#include "core/ui/text.h"

namespace core {

namespace {

// The bar with its 1-pixel top rule.
class PagerBar : public QWidget {
  public:
    // Styled background is off, so paintEvent alone draws the bar: just the 1-pixel top rule in
    // theme::kLine.
    PagerBar() { setAttribute(Qt::WA_StyledBackground, false); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRect(0, 0, width(), 1), theme::kLine);
    }
};

}  // namespace

QWidget* sitePager(const Json& pager, const LinkAction& link) {
    // Anything but an object gives a fixed 0 by 0 widget, so callers can add the result to a
    // layout without checking.
    if (!pager.is_object()) {
        auto none = new QWidget;
        none->setFixedSize(0, 0);
        none->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        return none;
    }
    auto bar = new PagerBar;
    auto row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 9, 12, 8);  // 8 under the 1-pixel rule
    row->setSpacing(0);

    auto total = new Text(text(at(pager, "total")) + QStringLiteral(" total"));
    total->setFontSpec(12)->setColor(theme::kSecondary);
    // Stretch 1 pushes Prev, the page label and Next to the right end.
    row->addWidget(total, 1);

    // Captures by reference; it is used only while this function runs.
    auto action = [&](const char* key) { return link ? link(at(pager, key)) : Action(); };
    row->addWidget(smallButton(QStringLiteral("Prev"), action("prevHref")));
    auto page =
        new Text(text(at(pager, "page")) + QStringLiteral(" / ") + text(at(pager, "totalPages")));
    page->setFontSpec(12, QFont::DemiBold)->setColor(theme::kText2);
    page->setContentsMargins(8, 0, 8, 0);
    row->addWidget(page);
    row->addWidget(smallButton(QStringLiteral("Next"), action("nextHref")));
    return bar;
}

QList<QWidget*> monthSwitcher(const QString& label, Action onPrev, Action onNext) {
    QList<QWidget*> out;
    // The previous arrow is left out without onPrev, while the next arrow is always added, even
    // with an empty onNext.
    if (onPrev)
        out << arrowButton(QStringLiteral("chevron-left"), std::move(onPrev),
                           QStringLiteral("Previous month"));
    auto month = new Text(label);
    month->setFontSpec(14, QFont::DemiBold)->setColor(theme::kText2);
    month->setAlignment(Qt::AlignCenter);
    // A minimum width of 128 keeps the arrows from shifting as month names change length.
    month->setMinimumWidth(128);
    out << month;
    out << arrowButton(QStringLiteral("chevron-right"), std::move(onNext),
                       QStringLiteral("Next month"));
    return out;
}

}  // namespace core
