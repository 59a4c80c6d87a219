#pragma once
// The outline icon set (data/assets/icons/outline/<name>.svg beside the
// module), drawn at a size and tinted in one colour. A missing file gives an
// empty icon, never an error.
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace core {

// The icon at size x size logical pixels, in `color`, for a screen of `dpr`.
QPixmap iconPixmap(const QString& name, const QColor& color, int size, qreal dpr = 0);
QIcon icon(const QString& name, const QColor& color, int size);
// Where the icon files are looked for (exposed for tests and diagnostics).
QString iconFolder();

}  // namespace core
