#pragma once
// The application's look in a test program: the bundled fonts and the theme,
// so that drawn pictures and measured widths match the running client.
#include <QApplication>
#include <QDir>
#include <QFontDatabase>

#include "core/shell/theme.h"
#include "support/testenv.h"

namespace testenv {

inline void loadLook() {
    const QDir dir(binDir() + QStringLiteral("/data/assets/fonts"));
    for (const QString& f : dir.entryList({QStringLiteral("*.woff"), QStringLiteral("*.ttf")}, QDir::Files))
        QFontDatabase::addApplicationFont(dir.filePath(f));
    core::theme::apply(*qApp);
}

}  // namespace testenv
