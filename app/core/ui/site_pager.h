#pragma once
// The pager bar under server-paged tables and the month switcher.
#include <QList>
#include <QString>
#include <functional>

#include "core/json/json.h"
#include "core/ui/action.h"

class QWidget;

namespace core {

// Turns a server link (a text, or null when there is none) into an action;
// pages pass Loader::link, which gives none while a fetch runs.
using LinkAction = std::function<Action(const Json& href)>;

// Nothing (an empty view of no size) without a pager object; otherwise the
// bar: `total` " total", "Prev", `page` " / " `totalPages`, "Next".
QWidget* sitePager(const Json& pager, const LinkAction& link);

// The views for the caller's row: the "Previous month" arrow (only with
// `onPrev`), the month label, and the "Next month" arrow (inert without `onNext`).
QList<QWidget*> monthSwitcher(const QString& label, Action onPrev, Action onNext);

}  // namespace core
