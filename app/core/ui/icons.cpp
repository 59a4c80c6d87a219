/*
 * Finds the outline icon folder once and renders a named SVG into a square pixmap at the screen's
 * pixel ratio. The pixmap is tinted to a single colour and cached by name, colour, size and ratio.
 * icon wraps the same pixmap in a QIcon, or returns an empty icon when nothing could be drawn.
 */
#include "core/ui/icons.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#if defined(Q_OS_UNIX)
#include <dlfcn.h>
#endif

namespace core {

namespace {

// The module lives in data/ beside the program; test programs live elsewhere,
// so the module's own location is asked first.
QString findFolder() {
    QStringList bases;
#if defined(Q_OS_UNIX)
    Dl_info info{};
    // dladdr names the shared object that holds this function, so the folder beside the module is
    // found even when the program runs from another directory.
    if (dladdr(reinterpret_cast<void*>(&findFolder), &info) && info.dli_fname)
        bases << QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
#endif
    bases << QCoreApplication::applicationDirPath() + QStringLiteral("/data");
    for (const QString& base : bases) {
        const QString dir = base + QStringLiteral("/assets/icons/outline");
        if (QFileInfo(dir).isDir()) return dir;
    }
    return {};
}

}  // namespace

QString iconFolder() {
    // The folder is worked out on the first call only; a folder that appears later is not noticed.
    static const QString folder = findFolder();
    return folder;
}

QPixmap iconPixmap(const QString& name, const QColor& color, int size, qreal dpr) {
    // A ratio of zero or less means the application's ratio, or 1 when no application object
    // exists.
    if (dpr <= 0) dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    if (size <= 0 || name.isEmpty()) return {};
    static QHash<QString, QPixmap> cache;
    const QString key = name + QLatin1Char('|') + color.name(QColor::HexArgb) + QLatin1Char('|') +
                        QString::number(size) + QLatin1Char('|') + QString::number(dpr);
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;

    QPixmap out;
    const QString folder = iconFolder();
    if (!folder.isEmpty()) {
        QSvgRenderer svg(folder + QLatin1Char('/') + name + QStringLiteral(".svg"));
        if (svg.isValid()) {
            const int px = qMax(1, qRound(size * dpr));
            QImage img(px, px, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            svg.render(&p, QRectF(0, 0, px, px));
            // Tint: keep the drawn shape's coverage, take the colour.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(img.rect(), color);
            p.end();
            out = QPixmap::fromImage(img);
            out.setDevicePixelRatio(dpr);
        }
    }
    // A failed render is cached as a null pixmap too, so a missing file is looked up only once per
    // key.
    cache.insert(key, out);
    return out;
}

QIcon icon(const QString& name, const QColor& color, int size) {
    const QPixmap pm = iconPixmap(name, color, size);
    return pm.isNull() ? QIcon() : QIcon(pm);
}

}  // namespace core
