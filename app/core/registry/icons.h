#pragma once
// Page and group icons. The registry names its icons by key (page_home,
// logo/logo_tolvek); the pictures are outline icons of the Tabler set
// installed beside the module (data/assets/icons/outline), mapped here by one
// table. A missing file gives an empty icon, never an error.
#include <QColor>
#include <QIcon>
#include <QString>

namespace core {

// data/assets beside the module (where the icon set was found).
QString assetsDir();

// The Tabler file name (without ".svg") for an icon key; empty when the key is unknown.
QString tablerName(const QString& key);
// The SVG file for an icon key: a Tabler outline file, or for "logo/<x>" the
// project's own logo file; empty when there is none on disk.
QString iconPath(const QString& key);

// The icon of a key drawn in `color` at `size` px; an empty icon when there is no file.
QIcon pageIcon(const QString& key, const QColor& color, int size);

}  // namespace core
