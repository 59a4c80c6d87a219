#pragma once
// The yes/no question of the pages: "Cancel" and "OK"; callers go on only on OK.
#include <QString>
#include <functional>

class QWidget;

namespace core {

// `done(true)` only when "OK" was pressed; `done(false)` on "Cancel"; nothing at
// all when the dialog is dismissed another way (a tap outside it, Escape) or
// when `context` is gone by then.
void confirm(QWidget* context, const QString& message, std::function<void(bool)> done);

}  // namespace core
