/*
 * Burns the pickup stamp into a photo. The photo is decoded at a reduced size, its centre square
 * is cut out, and the logo at the top-left and the text lines at the bottom-left are each drawn
 * over blurred shadow copies. The square is then written out as JPEG through libjpeg. Every size
 * follows from the square's side through stampFontSize, stampMargin, stampStyle and stampShadows,
 * and the logo is loaded once from an SVG asset, or drawn in code when that fails.
 */
#include "pages/outbound/watermark.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>

#include "core/registry/icons.h"

namespace outbound {

namespace {

constexpr double kSide = 1600;  // longest the shorter side of a stamped photo gets
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Zero-pads to two digits, e.g. 7 gives "07".
QString two(int n) { return QString::number(n).rightJustified(2, u'0'); }

// Three box blurs in a row come close to a Gaussian and cost the same for any sigma.
std::vector<int> boxesFor(double sigma) {
    // wl is the largest odd width not above the ideal and wu the next odd one; m boxes of wl and
    // the rest of wu bring the summed variance close to sigma squared. Example: sigma 3 gives
    // ideal √37 ≈ 6.08, wl 5, wu 7, mIdeal −36 / −24 = 1.5, rounded to 2, so widths 5, 5 and 7.
    const int n = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / n + 1);
    int wl = int(std::floor(ideal));
    if (wl % 2 == 0) --wl;
    const int wu = wl + 2;
    const double mIdeal = (12 * sigma * sigma - n * wl * wl - 4 * n * wl - 3 * n) / (-4 * wl - 4);
    const int m = int(std::lround(mIdeal));
    std::vector<int> sizes;
    for (int i = 0; i < n; ++i) sizes.push_back(i < m ? wl : wu);
    return sizes;
}

// One box pass along rows (horizontal) or columns over premultiplied ARGB.
void boxPass(QImage& img, int radius, bool horizontal) {
    // A zero radius leaves the image unchanged.
    if (radius <= 0) return;
    const int w = img.width(), h = img.height();
    const int len = horizontal ? w : h, lines = horizontal ? h : w;
    const int span = 2 * radius + 1;
    std::vector<int> sums(4);
    // Each line is copied first so the running sums read original pixels while results are written
    // back in place.
    std::vector<QRgb> src(len);
    for (int l = 0; l < lines; ++l) {
        auto px = [&](int i) -> QRgb& {
            return horizontal ? reinterpret_cast<QRgb*>(img.scanLine(l))[i]
                              : reinterpret_cast<QRgb*>(img.scanLine(i))[l];
        };
        for (int i = 0; i < len; ++i) src[i] = px(i);
        int a = 0, r = 0, g = 0, b = 0;
        auto add = [&](int i, int sign) {
            if (i < 0 || i >= len) return;  // transparent beyond the edge
            const QRgb c = src[i];
            a += sign * qAlpha(c), r += sign * qRed(c), g += sign * qGreen(c), b += sign * qBlue(c);
        };
        // Running sum: the window starts centred on pixel 0, then each step drops the pixel
        // leaving on the left and adds the one entering on the right, so a line costs the same for
        // any radius.
        for (int i = -radius; i <= radius; ++i) add(i, 1);
        for (int i = 0; i < len; ++i) {
            // Dividing by the full span at the edges too fades the blur out towards the border.
            // Averaging premultiplied channels keeps each pixel valid, since no colour sum can
            // exceed the alpha sum.
            px(i) = qRgba(r / span, g / span, b / span, a / span);
            add(i - radius, -1);
            add(i + radius + 1, 1);
        }
    }
}

void gaussianBlur(QImage& img, double sigma) {
    if (sigma <= 0.0) return;
    for (int box : boxesFor(sigma)) {
        // A box of odd width w has radius (w − 1) / 2, applied along rows, then columns.
        const int radius = (box - 1) / 2;
        boxPass(img, radius, true);
        boxPass(img, radius, false);
    }
}

// The shape's opaque parts filled with `color`, then blurred.
QImage shadowOf(const QImage& shape, const StampShadow& s) {
    QImage out = shape.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    // SourceIn keeps the shape's coverage and replaces its colour, giving a silhouette in the
    // shadow colour.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), s.color);
    p.end();
    // Half the blur radius is the sigma, so the 0.3 × size shadow blurs with sigma 0.15 × size.
    gaussianBlur(out, s.blurRadius / 2);
    return out;
}

int padFor(const QList<StampShadow>& shadows) {
    double pad = 0;
    for (const auto& s : shadows)
        pad = std::max(pad, 1.5 * s.blurRadius + std::max(std::abs(s.offset.x()), std::abs(s.offset.y())));
    // Room for the blur to spread (1.5 × the blur radius, three sigmas) plus the larger offset
    // component, plus 2 px. Example: size 20 gives 9 for the first shadow and 2.4 + 1.2 = 3.6 for
    // the second, so the pad is 11.
    return int(std::ceil(pad)) + 2;
}

// Lines of the stamp laid out in its style: each paragraph wraps at the limit.
struct StampText {
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    double height = 0;
    double width = 0;
};

StampText layoutText(const QStringList& lines, const StampStyle& style, double widthLimit) {
    StampText t;
    const double lh = style.lineHeight;
    // Joining, then splitting on newlines turns an entry that holds a line break into separate
    // paragraphs.
    const QStringList paragraphs = lines.join(u'\n').split(u'\n');
    for (const QString& para : paragraphs) {
        auto layout = std::make_unique<QTextLayout>(para, style.font);
        QTextOption opt;
        // With no limit each paragraph stays on one line; with one, it breaks at words, or inside
        // a word that alone is too wide.
        opt.setWrapMode(widthLimit > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        layout->setTextOption(opt);
        layout->beginLayout();
        for (;;) {
            QTextLine line = layout->createLine();
            if (!line.isValid()) break;
            if (widthLimit > 0) line.setLineWidth(widthLimit);
            // The glyphs sit in the middle of their 1.25 × F line box.
            line.setPosition(QPointF(0, t.height + (lh - line.height()) / 2));
            // Width is the widest line's natural width. Height grows by the style's line height
            // per line, whatever the font's own line height.
            t.width = std::max(t.width, line.naturalTextWidth());
            t.height += lh;
        }
        layout->endLayout();
        t.layouts.push_back(std::move(layout));
    }
    return t;
}

void drawLayouts(QPainter& p, const StampText& t, const QPointF& at, const QColor& color) {
    p.setPen(color);
    for (const auto& l : t.layouts) l->draw(&p, at);
}

QImage builtInLogo() {
    // Used when the logo asset is missing: the warehouse mark drawn here.
    QImage img(512, 512, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF29C3F2));
    p.drawRoundedRect(QRectF(16, 16, 480, 480), 96, 96);
    p.setBrush(Qt::white);
    QPainterPath ring;
    ring.addEllipse(QPointF(256, 240), 150, 150);
    ring.addEllipse(QPointF(256, 240), 95, 95);
    p.drawPath(ring);
    QPainterPath tail;
    tail.moveTo(300, 320);
    tail.lineTo(410, 430);
    tail.lineTo(370, 460);
    tail.lineTo(262, 350);
    tail.closeSubpath();
    p.drawPath(tail);
    return img;
}

QImage loadLogo() {
    // An empty path or an SVG that fails to load falls back to the built-in mark.
    const QString svgFile = core::iconPath(QStringLiteral("logo/logo_512"));
    QSvgRenderer svg;
    if (!svgFile.isEmpty() && svg.load(svgFile)) {
        QSizeF s = svg.defaultSize();
        // Without a usable default size the SVG is drawn square; otherwise the 512-wide image
        // keeps the SVG's aspect ratio.
        if (s.isEmpty()) s = QSizeF(512, 512);
        QImage img(QSize(512, int(std::lround(512 * s.height() / s.width()))), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        svg.render(&p);
        return img;
    }
    return builtInLogo();
}

// The error manager must be the first member so that the cast of cinfo->err in onJpegError reaches
// the whole struct.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

void onJpegError(j_common_ptr cinfo) {
    // Replaces libjpeg's default error_exit, which ends the process, with a jump back into
    // encodeRgb.
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

// Plain C data only between setjmp and the end: a longjmp skips destructors.
bool encodeRgb(const unsigned char* rgb, int width, int height, int stride, int quality, unsigned char** out,
               unsigned long* outSize) {
    jpeg_compress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = onJpegError;
    // setjmp returns nonzero when onJpegError jumps back; the compressor is then destroyed and
    // failure is reported.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    // The output buffer is allocated by libjpeg and freed by the caller with std::free.
    jpeg_mem_dest(&cinfo, out, outSize);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // TRUE keeps the quantisation tables baseline-compatible.
    jpeg_set_quality(&cinfo, quality, TRUE);
    // Full-resolution colour: no chroma subsampling.
    for (int i = 0; i < cinfo.num_components; ++i) {
        cinfo.comp_info[i].h_samp_factor = 1;
        cinfo.comp_info[i].v_samp_factor = 1;
    }
    cinfo.write_JFIF_header = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Rows are fed one at a time using the caller's stride, so padding at the end of each
        // scanline is skipped.
        JSAMPROW row = const_cast<unsigned char*>(rgb + std::size_t(cinfo.next_scanline) * std::size_t(stride));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

QString stampTime(const std::optional<QDateTime>& at) {
    const QDateTime utc = at.value_or(QDateTime::currentDateTimeUtc()).toUTC();
    // 25200 seconds is 7 hours. Shifting the UTC instant and reading it as UTC gives the WIB wall
    // clock without using the local zone.
    const QDateTime w = QDateTime::fromSecsSinceEpoch(utc.toSecsSinceEpoch() + 25200, Qt::UTC);
    const QDate d = w.date();
    const QTime t = w.time();
    return two(d.day()) + u' ' + QLatin1String(kMonths[d.month() - 1]) + u' ' + QString::number(d.year()) + u' ' +
           two(t.hour()) + u':' + two(t.minute()) + u':' + two(t.second()) + QStringLiteral(" WIB");
}

QStringList stampLines(const QStringList& dos, const QString& phone, const std::optional<QDateTime>& at) {
    // Five DOs give the first three, then "+2 more DO".
    QStringList lines = dos.mid(0, 3);
    if (dos.size() > 3) lines << u'+' + QString::number(dos.size() - 3) + QStringLiteral(" more DO");
    lines << phone << stampTime(at);
    return lines;
}

QList<StampShadow> stampShadows(double size) {
    // A wide soft halo centred on the shape and a tighter one shifted down, both scaled by the
    // font size.
    return {{QColor::fromRgba(0xCC000000), QPointF(0, 0), 0.3 * size},
            {QColor::fromRgba(0x99000000), QPointF(0, 0.06 * size), 0.08 * size}};
}

StampStyle stampStyle(double size) {
    QFont f;
    // The pixel size is rounded and kept at least 1, so a tiny size still gives a valid font.
    f.setPixelSize(std::max(1, int(std::lround(size))));
    f.setWeight(QFont::DemiBold);
    return {f, Qt::white, 1.25 * size, stampShadows(size)};
}

// Text is a 22nd of the side but never under 12 px, and the margin a 36th: a 1600 square gets
// about 72.7 px text and a 44.4 px margin.
double stampFontSize(double s) { return std::max(s / 22, 12.0); }
double stampMargin(double s) { return s / 36; }

const QImage& stampLogoImage() {
    // A function-local static is initialised once, on first use, even when first reached from
    // several threads.
    static const QImage logo = loadLogo();
    return logo;
}

QImage stampLogo(double width, double size, QPointF* origin) {
    const QImage& logo = stampLogoImage();
    // The height keeps the logo's aspect ratio at the requested width.
    const double height = logo.height() * width / logo.width();
    const QList<StampShadow> shadows = stampShadows(size);
    const int pad = padFor(shadows);
    QImage scaled = logo.scaled(QSize(int(std::lround(width)), int(std::lround(height))), Qt::IgnoreAspectRatio,
                                Qt::SmoothTransformation);
    QImage shape(scaled.width() + 2 * pad, scaled.height() + 2 * pad, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter p(&shape);
        p.drawImage(pad, pad, scaled);
    }
    QImage out(shape.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    // Shadows go underneath, each shifted by its offset, then the logo itself at the pad.
    for (const auto& s : shadows) p.drawImage(s.offset, shadowOf(shape, s));
    p.drawImage(pad, pad, scaled);
    if (origin) *origin = QPointF(pad, pad);
    return out;
}

void paintStampText(QPainter& p, const QStringList& lines, double fontSize, double left, double bottom,
                    double widthLimit) {
    const StampStyle style = stampStyle(fontSize);
    const StampText text = layoutText(lines, style, widthLimit);
    const int pad = padFor(style.shadows);
    // The shape covers the limit or the widest line, whichever is larger, plus the pad on each
    // side.
    const double w = widthLimit > 0 ? std::max(widthLimit, text.width) : text.width;
    QImage shape(int(std::ceil(w)) + 2 * pad, int(std::ceil(text.height)) + 2 * pad,
                 QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter sp(&shape);
        sp.setRenderHint(QPainter::TextAntialiasing);
        drawLayouts(sp, text, QPointF(pad, pad), Qt::white);
    }
    // The block ends at `bottom`. The shadow image is moved up and left by the pad so that its
    // glyphs line up with the real text drawn next.
    const QPointF topLeft(left - pad, bottom - text.height - pad);
    for (const auto& s : style.shadows) p.drawImage(topLeft + s.offset, shadowOf(shape, s));
    p.save();
    // save and restore keep the caller's pen and render hints.
    p.setRenderHint(QPainter::TextAntialiasing);
    drawLayouts(p, text, QPointF(left, bottom - text.height), style.color);
    p.restore();
}

QSize decodeSize(int w, int h) {
    // The scale makes the shorter side 1600, capped at 1 so small photos are not enlarged: 4000 ×
    // 3000 decodes at 2133 × 1600. watermark calls it only with a non-empty size.
    const double k = std::min(kSide / std::min(w, h), 1.0);
    return {int(std::lround(w * k)), int(std::lround(h * k))};
}

Watermarked watermark(const QByteArray& photo, const QStringList& lines) {
    QBuffer buffer;
    buffer.setData(photo);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // QImageReader::size reads the size without decoding pixels, so an unreadable photo fails
    // before any decoding.
    const QSize own = reader.size();
    if (!own.isValid() || own.isEmpty())
        return {{}, QStringLiteral("The photo could not be read (%1).").arg(reader.errorString())};
    // Decoded straight at the reduced size: a full camera image is never held.
    reader.setScaledSize(decodeSize(own.width(), own.height()));
    QImage decoded = reader.read();
    if (decoded.isNull()) return {{}, QStringLiteral("The photo could not be read (%1).").arg(reader.errorString())};

    const int W = decoded.width(), H = decoded.height();
    // The square takes the shorter side and is cut from the centre: a 2133 × 1600 photo loses
    // about 266 px on each side.
    const int S = std::min(W, H);
    const double F = stampFontSize(S), M = stampMargin(S);
    QImage square(S, S, QImage::Format_RGB32);
    square.fill(Qt::black);
    {
        QPainter p(&square);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::Antialiasing);
        p.drawImage(QRectF(0, 0, S, S), decoded, QRectF((W - S) / 2.0, (H - S) / 2.0, S, S));
        decoded = QImage();  // released as soon as it is drawn

        const QImage& logo = stampLogoImage();
        // The logo is a fifth of the side wide, at the margin corner, with shadows sized by the
        // text's font size.
        const double lw = 0.2 * S;
        const QRectF dest(M, M, lw, logo.height() * lw / logo.width());
        const int pad = padFor(stampShadows(F));
        QImage shape(int(std::ceil(dest.width())) + 2 * pad, int(std::ceil(dest.height())) + 2 * pad,
                     QImage::Format_ARGB32_Premultiplied);
        shape.fill(Qt::transparent);
        {
            QPainter sp(&shape);
            sp.setRenderHint(QPainter::SmoothPixmapTransform);
            sp.drawImage(QRectF(pad, pad, dest.width(), dest.height()), logo);
        }
        for (const auto& s : stampShadows(F))
            p.drawImage(dest.topLeft() - QPointF(pad, pad) + s.offset, shadowOf(shape, s));
        p.drawImage(dest, logo);

        // Text starts at the left margin, ends at the bottom margin and wraps at 90% of the side.
        paintStampText(p, lines, F, M, S - M, 0.9 * S);
    }
    const QImage rgb = square.convertToFormat(QImage::Format_RGB888);
    // The RGB32 square is dropped as soon as its RGB888 copy exists.
    square = QImage();
    const QByteArray jpeg = encodeJpeg444(rgb, 85);
    if (jpeg.isEmpty()) return {{}, QStringLiteral("The stamped photo could not be encoded.")};
    return {jpeg, {}};
}

QByteArray encodeJpeg444(const QImage& image, int quality) {
    if (image.isNull()) return {};
    // libjpeg is fed 3 bytes per pixel, so any other format is converted first.
    const QImage rgb = image.format() == QImage::Format_RGB888 ? image : image.convertToFormat(QImage::Format_RGB888);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const bool ok = encodeRgb(rgb.constBits(), rgb.width(), rgb.height(), int(rgb.bytesPerLine()), quality, &out, &size);
    QByteArray bytes;
    if (ok && out) bytes = QByteArray(reinterpret_cast<const char*>(out), qsizetype(size));
    // Frees the libjpeg buffer after copying, also on failure; freeing a null pointer does
    // nothing.
    std::free(out);
    return bytes;
}

}  // namespace outbound
