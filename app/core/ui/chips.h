#pragma once
// Status pills and the wrapping row of filter chips.
#include <QColor>
#include <QList>
#include <QString>

#include "core/json/json.h"
#include "core/shell/theme.h"
#include "core/ui/action.h"
#include "core/ui/kit_button.h"
#include "core/ui/table_grid.h"

namespace core {

struct PillArgs {
    QColor bg = theme::kPillBg;
    QColor fg = theme::kPillFg;
    bool dot = false;
    Action onTap{};
};
// A pill-shaped one-line label; tappable only with `onTap`.
KitButton* pill(const QString& text, const PillArgs& args = {});
// The same pill as a table cell: painted by the table unless it is tappable,
// so long tables stay cheap.
Cell pillCell(const QString& text, const PillArgs& args = {});

struct FilterChip {
    QString label{};
    Json count{};  // a number, or null for none
    bool active = false;
    Action onTap{};
};
// The chip's text: the label, or the label, a space and the count as `fmt` writes it.
QString chipText(const FilterChip& chip);
// One stadium chip per entry in a wrapping row, 6 apart, 12 under the whole.
QWidget* filterChips(const QList<FilterChip>& chips);

}  // namespace core
