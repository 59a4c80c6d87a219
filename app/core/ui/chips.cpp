/*
 * Builds stadium-shaped KitButton pills and filter chips. A pill becomes a table-painted cell
 * unless it has a tap, and the chips flow into a wrapping FlowLayout row.
 */
#include "core/ui/chips.h"

#include "core/ui/flow_layout.h"
#include "core/ui/formats.h"

namespace core {

KitButton* pill(const QString& text, const PillArgs& args) {
    KitButton::Look l;
    l.font = theme::font(12, QFont::Medium);
    l.fg = args.fg;
    l.bg = args.bg;
    l.stadium = true;
    l.padding = {8, 2, 8, 2};
    if (args.dot) {
        l.dot = 6;
        l.dotGap = 4;
    }
    // A pill without a tap is a label, not a disabled control: same look.
    l.inertOpacity = 1;
    // The hover and press tints are the text colour at alpha 20 and 40.
    QColor press = args.fg;
    press.setAlpha(40);
    l.press = press;
    press.setAlpha(20);
    l.hover = press;
    return new KitButton(text, l, args.onTap);
}

Cell pillCell(const QString& text, const PillArgs& args) {
    // Only a tappable pill needs a widget; otherwise the table paints the same colours and dot.
    if (args.onTap) return Cell(pill(text, args));
    return Cell::painted(text, {args.bg, args.fg, args.dot});
}

QString chipText(const FilterChip& chip) {
    // The count is shown only when it is a Json number, so "Open" with 1234 gives "Open 1,234".
    if (chip.count.is_number()) return chip.label + QLatin1Char(' ') + fmt(chip.count);
    return chip.label;
}

QWidget* filterChips(const QList<FilterChip>& chips) {
    auto row = new QWidget;
    auto flow = new FlowLayout(row, 6, 6);
    flow->setContentsMargins(0, 0, 0, 12);
    for (const FilterChip& c : chips) {
        KitButton::Look l;
        l.font = theme::font(12);
        l.fg = c.active ? theme::kWhite : theme::kText2;
        l.bg = c.active ? theme::kPrimary : theme::kWhite;
        l.border = c.active ? theme::kPrimary : theme::kLine;
        l.stadium = true;
        l.padding = {12, 4, 12, 4};
        l.inertOpacity = 1;
        flow->addWidget(new KitButton(chipText(c), l, c.onTap));
    }
    return row;
}

}  // namespace core
