/*
 * Helpers for test programs: isolate puts QStandardPaths into test mode and wipes its data and
 * config folders, the fixture, build and artifact folders come from environment variables with
 * fallbacks, and encoded and renderForReview turn images and widgets into bytes or saved files.
 */
#include "support/testenv.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QWidget>

namespace testenv {

QByteArray encoded(const QImage& img, const char* format, int quality) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format, quality);
    return bytes;
}

void isolate() {
    QStandardPaths::setTestModeEnabled(true);
    // Set only when the program set none, since it is part of the writable paths removed below.
    if (QCoreApplication::organizationName().isEmpty())
        QCoreApplication::setOrganizationName(QStringLiteral("QuorvelleTest"));
    // Each program starts from empty preferences and data.
    for (auto loc : {QStandardPaths::AppDataLocation, QStandardPaths::AppConfigLocation}) {
        const QString dir = QStandardPaths::writableLocation(loc);
        // Only folders whose path contains "qttest" are removed.
        if (!dir.isEmpty() && dir.contains(QStringLiteral("qttest"))) QDir(dir).removeRecursively();
    }
}

QString fixturesDir() {
    const QString env = qEnvironmentVariable("QUORVELLE_FIXTURES");
    return env.isEmpty() ? QStringLiteral(QUORVELLE_SOURCE_DIR "/tests/fixtures") : env;
}

QString binDir() { return qEnvironmentVariable("QUORVELLE_BIN"); }

QString artifactPath(const QString& fileName) {
    QString dir = qEnvironmentVariable("QUORVELLE_ARTIFACTS");
    if (dir.isEmpty()) dir = QDir::temp().filePath(QStringLiteral("quorvelle-artifacts"));
    QDir().mkpath(dir);
    return QDir(dir).filePath(fileName);
}

QImage renderForReview(QWidget* w, const QString& fileName, int width, int height) {
    w->resize(width, height);
    w->show();
    QCoreApplication::processEvents();
    // Filled white first so transparent areas save white.
    QImage img(w->size(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    w->render(&img);
    img.save(artifactPath(fileName));
    return img;
}

}  // namespace testenv
