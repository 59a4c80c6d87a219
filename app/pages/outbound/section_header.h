#pragma once
// The header row of a section of the outbound progress and process pages:
// the title on the left; on the right the export button and, when the
// section steps through days or months, the previous and next buttons around
// the label. The two ends wrap onto two lines when the width is short.
#include <QString>

#include "core/ui/action.h"

class QWidget;

namespace outbound {

// An empty `exportAction` leaves the export button out; an empty `next` or
// `previous` draws that button disabled.
QWidget* sectionHeader(const QString& title, core::Action exportAction, const QString& label,
                       bool nav, core::Action next, core::Action previous, int labelWidth = 160);

}  // namespace outbound
