#pragma once
// The stamp burned into instant-pickup photos: the warehouse's logo, the DO
// codes, the driver's phone and the time in WIB, over a square cut from the
// middle of the photo, written back as a 4:4:4 JPEG at quality 85.
#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QStringList>
#include <optional>

namespace outbound {

struct StampShadow {
    QColor color;
    QPointF offset;
    double blurRadius;
};

struct StampStyle {
    QFont font;         // pixel size F, weight 600
    QColor color;       // white
    double lineHeight;  // 1.25 × F
    QList<StampShadow> shadows;
};

// "31 Dec 2024 23:59:59 WIB": the instant plus 7 hours, whatever the computer's zone.
QString stampTime(const std::optional<QDateTime>& at = std::nullopt);
// The first three codes, "+N more DO" for the rest, the phone, the time line.
QStringList stampLines(const QStringList& dos, const QString& phone,
                       const std::optional<QDateTime>& at = std::nullopt);
QList<StampShadow> stampShadows(double size);
StampStyle stampStyle(double size);

// Geometry of a stamp on a square of side s.
double stampFontSize(double s);
double stampMargin(double s);

// The logo, decoded once per run and shared by every burn-in.
const QImage& stampLogoImage();
// The logo `width` wide with its shadow copies for the font size; the image
// is padded so that nothing is clipped, `origin` says where the logo's own
// top-left corner sits in it.
QImage stampLogo(double width, double size, QPointF* origin = nullptr);

// Paints the stamp lines with their shadows, left edge at `left`, last line's
// bottom at `bottom`; a width limit of 0 or less lets lines run on.
void paintStampText(class QPainter& p, const QStringList& lines, double fontSize, double left, double bottom,
                    double widthLimit);

// The size a photo w by h is decoded at: its shorter side at most 1600, never enlarged.
QSize decodeSize(int w, int h);

struct Watermarked {
    QByteArray jpeg;  // empty on failure
    QString error;    // why it failed
};
// Burns `lines` into the encoded photo and gives the stamped square JPEG.
Watermarked watermark(const QByteArray& photo, const QStringList& lines);

// RGB pixels to a baseline JPEG at `quality` with all three components at
// full resolution; empty on failure.
QByteArray encodeJpeg444(const QImage& image, int quality = 85);

}  // namespace outbound
