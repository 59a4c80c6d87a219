/*
 * Builds the theme's fonts and installs the theme application-wide. apply first registers the
 * bundled font files, at most once per process, then sets the default 14 px sans font. It maps the
 * palette roles to theme colours and installs a small style sheet whose colours come from the same
 * constants through hex.
 */
#include "core/shell/theme.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QPalette>

namespace core::theme {

// The family is asked for by name; the style hint lets Qt fall back to some sans face when that
// family is not available.
QFont font(int pixelSize, QFont::Weight weight) {
    QFont f(QString::fromLatin1(kSans));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

QFont mono(int pixelSize, QFont::Weight weight) {
    QFont f(QString::fromLatin1(kMono));
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

// Opaque colours give the short #RRGGBB form; any transparency, e.g. kCardShadow with alpha 89,
// gives #AARRGGBB so the alpha survives in style sheets.
QString hex(const QColor& c) {
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}

namespace {

// The flag is set before the loop, so a second call skips the directory even when the first found
// no files.
void registerFonts() {
    static bool done = false;
    if (done) return;
    done = true;
    // Fonts installed beside the module: <exe>/data/assets/fonts.
    const QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/data/assets/fonts"));
    // Only plain files with these three extensions are taken; a missing directory gives an empty
    // list and nothing is registered.
    for (const QString& name : dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf"),
                                              QStringLiteral("*.woff")},
                                             QDir::Files))
        QFontDatabase::addApplicationFont(dir.filePath(name));
}

// %1 is the background of the widget named AppRoot, %2 the dark colour shared by filled buttons
// and tooltips, %3 the muted colour of disabled filled buttons; only buttons whose kind property
// is "filled" are styled.
QString styleSheet() {
    return QStringLiteral(
               "QWidget#AppRoot { background: %1; }"
               "QPushButton[kind=\"filled\"] { background: %2; color: white; border: none; border-radius: 4px;"
               " min-height: 48px; font-weight: 600; padding: 0 16px; }"
               "QPushButton[kind=\"filled\"]:disabled { background: %3; }"
               "QToolTip { color: white; background: %2; border: none; padding: 4px 8px; }")
        .arg(hex(kWindow), hex(kDark), hex(kMuted));
}

}  // namespace

// Fonts are registered before setFont so the family can resolve to a bundled face; the palette
// starts from the current one so roles not set here keep their values.
void apply(QApplication& app) {
    registerFonts();
    app.setFont(font(14));
    QPalette p = app.palette();
    p.setColor(QPalette::Window, kWindow);
    p.setColor(QPalette::Base, kWhite);
    p.setColor(QPalette::WindowText, kText);
    p.setColor(QPalette::Text, kText);
    p.setColor(QPalette::Button, kWhite);
    p.setColor(QPalette::ButtonText, kText);
    p.setColor(QPalette::Highlight, kSeed);
    p.setColor(QPalette::HighlightedText, kWhite);
    p.setColor(QPalette::ToolTipBase, kDark);
    p.setColor(QPalette::ToolTipText, kWhite);
    app.setPalette(p);
    app.setStyleSheet(styleSheet());
}

}  // namespace core::theme
