// The photo stamp: stamp lines and their WIB time, the decode size and
// geometry, and the stamped JPEG read back with libjpeg (size, 4:4:4
// sampling, quality 85 tables, the centred cut, the burned-in stamp).
#include <dlfcn.h>

#include <QPainter>
#include <QTest>
#include <QTimeZone>
#include <cstdio>

#include <jpeglib.h>

#include "pages/outbound/watermark.h"
#include "support/testenv.h"

using namespace outbound;

namespace {

// The application module links libjpeg privately, so the test reaches the
// same library by name.
struct LibJpeg {
    // Member initialisers run in declaration order, so h must stay declared before the symbol
    // pointers that sym fills from it. When the library is missing, h is null and every pointer
    // stays null.
    void* h = dlopen("libjpeg.so.62", RTLD_NOW);
    template <class T>
    T sym(const char* name) const {
        return h ? reinterpret_cast<T>(dlsym(h, name)) : nullptr;
    }
    // decltype of the jpeglib.h declarations gives each pointer the header's exact signature, so
    // calls through it are type-checked as if the library were linked directly.
    decltype(&jpeg_std_error) stdError = sym<decltype(&jpeg_std_error)>("jpeg_std_error");
    decltype(&jpeg_CreateDecompress) createD = sym<decltype(&jpeg_CreateDecompress)>("jpeg_CreateDecompress");
    decltype(&jpeg_mem_src) memSrc = sym<decltype(&jpeg_mem_src)>("jpeg_mem_src");
    decltype(&jpeg_read_header) readHeader = sym<decltype(&jpeg_read_header)>("jpeg_read_header");
    decltype(&jpeg_destroy_decompress) destroyD = sym<decltype(&jpeg_destroy_decompress)>("jpeg_destroy_decompress");
    decltype(&jpeg_CreateCompress) createC = sym<decltype(&jpeg_CreateCompress)>("jpeg_CreateCompress");
    decltype(&jpeg_set_defaults) setDefaults = sym<decltype(&jpeg_set_defaults)>("jpeg_set_defaults");
    decltype(&jpeg_set_quality) setQuality = sym<decltype(&jpeg_set_quality)>("jpeg_set_quality");
    decltype(&jpeg_destroy_compress) destroyC = sym<decltype(&jpeg_destroy_compress)>("jpeg_destroy_compress");
    // This is true only when the library and all nine symbols resolved, and initTestCase fails the
    // run otherwise.
    bool ok() const { return h && stdError && createD && memSrc && readHeader && destroyD && createC && setDefaults &&
                             setQuality && destroyC; }
};

// progressive starts true and the sizes start at 0, so a header that cannot be read fails the
// later checks instead of passing them.
struct Header {
    int width = 0, height = 0, components = 0;
    QList<QPair<int, int>> sampling;
    bool progressive = true;
    QList<QList<int>> quant;  // the tables of component 0 and 1
};

// Reads only the header: the dimensions, the progressive flag, each component's sampling factors,
// and the quantisation tables of the first two components, found through each component's table
// number.
Header readHeader(const LibJpeg& lib, const QByteArray& jpeg) {
    Header out;
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = lib.stdError(&err);
    // Passing the header's JPEG_LIB_VERSION and struct size lets libjpeg check them against the
    // loaded library's own.
    lib.createD(&d, JPEG_LIB_VERSION, sizeof(d));
    lib.memSrc(&d, reinterpret_cast<const unsigned char*>(jpeg.constData()), (unsigned long)jpeg.size());
    // TRUE requires an image. On any other return the Header keeps its defaults.
    if (lib.readHeader(&d, TRUE) == JPEG_HEADER_OK) {
        out.width = int(d.image_width), out.height = int(d.image_height), out.components = d.num_components;
        out.progressive = d.progressive_mode;
        for (int i = 0; i < d.num_components; ++i) {
            out.sampling << qMakePair(d.comp_info[i].h_samp_factor, d.comp_info[i].v_samp_factor);
            if (i < 2) {
                QList<int> t;
                const JQUANT_TBL* q = d.quant_tbl_ptrs[d.comp_info[i].quant_tbl_no];
                // A component whose table slot is empty adds an empty list.
                for (int k = 0; q && k < DCTSIZE2; ++k) t << q->quantval[k];
                out.quant << t;
            }
        }
    }
    // Called on both paths, so the decompressor's memory is released even when the header read
    // failed.
    lib.destroyD(&d);
    return out;
}

// The luminance and chrominance tables libjpeg makes for a quality.
QList<QList<int>> tablesFor(const LibJpeg& lib, int quality) {
    // Builds a compressor only to read the tables that jpeg_set_quality derives. force_baseline
    // TRUE keeps each entry within 1..255.
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = lib.stdError(&err);
    lib.createC(&c, JPEG_LIB_VERSION, sizeof(c));
    // jpeg_set_defaults needs the colour space and component count set first.
    c.in_color_space = JCS_RGB;
    c.input_components = 3;
    lib.setDefaults(&c);
    lib.setQuality(&c, quality, TRUE);
    QList<QList<int>> out;
    for (int n = 0; n < 2; ++n) {
        QList<int> t;
        // Slots 0 and 1 hold the luminance and chrominance tables, matching components 0 and 1 of
        // the decoded header.
        for (int k = 0; k < DCTSIZE2; ++k) t << c.quant_tbl_ptrs[n]->quantval[k];
        out << t;
    }
    lib.destroyC(&c);
    return out;
}

// Red bands on the left and right that the centred cut must drop, green between.
QImage bandedPhoto(int w, int h, int band) {
    // Fills the image green at (40, 160, 60), then paints band-wide red strips flush with both
    // side edges. A band of 0 paints no strips.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(40, 160, 60));
    QPainter p(&img);
    p.fillRect(0, 0, band, h, Qt::red);
    p.fillRect(w - band, 0, band, h, Qt::red);
    return img;
}

// A warehouse-like scene for the review picture.
QImage demoPhoto() {
    // A vertical gradient from light to warm grey, with six boxes in three heights (i % 3), each
    // darker than the last and crossed by a dark shelf line.
    QImage img(4000, 3000, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient sky(0, 0, 0, 3000);
    sky.setColorAt(0, QColor(0xDDE6EE));
    sky.setColorAt(1, QColor(0x8A7F70));
    p.fillRect(img.rect(), sky);
    for (int i = 0; i < 6; ++i) {
        p.fillRect(700 + i * 430, 1500 - (i % 3) * 220, 380, 900 + (i % 3) * 220, QColor(0xB08850).darker(100 + i * 12));
        p.fillRect(700 + i * 430, 1700, 380, 24, QColor(0x5C4A30));
    }
    return img;
}

}  // namespace

// lib_ loads libjpeg when the test object is built, before any slot runs.
class WatermarkTest : public QObject {
    Q_OBJECT
    LibJpeg lib_;

private slots:
    // tzset makes the C library re-read TZ, so the local-time conversion in the time rows uses a
    // zone far from WIB.
    void initTestCase() {
        // The stamp time never follows the computer's zone.
        qputenv("TZ", "America/Los_Angeles");
        tzset();
        QVERIFY2(lib_.ok(), "libjpeg.so.62 could not be loaded");
    }

    // Up to three DO numbers appear as they are. Beyond three, the first three stay, followed by a
    // count of the rest.
    void lines_data() {
        QTest::addColumn<QStringList>("dos");
        QTest::addColumn<QStringList>("head");  // the lines before the phone and time
        QTest::newRow("none") << QStringList{} << QStringList{};
        QTest::newRow("one") << QStringList{"DO-1"} << QStringList{"DO-1"};
        QTest::newRow("three") << QStringList{"A", "B", "C"} << QStringList{"A", "B", "C"};
        QTest::newRow("four") << QStringList{"A", "B", "C", "D"} << QStringList{"A", "B", "C", "+1 more DO"};
        QTest::newRow("five") << QStringList{"A", "B", "C", "D", "E"} << QStringList{"A", "B", "C", "+2 more DO"};
    }
    void lines() {
        QFETCH(QStringList, dos);
        QFETCH(QStringList, head);
        const QDateTime at = QDateTime::fromString("2024-12-31T23:30:05Z", Qt::ISODate);
        // 23:30:05 UTC on 31 December is 06:30:05 on 1 January in WIB, seven hours ahead, so the
        // stamp crosses the year. In every row the phone and time come last, even with no DO
        // lines.
        QCOMPARE(stampLines(dos, "0812", at), (head + QStringList{"0812", "01 Jan 2025 06:30:05 WIB"}));
    }

    void time_data() {
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<QString>("text");
        QTest::newRow("year turns") << QDateTime::fromString("2024-12-31T23:30:05Z", Qt::ISODate)
                                    << "01 Jan 2025 06:30:05 WIB";
        QTest::newRow("september") << QDateTime::fromString("2025-09-03T01:02:03Z", Qt::ISODate)
                                   << "03 Sep 2025 08:02:03 WIB";
        // 09:05:09 at UTC+9 is 00:05:09 UTC, hence 07:05:09 WIB: the instant counts, not the zone
        // the QDateTime carries.
        QTest::newRow("other zone, same instant")
            << QDateTime(QDate(2025, 3, 7), QTime(9, 5, 9), QTimeZone(3600 * 9)) << "07 Mar 2025 07:05:09 WIB";
        // 17:00 UTC, converted to Los Angeles local time, still stamps midnight WIB on 1 July.
        QTest::newRow("local time") << QDateTime::fromString("2025-06-30T17:00:00Z", Qt::ISODate).toLocalTime()
                                    << "01 Jul 2025 00:00:00 WIB";
    }
    void time() {
        QFETCH(QDateTime, at);
        QFETCH(QString, text);
        QCOMPARE(stampTime(at), text);
    }

    // The shorter side is brought down to 1600 and the longer side scales with it, so 4000 × 1600
    // / 3000 = 2133.3 becomes 2133. Photos whose shorter side is 1600 or less keep their size.
    void geometry_data() {
        QTest::addColumn<QSize>("photo");
        QTest::addColumn<QSize>("decoded");
        QTest::newRow("landscape 4000x3000") << QSize(4000, 3000) << QSize(2133, 1600);
        QTest::newRow("portrait 3000x4000") << QSize(3000, 4000) << QSize(1600, 2133);
        QTest::newRow("half rounds up") << QSize(4800, 3200) << QSize(2400, 1600);
        QTest::newRow("exact 1600") << QSize(1600, 1600) << QSize(1600, 1600);
        QTest::newRow("small, never enlarged") << QSize(640, 480) << QSize(640, 480);
    }
    void geometry() {
        QFETCH(QSize, photo);
        QFETCH(QSize, decoded);
        QCOMPARE(decodeSize(photo.width(), photo.height()), decoded);
    }

    // The font size is side / 22 but not below 12, so 200 / 22 ≈ 9.1 gives 12, and the margin is
    // side / 36. The shadows are black at alpha 0xCC with blur 6 and black at alpha 0x99 offset
    // 1.2 px down. Size 20 yields a 25 px line height and a demi-bold font.
    void fontAndMargin() {
        QCOMPARE(stampFontSize(1600), 1600.0 / 22);
        QCOMPARE(stampFontSize(480), 480.0 / 22);
        QCOMPARE(stampFontSize(200), 12.0);
        QCOMPARE(stampMargin(1600), 1600.0 / 36);
        const auto s = stampShadows(20);
        QCOMPARE(s.size(), 2);
        QCOMPARE(s[0].color.rgba(), 0xCC000000u);
        QCOMPARE(s[0].blurRadius, 6.0);
        QCOMPARE(s[1].color.rgba(), 0x99000000u);
        QCOMPARE(s[1].offset, QPointF(0, 1.2));
        QCOMPARE(stampStyle(20).lineHeight, 25.0);
        QCOMPARE(stampStyle(20).font.weight(), QFont::DemiBold);
    }

    // The live view's logo carries its shadows outside the logo's own box.
    void previewLogo() {
        // origin is where the 100 px wide logo sits inside the returned image. The padding around
        // it holds the shadow, and the width check requires equal padding on the left and right.
        QPointF origin;
        const QImage logo = stampLogo(100, 20, &origin);
        QVERIFY(origin.x() > 0 && origin.y() > 0);
        // The logo's drawn height follows the source image's aspect ratio at 100 px wide.
        const int logoH = int(stampLogoImage().height() * 100.0 / stampLogoImage().width());
        QCOMPARE(logo.width(), 100 + 2 * int(origin.x()));
        // Below the logo's bottom edge only the shadow can be there.
        const QRgb under = logo.pixel(int(origin.x()) + 50, int(origin.y()) + logoH + 2);
        QVERIFY(qAlpha(under) > 0);
        QVERIFY(qRed(under) < 40 && qGreen(under) < 40);
    }

    // side is the shorter decoded side, which is the stamped square's edge: 4000x3000 decodes to
    // 2133x1600, giving 1600.
    void stampedJpeg_data() {
        QTest::addColumn<QSize>("photo");
        QTest::addColumn<int>("side");
        QTest::newRow("4000x3000") << QSize(4000, 3000) << 1600;
        QTest::newRow("640x480") << QSize(640, 480) << 480;
        QTest::newRow("200x200") << QSize(200, 200) << 200;
    }
    void stampedJpeg() {
        QFETCH(QSize, photo);
        QFETCH(int, side);
        // Bands exactly as wide as the cut drops (rounded down), so the square's
        // edges show the middle colour.
        const QSize dec = decodeSize(photo.width(), photo.height());
        // The integer half of the width surplus is multiplied by 0.92. For 4000x3000 that is 500 ×
        // 0.92 = 460, for 640x480 it is 73, and a square photo gets no bands.
        const int band = int((photo.width() - photo.height()) / 2 * 0.92);
        // The photo is first encoded as JPEG at quality 95, so watermark decodes a real file. The
        // current time is used because no check reads the time line.
        const auto result = watermark(testenv::encoded(bandedPhoto(photo.width(), photo.height(), band), "JPEG", 95),
                                      stampLines({"DO-1"}, "0812", QDateTime::currentDateTimeUtc()));
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));

        // The output must be a side×side baseline JPEG with three components, each sampled 1×1
        // (4:4:4).
        const Header h = readHeader(lib_, result.jpeg);
        QCOMPARE(h.width, side);
        QCOMPARE(h.height, side);
        QCOMPARE(h.components, 3);
        QVERIFY(!h.progressive);
        QCOMPARE(h.sampling, (QList<QPair<int, int>>{{1, 1}, {1, 1}, {1, 1}}));
        // The result must match the quality 85 tables and differ from the quality 90 ones, which
        // shows the comparison can tell close qualities apart.
        QCOMPARE(h.quant, tablesFor(lib_, 85));
        QVERIFY(h.quant != tablesFor(lib_, 90));

        const QImage out = QImage::fromData(result.jpeg, "JPEG");
        QCOMPARE(out.size(), QSize(side, side));
        // The red bands lie outside the centred square: both edges are green.
        if (dec.width() > dec.height()) {
            for (int x : {1, side - 2}) {
                const QColor c = out.pixelColor(x, side / 2);
                QVERIFY2(c.green() > 120 && c.red() < 100, qPrintable(QString("x %1: %2").arg(x).arg(c.name())));
            }
        }
        // The stamp is burned in: near-white text in the lower left, none at the top right.
        auto whites = [&](const QRect& r) {
            int n = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if (qGray(out.pixel(x, y)) > 230) ++n;
            return n;
        };
        // The lower-left quadrant must hold stamp text, and a top-right strip one third of the
        // side tall must hold none.
        QVERIFY(whites(QRect(0, side / 2, side / 2, side / 2)) > 0);
        QCOMPARE(whites(QRect(side / 2, 0, side / 2, side / 3)), 0);
    }

    // The lines are passed directly rather than through stampLines. Bytes that are not an image
    // must give an empty JPEG and a non-empty error.
    void unreadablePhoto() {
        const auto result = watermark(QByteArray("not a picture"), {"DO-1"});
        QVERIFY(result.jpeg.isEmpty());
        QVERIFY(!result.error.isEmpty());
    }

    // Five DO numbers bring in the summary line and the twelve-digit phone widens the stamp. The
    // stamped 4000x3000 scene is saved under the artifact path for viewing, and the write must
    // store every byte.
    void demoForReview() {
        const QStringList lines = stampLines({"DO-250307-0001", "DO-250307-0002", "DO-250307-0003", "DO-250307-0004",
                                              "DO-250307-0005"},
                                             "081234567890", QDateTime::fromString("2025-03-07T07:15:42Z", Qt::ISODate));
        const auto result = watermark(testenv::encoded(demoPhoto(), "JPEG", 95), lines);
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        QFile f(testenv::artifactPath("stamped_demo_photo.jpg"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(result.jpeg), result.jpeg.size());
    }
};

// Creates a GUI application object, which QFont and QPainter text need for the stamp.
QTEST_MAIN(WatermarkTest)
#include "test_watermark.moc"
