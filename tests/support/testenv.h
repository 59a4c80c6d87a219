#pragma once
// Helpers shared by the test programs.
#include <QImage>
#include <QString>

class QWidget;

namespace testenv {

// Isolated preferences and data folders for this test program (QStandardPaths test mode).
void isolate();
// tests/fixtures in the source tree.
QString fixturesDir();
// The program folder of the build (the host and data/ beside it).
QString binDir();
// Where rendered images for review go (build/artifacts); created on demand.
QString artifactPath(const QString& fileName);
// `img` as the bytes of an image file in `format` ("PNG", "JPEG"); quality -1 is the writer's default.
QByteArray encoded(const QImage& img, const char* format, int quality = -1);
// Lays the widget out at `size`, draws it and saves it under artifacts; returns the picture.
QImage renderForReview(QWidget* w, const QString& fileName, int width = 1280, int height = 720);

}  // namespace testenv
