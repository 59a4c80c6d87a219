// The clip writer, checked by reading its files back with libavformat and
// decoding them with libavcodec.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/media/clip_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace {

// The index is drawn as this many blocks across the top band, so widths of 352, 320 and 704 give
// blocks of 22, 20 and 44 pixels, and indices up to 65535 fit.
constexpr int kCodeBits = 16;
// The code band is this many luma rows tall; readCode samples row 16, the middle of the band, away
// from its upper and lower edges.
constexpr int kCodeRows = 32;

// An NV12 picture with padded rows whose content tells its index: a row of
// 16 black or white blocks at the top (bit 15 first), a gradient below, and a
// chroma patch of U 64, V 192 in the lower right quarter.
struct Picture {
    // Strides are kept apart from width so a picture can carry padding at the end of each row,
    // which the writer must skip.
    int width = 0, height = 0, yStride = 0, uvStride = 0;
    std::vector<uint8_t> y, uv;

    // Only the top band is rewritten, so the gradient and chroma stay as built. Returning *this
    // lets a call be passed straight to write. Bit 15 is the leftmost block. Index 5 (bits 0 and
    // 2) makes the blocks at c / block = 15 and 13 luma 235, and every other block 16.
    Picture& code(int index) {
        const int block = width / kCodeBits;
        for (int r = 0; r < kCodeRows; ++r) {
            for (int c = 0; c < width; ++c) {
                // When the width is not a multiple of 16, the leftover columns on the right give c
                // / block = 16 and so bit -1. The bit >= 0 guard keeps them black and avoids a
                // shift by a negative count.
                const int bit = kCodeBits - 1 - c / block;
                y[size_t(r) * yStride + c] = bit >= 0 && (index >> bit & 1) ? 235 : 16;
            }
        }
        return *this;
    }
};

// The strides are 48 and 64 bytes wider than the picture, and the padding is filled with 0xAA and
// 0x55. A writer that used the width as the stride would pull that junk into rows and spoil the
// codes that are read back and the chroma patch.
Picture codedPicture(int width, int height) {
    Picture p;
    p.width = width;
    p.height = height;
    p.yStride = width + 48;
    p.uvStride = width + 64;
    p.y.assign(size_t(p.yStride) * height, 0xAA);  // padding is junk on purpose
    p.uv.assign(size_t(p.uvStride) * height / 2, 0x55);
    for (int r = kCodeRows; r < height; ++r)
        for (int c = 0; c < width; ++c) p.y[size_t(r) * p.yStride + c] = uint8_t(60 + (c + r) % 120);
    // UV holds interleaved U,V pairs, with height / 2 rows of width / 2 pairs each. The patch
    // starts at half height and half width in chroma coordinates, which is the lower right quarter
    // of the picture. Every other pair is neutral 128.
    for (int r = 0; r < height / 2; ++r) {
        uint8_t* row = &p.uv[size_t(r) * p.uvStride];
        for (int k = 0; k < width / 2; ++k) {
            const bool patch = r >= height / 4 && k >= width / 4;
            row[2 * k] = patch ? 64 : 128;
            row[2 * k + 1] = patch ? 192 : 128;
        }
    }
    // New pictures start out carrying index 0.
    return p.code(0);
}

// Rows are tightly packed here (stride equals width), unlike codedPicture.
Picture noisePicture(int width, int height, uint32_t seed) {
    Picture p;
    p.width = width;
    p.height = height;
    p.yStride = p.uvStride = width;
    p.y.resize(size_t(width) * height);
    p.uv.resize(size_t(width) * height / 2);
    // Each byte is the top 8 bits of the next step of a linear congruential sequence that runs on
    // through luma into chroma. The same seed always gives the same picture.
    for (auto& b : p.y) b = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    for (auto& b : p.uv) b = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    return p;
}

// The stamp is in 100 ns units. At 25 fps, clipFrameDuration gives 400,000, which is 40 ms, and
// the checks below divide by 10 to get µs.
bool write(media::ClipWriter& w, const Picture& p, int64_t timeHns) {
    return w.writeNv12(p.y.data(), p.yStride, p.uv.data(), p.uvStride, timeHns);
}

// What a file holds, as a player would see it.
struct Clip {
    bool opened = false;
    int videoStreams = 0;
    AVCodecID codec = AV_CODEC_ID_NONE;
    int profile = -1;
    int width = 0, height = 0;
    // This is the stream's duration converted from time_base ticks to seconds. It stays 0 when no
    // video stream is found.
    double seconds = 0;
    std::vector<int64_t> us;  // presentation time of every decoded picture, in µs
    std::vector<int> codes;   // the index each decoded picture carries
    // These stay -1 when no picture decodes, because take fills them only from the first frame.
    int u = -1, v = -1;       // chroma inside the patch of the first picture
};

// Each block is sampled at its centre on row 16, and luma above 128 counts as a set bit. For a
// width of 352 (block 22), bit 0 is read at x = 15 * 22 + 11 = 341, and bit 15 at x = 11.
int readCode(const AVFrame* f) {
    const int block = f->width / kCodeBits;
    int code = 0;
    for (int bit = 0; bit < kCodeBits; ++bit) {
        const int x = (kCodeBits - 1 - bit) * block + block / 2;
        const int luma = f->data[0][size_t(kCodeRows / 2) * f->linesize[0] + x];
        if (luma > 128) code |= 1 << bit;
    }
    return code;
}

// The file is opened and probed, video streams are counted, and the last one is kept. Every packet
// of that stream is then decoded and the decoder is flushed, so the fields say what a player would
// get.
Clip readClip(const QString& path) {
    Clip clip;
    AVFormatContext* format = nullptr;
    // If the open fails, opened stays false and every other field keeps its default.
    if (avformat_open_input(&format, path.toUtf8().constData(), nullptr, nullptr) < 0) return clip;
    // This unique_ptr holds the address of format, with avformat_close_input as its deleter, so
    // the input is closed on each of the early returns below.
    std::unique_ptr<AVFormatContext*, void (*)(AVFormatContext**)> closeFormat(&format, avformat_close_input);
    if (avformat_find_stream_info(format, nullptr) < 0) return clip;
    clip.opened = true;
    int index = -1;
    // Every video stream is counted, but index ends at the last one, so a file with two would
    // still be decoded; the tests check videoStreams separately.
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            ++clip.videoStreams;
            index = int(i);
        }
    }
    // If there is no video stream, the clip counts as opened, but codec stays AV_CODEC_ID_NONE and
    // nothing is decoded.
    if (index < 0) return clip;
    const AVStream* stream = format->streams[index];
    clip.codec = stream->codecpar->codec_id;
    clip.profile = stream->codecpar->profile;
    clip.width = stream->codecpar->width;
    clip.height = stream->codecpar->height;
    clip.seconds = stream->duration * av_q2d(stream->time_base);

    const AVCodec* codec = avcodec_find_decoder(clip.codec);
    if (!codec) return clip;
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    // The same pattern frees the decoder context on every return after this point.
    std::unique_ptr<AVCodecContext*, void (*)(AVCodecContext**)> freeDecoder(&decoder, avcodec_free_context);
    avcodec_parameters_to_context(decoder, stream->codecpar);
    if (avcodec_open2(decoder, codec, nullptr) < 0) return clip;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // This drains every frame the decoder has ready. It runs after each packet and once more after
    // the flush.
    auto take = [&] {
        while (avcodec_receive_frame(decoder, frame) == 0) {
            // The best-effort timestamp is rescaled from stream ticks to µs, so stamps compare
            // directly with period / 10.
            clip.us.push_back(av_rescale_q(frame->best_effort_timestamp, stream->time_base, AVRational{1, 1'000'000}));
            clip.codes.push_back(readCode(frame));
            if (clip.u < 0) {
                // Chroma planes are half size, so 3/8 of the frame size lands at 3/4 of the
                // picture, inside the patch. For 352x288 that is column 132 and row 108, past the
                // patch start at column 88 and row 72.
                const int cx = frame->width * 3 / 8, cy = frame->height * 3 / 8;  // inside the patch
                clip.u = frame->data[1][size_t(cy) * frame->linesize[1] + cx];
                clip.v = frame->data[2][size_t(cy) * frame->linesize[2] + cx];
            }
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index) {
            // Packets from other streams are skipped. The result of the send is not checked, and a
            // rejected packet simply yields no frame.
            avcodec_send_packet(decoder, packet);
            take();
        }
        av_packet_unref(packet);
    }
    // A null packet starts draining, which releases frames the decoder held back for reordering.
    // Without it, the last pictures would be missing from codes and us.
    avcodec_send_packet(decoder, nullptr);
    take();
    av_frame_free(&frame);
    av_packet_free(&packet);
    return clip;
}

QByteArray contents(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as "<missing>", so it never compares equal to an empty
    // placeholder.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList entries(const QString& folder) {
    // Hidden entries are included, so a partial file whose name starts with a dot is counted.
    // Sorting by name keeps the list comparisons stable.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

std::string local(const QString& path) { return path.toStdString(); }

}  // namespace

class ClipWriterTest : public QObject {
    Q_OBJECT

private slots:
    // Only errors are logged, so decoding chatter does not fill the test output.
    void initTestCase() { av_log_set_level(AV_LOG_ERROR); }

    void writesOneH264MainStream_data();
    void writesOneH264MainStream();
    void timesFollowTheStamps();
    void bitRateIsHonoured_data();
    void bitRateIsHonoured();
    void unfinishedClipLeavesOldFile_data();
    void unfinishedClipLeavesOldFile();
    void openFails_data();
    void openFails();
    void finishFailsWhenTargetIsAFolder();
    void sizesAndRates_data();
    void sizesAndRates();
    void partialNames_data();
    void partialNames();
};

void ClipWriterTest::writesOneH264MainStream_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("fps");
    QTest::addColumn<int>("frames");
    // 750 frames at 25 fps make 30 s, and 60 at 15 fps make 4 s.
    QTest::newRow("30 s at 25 fps, 352x288") << 352 << 288 << 25 << 750;
    QTest::newRow("4 s at 15 fps, 704x576") << 704 << 576 << 15 << 60;
}

// The file chosen in the save dialog exists (empty) while the clip is being
// written; the clip replaces it only when finished.
void ClipWriterTest::writesOneH264MainStream() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, fps);
    QFETCH(int, frames);
    QTemporaryDir dir;
    // The name contains spaces and a '#', so path handling is exercised beyond plain names.
    const QString path = dir.filePath("CCTV Dock #2_A 2025-03-07 140509.mp4");
    QFile placeholder(path);
    QVERIFY(placeholder.open(QIODevice::WriteOnly));
    placeholder.close();

    auto writer = media::makeClipWriter();
    QVERIFY2(writer->open(local(path), width, height, fps, media::clipBitRate(width, height, fps)),
             writer->error().c_str());
    const int64_t period = media::clipFrameDuration(fps);
    Picture picture = codedPicture(width, height);
    for (int i = 0; i < frames; ++i) {
        // Each picture carries its own index, so the decoded order later shows any drop, duplicate
        // or reordering.
        QVERIFY2(write(*writer, picture.code(i), i * period), writer->error().c_str());
        // Halfway through, the target is still the empty placeholder, and exactly one other entry
        // (the partial clip) sits beside it.
        if (i == frames / 2) {
            QCOMPARE(contents(path), QByteArray());
            QCOMPARE(entries(dir.path()).size(), 2);  // the placeholder and the partial clip
        }
    }
    QCOMPARE(writer->framesWritten(), int64_t(frames));
    QVERIFY2(writer->finish(), writer->error().c_str());
    // After finish, only the target name is left, and it now holds the clip.
    QCOMPARE(entries(dir.path()), QStringList{QFileInfo(path).fileName()});

    // A picture that comes after the end does not touch the finished file.
    const QByteArray finished = contents(path);
    // A write after finish must fail and leave the finished bytes unchanged.
    QVERIFY(!write(*writer, picture.code(frames), frames * period));
    QCOMPARE(contents(path), finished);

    const Clip clip = readClip(path);
    QVERIFY(clip.opened);
    QCOMPARE(clip.videoStreams, 1);
    QCOMPARE(clip.codec, AV_CODEC_ID_H264);
    QCOMPARE(clip.profile, FF_PROFILE_H264_MAIN);
    QCOMPARE(clip.width, width);
    QCOMPARE(clip.height, height);
    QCOMPARE(int(clip.codes.size()), frames);
    // The duration must lie within 2 ms of frames / fps; for 750 at 25 fps that is 30 s.
    QVERIFY2(std::abs(clip.seconds - double(frames) / fps) < 0.002, QByteArray::number(clip.seconds));
    for (int i = 0; i < frames; ++i) {
        // Picture i must carry code i and lie within 100 µs of i * period / 10. At 25 fps, picture
        // 3 is expected at 3 * 400,000 / 10 = 120,000 µs.
        QCOMPARE(clip.codes[i], i);
        QVERIFY2(std::abs(clip.us[i] - i * period / 10) < 100,
                 qPrintable(QString("picture %1 at %2 µs").arg(i).arg(clip.us[i])));
    }
    // A tolerance of 8 allows for lossy coding of the patch values U 64 and V 192.
    QVERIFY2(std::abs(clip.u - 64) <= 8 && std::abs(clip.v - 192) <= 8,
             qPrintable(QString("U %1 V %2").arg(clip.u).arg(clip.v)));
}

// Pictures sit where their stamps put them, gaps included; a repeated stamp
// cannot have a place of its own and is left out.
void ClipWriterTest::timesFollowTheStamps() {
    QTemporaryDir dir;
    const QString path = dir.filePath("gaps.mp4");
    // Index 3 repeats 80 ms and index 7 repeats 1040 ms. Index 8 (1020 ms) goes back before the
    // last kept stamp. All three are dropped, leaving 7 pictures with codes 0, 1, 2, 4, 5, 6 and
    // 9, and the gap from 120 to 1000 ms stays in the clip.
    const std::vector<int> stampsMs{0, 40, 80, 80, 120, 1000, 1040, 1040, 1020, 1080};
    auto writer = media::makeClipWriter();
    QVERIFY(writer->open(local(path), 320, 240, 25, 400'000));
    Picture picture = codedPicture(320, 240);
    for (size_t i = 0; i < stampsMs.size(); ++i)
        QVERIFY(write(*writer, picture.code(int(i)), stampsMs[i] * 10'000LL));
    QCOMPARE(writer->framesWritten(), int64_t(7));
    QVERIFY2(writer->finish(), writer->error().c_str());

    const Clip clip = readClip(path);
    QCOMPARE(clip.codes, (std::vector<int>{0, 1, 2, 4, 5, 6, 9}));
    QCOMPARE(clip.us, (std::vector<int64_t>{0, 40'000, 80'000, 120'000, 1'000'000, 1'040'000, 1'080'000}));
    // 1.12 s is the last kept stamp (1.08 s) plus one 40 ms frame at 25 fps.
    QVERIFY2(std::abs(clip.seconds - 1.12) < 0.002, QByteArray::number(clip.seconds));
}

void ClipWriterTest::bitRateIsHonoured_data() {
    QTest::addColumn<int>("bitRate");
    QTest::newRow("1.2 Mbit/s") << 1'200'000;
    QTest::newRow("2 Mbit/s") << 2'000'000;
}

// Noise cannot be compressed below the target, so the file's size shows the
// rate the encoder was given.
void ClipWriterTest::bitRateIsHonoured() {
    QFETCH(int, bitRate);
    QTemporaryDir dir;
    const QString path = dir.filePath("noise.mp4");
    auto writer = media::makeClipWriter();
    QVERIFY(writer->open(local(path), 320, 240, 25, bitRate));
    // 200 frames at 25 fps make 8 s, which is the divisor used for the rate below.
    constexpr int kFrames = 200;
    for (int i = 0; i < kFrames; ++i)
        QVERIFY(write(*writer, noisePicture(320, 240, uint32_t(i)), i * 400'000LL));
    QVERIFY2(writer->finish(), writer->error().c_str());
    // This is the whole file size in bits over 8 s, container overhead included. At 1.2 Mbit/s,
    // about 1.2 MB is expected, and the result must lie within 25% of that.
    const double rate = QFileInfo(path).size() * 8.0 / (kFrames / 25.0);
    QVERIFY2(std::abs(rate / bitRate - 1.0) < 0.25, qPrintable(QString("%1 bit/s").arg(rate)));
}

void ClipWriterTest::unfinishedClipLeavesOldFile_data() {
    QTest::addColumn<QString>("ending");
    QTest::addColumn<int>("frames");
    // Each row ends a clip without a successful finish. Aborting is done twice to show that a
    // repeated abort is harmless.
    QTest::newRow("aborted") << "abort" << 10;
    QTest::newRow("writer destroyed") << "destroy" << 10;
    QTest::newRow("finished without pictures") << "finish" << 0;
    QTest::newRow("picture without planes") << "bad picture" << 3;
}

void ClipWriterTest::unfinishedClipLeavesOldFile() {
    QFETCH(QString, ending);
    QFETCH(int, frames);
    QTemporaryDir dir;
    const QString path = dir.filePath("clip.mp4");
    // The target already holds this text, and it must survive every ending.
    const QByteArray old = "an older clip the user chose to overwrite";
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    auto writer = media::makeClipWriter();
    QVERIFY(writer->open(local(path), 320, 240, 25, 400'000));
    Picture picture = codedPicture(320, 240);
    for (int i = 0; i < frames; ++i) QVERIFY(write(*writer, picture.code(i), i * 400'000LL));

    if (ending == "abort") {
        writer->abort();
        writer->abort();
    } else if (ending == "destroy") {
        // Destroying the writer without finish counts as an unfinished clip.
        writer.reset();
    } else if (ending == "finish") {
        // Finishing with no pictures fails and sets a message.
        QVERIFY(!writer->finish());
        QVERIFY(!writer->error().empty());
    } else {
        // Null planes are rejected with a message. After that, the writer refuses further pictures
        // and the finish as well.
        QVERIFY(!writer->writeNv12(nullptr, 320, nullptr, 320, frames * 400'000LL));
        QVERIFY(!writer->error().empty());
        QVERIFY(!write(*writer, picture.code(frames), (frames + 1) * 400'000LL));
        QVERIFY(!writer->finish());
    }
    // In every ending, the old file is byte-for-byte intact and no partial file is left behind.
    QCOMPARE(contents(path), old);
    QCOMPARE(entries(dir.path()), QStringList{"clip.mp4"});
}

void ClipWriterTest::openFails_data() {
    // An empty name is passed as an empty path rather than as the folder itself.
    QTest::addColumn<QString>("name");  // inside the test folder; "file" is a file, "locked" read-only
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("fps");
    QTest::addColumn<int>("bitRate");
    QTest::newRow("folder missing") << "missing/clip.mp4" << 320 << 240 << 25 << 400'000;
    QTest::newRow("folder is a file") << "file/clip.mp4" << 320 << 240 << 25 << 400'000;
    QTest::newRow("folder not writable") << "locked/clip.mp4" << 320 << 240 << 25 << 400'000;
    QTest::newRow("no container for the extension") << "clip.xyz" << 320 << 240 << 25 << 400'000;
    QTest::newRow("container without video") << "clip.wav" << 320 << 240 << 25 << 400'000;
    QTest::newRow("no file name") << "" << 320 << 240 << 25 << 400'000;
    // 321 is odd, and NV12 halves the width for chroma.
    QTest::newRow("odd width") << "clip.mp4" << 321 << 240 << 25 << 400'000;
    QTest::newRow("no height") << "clip.mp4" << 320 << 0 << 25 << 400'000;
    QTest::newRow("no frame rate") << "clip.mp4" << 320 << 240 << 0 << 400'000;
    QTest::newRow("no bit rate") << "clip.mp4" << 320 << 240 << 25 << 0;
}

void ClipWriterTest::openFails() {
    QFETCH(QString, name);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, fps);
    QFETCH(int, bitRate);
    // Permission bits do not stop root, so the "locked" row could not fail for it.
    if (name.startsWith("locked") && ::geteuid() == 0) QSKIP("root writes into read-only folders");
    QTemporaryDir dir;
    {
        // "file" is a plain file, so "file/clip.mp4" names a path under something that is not a
        // folder.
        QFile f(dir.filePath("file"));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(dir.path()).mkdir("locked"));
    // The owner may read and enter "locked", but not create anything in it.
    QVERIFY(QFile::setPermissions(dir.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner));
    // This snapshot lets the test show that a failed open creates nothing, not even a partial
    // file.
    const QStringList before = entries(dir.path());

    auto writer = media::makeClipWriter();
    const std::string path = name.isEmpty() ? std::string() : local(dir.filePath(name));
    QVERIFY(!writer->open(path, width, height, fps, bitRate));
    QVERIFY(!writer->error().empty());
    // After a failed open, write and finish must fail too.
    QVERIFY(!write(*writer, codedPicture(320, 240), 0));
    QVERIFY(!writer->finish());
    QCOMPARE(entries(dir.path()), before);
    QCOMPARE(entries(dir.filePath("locked")), QStringList());
    // Write access is given back to the owner once the checks are done.
    QFile::setPermissions(dir.filePath("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void ClipWriterTest::finishFailsWhenTargetIsAFolder() {
    QTemporaryDir dir;
    const QString path = dir.filePath("clip.mp4");
    // A folder with the target's name does not stop open, which succeeds below, but finish cannot
    // put the clip in its place.
    QVERIFY(QDir(dir.path()).mkdir("clip.mp4"));
    auto writer = media::makeClipWriter();
    QVERIFY(writer->open(local(path), 320, 240, 25, 400'000));
    Picture picture = codedPicture(320, 240);
    for (int i = 0; i < 5; ++i) QVERIFY(write(*writer, picture.code(i), i * 400'000LL));
    QVERIFY(!writer->finish());
    QVERIFY(!writer->error().empty());
    // The folder must still be there, and the partial file must be gone, so the listing is
    // unchanged.
    QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(entries(dir.path()), QStringList{"clip.mp4"});
}

void ClipWriterTest::sizesAndRates_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("decodedHeight");
    QTest::addColumn<int>("fps");
    QTest::addColumn<int>("height");
    QTest::addColumn<qint64>("bitRate");
    QTest::addColumn<qint64>("duration");
    // In these rows, 360 becomes 368, while heights that are already multiples of 16 stay as they
    // are. Each rate equals width × height × fps / 20 (1280 × 720 × 25 / 20 = 1,152,000), and each
    // duration is 10,000,000 / fps in 100 ns units, truncated (15 fps gives 666,666).
    QTest::newRow("1920x1088") << 1920 << 1088 << 25 << 1088 << qint64(2'611'200) << qint64(400'000);
    QTest::newRow("1280x720") << 1280 << 720 << 25 << 720 << qint64(1'152'000) << qint64(400'000);
    QTest::newRow("640x360") << 640 << 360 << 15 << 368 << qint64(176'640) << qint64(666'666);
    QTest::newRow("704x576") << 704 << 576 << 25 << 576 << qint64(506'880) << qint64(400'000);
}

void ClipWriterTest::sizesAndRates() {
    QFETCH(int, width);
    QFETCH(int, decodedHeight);
    QFETCH(int, fps);
    QFETCH(int, height);
    QFETCH(qint64, bitRate);
    QFETCH(qint64, duration);
    QCOMPARE(media::clipFrameHeight(decodedHeight), height);
    // The rate uses the adjusted height, so the 640 row computes with 368.
    QCOMPARE(media::clipBitRate(width, height, fps), bitRate);
    QCOMPARE(media::clipFrameDuration(fps), duration);
}

void ClipWriterTest::partialNames_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("partial");
    // A dot goes before the name, and ".part-" plus the tag goes before the extension. A dot in a
    // folder name is not an extension, and a leading dot alone ("/srv/.clip") is not one either.
    QTest::newRow("extension kept last") << "/srv/clips/CCTV 1.mp4" << "/srv/clips/.CCTV 1.part-t.mp4";
    QTest::newRow("dot in the folder") << "/srv/v1.2/clip" << "/srv/v1.2/.clip.part-t";
    QTest::newRow("hidden name") << "/srv/.clip" << "/srv/..clip.part-t";
    QTest::newRow("bare name") << "clip.mp4" << ".clip.part-t.mp4";
}

void ClipWriterTest::partialNames() {
    QFETCH(QString, path);
    QFETCH(QString, partial);
    QCOMPARE(QString::fromStdString(media::partialPathFor(local(path), "t")), partial);
}

// The test builds no widgets, so no GUI application is needed.
QTEST_GUILESS_MAIN(ClipWriterTest)
#include "test_clip_writer.moc"
