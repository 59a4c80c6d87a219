#pragma once
// The kit's three buttons. Every one takes its tap callback; an empty callback
// leaves the button inert in its inert look. The *Spec forms give the same
// buttons for a table cell to draw (Cell::buttons), without a widget each.
#include <QString>

#include "core/ui/action.h"
#include "core/ui/kit_button.h"

class QToolButton;

namespace core {

// Small white outlined button, 12-pixel text; red text and a pale red outline
// when `danger`; at 30 % opacity without a callback.
KitButton* smallButton(const QString& text, Action onTap, bool danger = false);
// Filled blue button with a 16-pixel icon before the text; white with a grey
// outline and dark text when `secondary`.
KitButton* blueButton(const QString& text, const QString& icon, Action onTap,
                      bool secondary = false);
// Small square icon button: blue with a white icon, grey and inert without a
// callback. `label` is its accessible name.
KitButton* arrowButton(const QString& icon, Action onTap, const QString& label);
// A round icon button with a tooltip (row tools, the chevrons of a pager row).
KitButton* iconButton(const QString& icon, Action onTap, const QString& tooltip);

// An icon button for the dark bars: transparent, a faint light disc under
// the pointer and while pressed (never the light panel of a plain tool button,
// which would hide a white icon). `label` is its tooltip and accessible name.
QToolButton* barButton(const QString& icon, const QColor& color, int iconSize, int boxSize, const QString& label);

ButtonSpec smallSpec(const QString& text, Action onTap, bool danger = false);
ButtonSpec iconSpec(const QString& icon, Action onTap, const QString& tooltip);

}  // namespace core
