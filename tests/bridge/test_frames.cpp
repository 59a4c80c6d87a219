// From stream data to pictures: the player port set-up, the decode callback's
// rules, the picture conversions and the clip frames, each against a vendor
// whose answers the test decides.
#include <QTest>
#include <atomic>
#include <thread>

#include "host/bridge/camera_stream.h"
#include "host/bridge/frame_convert.h"
#include "host/media/clip_writer.h"

using namespace bridge;

namespace {

// A YV12 picture: Y plane, then V, then U.
struct Yv12 {
    // Sizes in luma pixels; each chroma plane is w/2 by h/2, so both should be even.
    int w, h;
    std::vector<std::uint8_t> bytes;
    // The defaults give a black picture, since luma 16 with neutral chroma 128 converts to RGB
    // 0,0,0 in convertsBt601LimitedRange. The buffer is w*h*3/2 bytes. For 704x576 that is 405504
    // luma bytes plus two 101376-byte chroma planes, 608256 in all.
    Yv12(int w, int h, std::uint8_t y = 16, std::uint8_t u = 128, std::uint8_t v = 128)
        : w(w), h(h), bytes(std::size_t(w) * h * 3 / 2) {
        std::fill(bytes.begin(), bytes.begin() + std::size_t(w) * h, y);
        // V comes first after the luma, as YV12 orders it, then U; each plane is cw() by h/2.
        std::fill(vPlane(), vPlane() + cw() * (h / 2), v);
        std::fill(uPlane(), uPlane() + cw() * (h / 2), u);
    }
    // Chroma row width, half the luma width, used as the stride of both chroma planes.
    std::size_t cw() const { return std::size_t(w) / 2; }
    // Row-major luma byte at column x, row y.
    std::uint8_t& Y(int x, int y) { return bytes[std::size_t(y) * w + x]; }
    std::uint8_t* vPlane() { return bytes.data() + std::size_t(w) * h; }
    std::uint8_t* uPlane() { return vPlane() + cw() * (h / 2); }
    // These take chroma coordinates: sample (cx, cy) covers luma columns 2cx and 2cx+1 in rows 2cy
    // and 2cy+1.
    std::uint8_t& V(int cx, int cy) { return vPlane()[std::size_t(cy) * cw() + cx]; }
    std::uint8_t& U(int cx, int cy) { return uPlane()[std::size_t(cy) * cw() + cx]; }
};

// The vendor's player, answering as the test says and counting calls.
struct FakePlayer {
    // Port handed out by GetPort; the tests expect 3 unless they change it.
    static inline std::int32_t nextPort = 3;
    // When false, SetSecretKey or InputData answers 0 for failure.
    static inline bool keyOk = true;
    static inline bool inputOk = true;
    // Counts every InputData call, refused or not.
    static inline std::atomic<int> inputs{0};
    // Names of player and SDK calls in the order they were made, so tests can compare whole
    // sequences.
    static inline std::vector<std::string> log;
    // Each stream open mode that was set, in order.
    static inline std::vector<std::uint32_t> modes;
    // The exact bytes passed as the key, including any zero bytes inside them.
    static inline std::string keyBytes;
    static inline std::int32_t keyLength = 0;

    // Runs from init() before each test, because the lambdas capture nothing and all the state
    // they touch lives in these statics.
    static void reset() {
        nextPort = 3;
        keyOk = inputOk = true;
        inputs = 0;
        log.clear();
        modes.clear();
        keyBytes.clear();
    }
    // Builds a VendorApi whose entries log, record or answer from the statics above. Each entry
    // returns 1 for success, except where keyOk or inputOk is false.
    static VendorApi api() {
        VendorApi a;
        // Hands out nextPort through the out pointer.
        a.PlayM4_GetPort = [](std::int32_t* p) { log.push_back("GetPort"); *p = nextPort; return 1; };
        a.PlayM4_SetStreamOpenMode = [](std::int32_t, std::uint32_t m) { modes.push_back(m); return 1; };
        // Logs the requested size; headerOpensThePlayerPort expects 2097152, that is 2 MiB.
        a.PlayM4_OpenStream = [](std::int32_t, std::uint8_t*, std::uint32_t, std::uint32_t size) {
            log.push_back("OpenStream " + std::to_string(size));
            return 1;
        };
        // assign with an explicit length keeps zero bytes, so the test can see the padding after a
        // short key.
        a.PlayM4_SetSecretKey = [](std::int32_t, std::int32_t, char* key, std::int32_t n) {
            keyBytes.assign(key, std::size_t(n));
            keyLength = n;
            return keyOk ? 1 : 0;
        };
        // Logs whether a user pointer came with the callback; the tests expect none.
        a.PlayM4_SetDecCallBackMend = [](std::int32_t, HikDecodeCallback, void* user) {
            log.push_back(user ? "SetDecCallBack user" : "SetDecCallBack");
            return 1;
        };
        a.PlayM4_Play = [](std::int32_t, void*) { log.push_back("Play"); return 1; };
        a.PlayM4_Fast = [](std::int32_t) { log.push_back("Fast"); return 1; };
        a.PlayM4_CloseStream = [](std::int32_t) { log.push_back("CloseStream"); return 1; };
        a.PlayM4_FreePort = [](std::int32_t) { log.push_back("FreePort"); return 1; };
        a.PlayM4_Stop = [](std::int32_t) { log.push_back("Stop"); return 1; };
        // Refusal is decided per call, so a caller that retries shows up as several counts.
        a.PlayM4_InputData = [](std::int32_t, std::uint8_t*, std::uint32_t) {
            ++inputs;
            return inputOk ? 1 : 0;
        };
        a.NET_DVR_StopRealPlay = [](std::int32_t) { log.push_back("StopRealPlay"); return 1; };
        a.NET_DVR_StopPlayBack = [](std::int32_t) { log.push_back("StopPlayBack"); return 1; };
        return a;
    }
};

// Frame description as the decoder reports it: width, height, stamp, frame type, rate, then a last
// field left 0. The defaults give a YV12 frame at 25 per second.
HikFrameInfo frameInfo(int w, int h, int stamp = 0, int type = HIK_FRAME_YV12, int rate = 25) {
    return HikFrameInfo{w, h, stamp, type, rate, 0};
}

// Calls the decode callback directly, as the player would. The size defaults to the whole buffer
// and can be set lower to claim a short one.
void decode(std::int32_t port, Yv12& p, HikFrameInfo info, int size = -1) {
    onDecodedFrame(port, reinterpret_cast<char*>(p.bytes.data()), size < 0 ? int(p.bytes.size()) : size, &info,
                   nullptr, 0);
}

// A clip writer that keeps what it was given and fails where the test says.
struct Clip {
    // Record whether open() and finish() were called.
    bool opened = false, finished = false;
    // What open() was given; writeNv12 uses width and height to check each frame's layout.
    int width = 0, height = 0, fps = 0;
    std::int64_t bitRate = 0;
    // Time of each frame that passed the layout check.
    std::vector<std::int64_t> times;
    // Set before the export to make open, writeNv12 or finish report failure.
    bool openOk = true, writeOk = true, finishOk = true;
};
class MemoryWriter : public media::ClipWriter {
public:
    explicit MemoryWriter(Clip& c) : c_(c) {}
    bool open(const std::string&, int w, int h, int fps, std::int64_t bitRate) override {
        c_.opened = true;
        c_.width = w;
        c_.height = h;
        c_.fps = fps;
        c_.bitRate = bitRate;
        return c_.openOk;
    }
    bool writeNv12(const std::uint8_t* y, int yStride, const std::uint8_t* uv, int uvStride, std::int64_t t) override {
        // Accepts only tightly packed NV12 at the size given to open: both strides must equal the
        // width, and UV must start right after width*height luma bytes. For a 640x368 clip, UV
        // must start 235520 bytes after Y. A frame that fails this is not recorded.
        if (yStride != c_.width || uvStride != c_.width || uv != y + std::size_t(c_.width) * c_.height) return false;
        c_.times.push_back(t);
        // The time is stored before writeOk is returned, so a failing write still counts once in
        // framesWritten.
        return c_.writeOk;
    }
    bool finish() override {
        c_.finished = true;
        return c_.finishOk;
    }
    void abort() override {}
    std::int64_t framesWritten() const override { return std::int64_t(c_.times.size()); }
    const std::string& error() const override { return error_; }

private:
    Clip& c_;
    std::string error_;
};

// Export stream whose context has an empty VendorApi and no texture registry. Its writer factory
// wraps the caller's Clip, which is captured by reference and must outlive the stream.
std::shared_ptr<CameraStream> exportStream(Clip& clip, std::int64_t durationMs) {
    auto ctx = std::make_shared<BridgeContext>(VendorApi{}, nullptr, nullptr,
                                               [&clip] { return std::make_unique<MemoryWriter>(clip); });
    auto s = std::make_shared<CameraStream>(ctx, "");
    // Exports are playback streams as well; durationMs is how much stamp time completes the clip.
    s->isExport = s->isPlayback = true;
    s->durationMs = durationMs;
    return s;
}

}  // namespace

class BridgeFramesTest : public QObject {
    Q_OBJECT

    engine::TextureRegistry textures_;
    // Rebuilt in init() for every test, over the fake player and this test's texture registry.
    std::shared_ptr<BridgeContext> ctx_;

    // Creates a stream with an optional key and registers a texture for it. The texture's copy
    // callback returns the stream's current picture, so the registry sees whatever decoding
    // produced.
    std::shared_ptr<CameraStream> stream(bool playback = false, const std::string& key = "") {
        auto s = std::make_shared<CameraStream>(ctx_, key);
        s->isPlayback = playback;
        s->textureId = textures_.registerTexture(std::make_shared<engine::PixelBufferTexture>(
            [s](std::size_t, std::size_t) { return s->copyPixelBuffer(); }));
        return s;
    }
    // Feeds an all-zero 64-byte header block with the stream as user data; this is what opens the
    // player port.
    static void header(CameraStream& s) {
        std::uint8_t bytes[64] = {};
        onStreamData(0, HIK_DATA_HEADER, bytes, sizeof bytes, &s);
    }

private slots:
    void init() {
        FakePlayer::reset();
        // No clip writer factory is given, so these streams write no clips.
        ctx_ = std::make_shared<BridgeContext>(FakePlayer::api(), &textures_, nullptr, ClipWriterFactory{});
    }

    void headerOpensThePlayerPort_data() {
        QTest::addColumn<bool>("playback");
        QTest::addColumn<bool>("exporting");
        QTest::addColumn<int>("fastSteps");
        QTest::addColumn<int>("mode");
        // Live and export open in realtime mode with no Fast steps. Plain playback opens in file
        // mode and steps Fast three times.
        QTest::newRow("live") << false << false << 0 << HIK_STREAM_REALTIME;
        QTest::newRow("playback") << true << false << 3 << HIK_STREAM_FILE;
        QTest::newRow("export") << true << true << 0 << HIK_STREAM_REALTIME;
    }
    void headerOpensThePlayerPort() {
        QFETCH(bool, playback);
        QFETCH(bool, exporting);
        QFETCH(int, fastSteps);
        QFETCH(int, mode);
        auto s = stream(playback);
        s->isExport = exporting;
        s->fastSteps = fastSteps;
        header(*s);
        QCOMPARE(s->port.load(), 3);
        // portStream maps the port back to its stream; the decode callback finds its stream this
        // way.
        QCOMPARE(portStream(3), s.get());
        QCOMPARE(FakePlayer::modes, std::vector<std::uint32_t>{std::uint32_t(mode)});
        std::vector<std::string> want{"GetPort", "OpenStream 2097152", "SetDecCallBack", "Play"};
        want.insert(want.end(), fastSteps, "Fast");
        QCOMPARE(FakePlayer::log, want);
        header(*s);  // a second header is ignored
        QCOMPARE(FakePlayer::log.size(), want.size());
        // Stopping clears the table entry and the port, and frees the port last. It begins with
        // the SDK stop call that matches the kind of stream.
        stopStream(*s);
        QCOMPARE(portStream(3), nullptr);
        QCOMPARE(s->port.load(), -1);
        QCOMPARE(FakePlayer::log.back(), std::string("FreePort"));
        // The first call after the open sequence is the SDK stop.
        QCOMPARE(FakePlayer::log.at(want.size()), std::string(playback ? "StopPlayBack" : "StopRealPlay"));
    }

    void streamKeyGoesZeroPaddedAndIsWiped() {
        auto s = stream(false, "k3y");
        // With the key refused, the header opens nothing: the port is given back and the stream
        // keeps none.
        FakePlayer::keyOk = false;
        header(*s);
        QCOMPARE(s->port.load(), -1);
        QCOMPARE(portStream(3), nullptr);
        QCOMPARE(FakePlayer::log.back(), std::string("FreePort"));
        // The key goes over as 128 bytes: "k3y" then 125 zeros.
        QCOMPARE(FakePlayer::keyLength, 128);
        QCOMPARE(FakePlayer::keyBytes, std::string("k3y") + std::string(125, '\0'));
        // Refused once, the key is still there for the next header.
        FakePlayer::keyOk = true;
        // Accepted this time, so the port is kept.
        header(*s);
        QCOMPARE(s->port.load(), 3);
        QCOMPARE(FakePlayer::keyBytes, std::string("k3y") + std::string(125, '\0'));
        // After a successful hand-over the stored key reads as empty and its bytes are all zero.
        QVERIFY(s->streamKey.empty());
        QCOMPARE(std::string(s->streamKey.data(), s->streamKey.size()), std::string(128, '\0'));
        stopStream(*s);

        // A key longer than what the player reads still ends in a zero.
        auto big = stream(false, std::string(200, 'k'));
        header(*big);
        // Only the first 128 of the 200 bytes reach the player, and the stream's own buffer is
        // longer than the key.
        QCOMPARE(FakePlayer::keyBytes, std::string(128, 'k'));
        QVERIFY(big->streamKey.size() > 200);
        stopStream(*big);
    }

    void portOutsideTheTableIsGivenBack() {
        // kPortTableSize is one past the last port the table holds, so the header gives that port
        // straight back and calls nothing else.
        FakePlayer::nextPort = kPortTableSize;
        auto s = stream();
        header(*s);
        QCOMPARE(s->port.load(), -1);
        QCOMPARE(FakePlayer::log, (std::vector<std::string>{"GetPort", "FreePort"}));
    }

    // Live data the player refuses is dropped; recorded data is offered again until the stream stops.
    void refusedInput_data() {
        QTest::addColumn<bool>("playback");
        QTest::newRow("live") << false;
        QTest::newRow("playback") << true;
    }
    void refusedInput() {
        QFETCH(bool, playback);
        auto s = stream(playback);
        header(*s);
        // Refusal starts only after the header, so the port is already open.
        FakePlayer::inputOk = false;
        std::uint8_t block[16] = {};
        onStreamData(0, HIK_DATA_STREAM, block, 0, s.get());  // empty blocks are ignored
        QCOMPARE(FakePlayer::inputs.load(), 0);
        // The onStreamData call below may keep retrying recorded data; this thread sets stopping
        // after 80 ms so that the call returns.
        std::thread stopper([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(80));
            s->stopping.store(true);
        });
        onStreamData(0, HIK_DATA_STREAM, block, sizeof block, s.get());
        stopper.join();
        // Playback keeps offering the block until stopping is set, so it counts more than 3
        // attempts in 80 ms; live tries once and drops the block.
        if (playback)
            QVERIFY(FakePlayer::inputs.load() > 3);
        else
            QCOMPARE(FakePlayer::inputs.load(), 1);
        stopStream(*s);
    }

    void decodedPicturesReachTheTexture() {
        auto s = stream();
        // There is no picture yet, so the texture has nothing to give.
        QVERIFY(!textures_.withPixels(s->textureId, 0, 0, [](const engine::PixelBuffer&) {}));
        header(*s);
        std::atomic<int> marks{0};
        // Counts each time the texture is told that a new picture arrived.
        textures_.setFrameListener(s->textureId, [&] { ++marks; });
        // Luma 235 with neutral chroma converts to white.
        Yv12 white(704, 576, 235);
        // Pictures the texture never sees.
        decode(-1, white, frameInfo(704, 576));
        decode(kPortTableSize, white, frameInfo(704, 576));
        decode(4, white, frameInfo(704, 576));                                   // port without a stream
        decode(3, white, frameInfo(704, 576, 0, 1));                             // not YV12
        decode(3, white, frameInfo(0, 576));                                     // no width
        decode(3, white, frameInfo(704, 576), int(white.bytes.size()) - 1);    // one byte short
        QCOMPARE(marks.load(), 0);
        QVERIFY(!textures_.withPixels(s->textureId, 0, 0, [](const engine::PixelBuffer&) {}));

        decode(3, white, frameInfo(704, 576));
        QCOMPARE(marks.load(), 1);
        bool seen = false;
        textures_.withPixels(s->textureId, 0, 0, [&](const engine::PixelBuffer& b) {
            QCOMPARE(b.width, std::size_t(704));
            QCOMPARE(b.height, std::size_t(576));
            // Red and alpha of the first pixel and blue of the last pixel, at index
            // (704*576-1)*4+2, must all be 255, so the picture was converted from its first row to
            // its last.
            seen = b.rgba[0] == 255 && b.rgba[3] == 255 && b.rgba[(704 * 576 - 1) * 4 + 2] == 255;
        });
        QVERIFY(seen);
        stopStream(*s);
    }

    // The picture handed to the engine stays whole while newer ones are decoded.
    void heldPictureIsNotOverwritten() {
        auto s = stream();
        header(*s);
        Yv12 black(320, 240, 16), white(320, 240, 235);
        decode(3, black, frameInfo(320, 240));
        // A copy taken as the engine would take it, before more decoding.
        const engine::PixelBuffer held = s->copyPixelBuffer();
        // White, black, white in turn; the held copy must still show black red at its first and
        // last pixel.
        for (int i = 0; i < 3; ++i) decode(3, i % 2 ? black : white, frameInfo(320, 240));
        QCOMPARE(int(held.rgba[0]), 0);
        QCOMPARE(int(held.rgba[320 * 240 * 4 - 4]), 0);
        // The next copy is the newest picture.
        QCOMPARE(int(s->copyPixelBuffer().rgba[0]), 255);
        stopStream(*s);
    }

    void convertsBt601LimitedRange_data() {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("u");
        QTest::addColumn<int>("v");
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("g");
        QTest::addColumn<int>("b");
        QTest::newRow("black") << 16 << 128 << 128 << 0 << 0 << 0;
        QTest::newRow("white") << 235 << 128 << 128 << 255 << 255 << 255;
        QTest::newRow("red, blue clamps") << 81 << 90 << 240 << 255 << 0 << 0;
        QTest::newRow("green") << 145 << 54 << 34 << 0 << 255 << 1;
        QTest::newRow("blue") << 41 << 240 << 110 << 0 << 0 << 255;
        QTest::newRow("below black") << 0 << 128 << 128 << 0 << 0 << 0;
        // Mid grey shows the rounding: R = (298*126 + 409*128 - 56992) >> 8 = 32908 >> 8 = 128.
        // Below black gives (0 + 52352 - 56992) >> 8, which is negative and clamps to 0.
        QTest::newRow("mid grey") << 126 << 128 << 128 << 128 << 128 << 128;
    }
    void convertsBt601LimitedRange() {
        QFETCH(int, y);
        QFETCH(int, u);
        QFETCH(int, v);
        QFETCH(int, r);
        QFETCH(int, g);
        QFETCH(int, b);
        // Wide enough for both the eight-at-a-time and the one-at-a-time paths.
        Yv12 p(18, 2, std::uint8_t(y), std::uint8_t(u), std::uint8_t(v));
        std::vector<std::uint8_t> out;
        std::size_t ow = 0, oh = 0;
        // Scale 1 keeps full size; ow and oh come back as the output size, here 18 by 2.
        convertYv12ToRgba(p.bytes.data(), 18, 2, 1, out, ow, oh);
        QCOMPARE(out.size(), std::size_t(18 * 2 * 4));
        for (std::size_t i = 0; i < out.size(); i += 4) {
            QCOMPARE(int(out[i]), r);
            QCOMPARE(int(out[i + 1]), g);
            QCOMPARE(int(out[i + 2]), b);
            QCOMPARE(int(out[i + 3]), 255);
        }
    }

    // Every pixel of a noisy picture, at both sizes, against the formula.
    void matchesTheFormulaOnEveryPixel() {
        // Width 50 leaves two pixels after the groups of eight in each row.
        const int w = 50, h = 6;
        Yv12 p(w, h);
        std::uint32_t seed = 12345;
        // A fixed linear congruential sequence fills luma and chroma alike, the same on every run.
        for (auto& byte : p.bytes) byte = std::uint8_t((seed = seed * 1103515245 + 12345) >> 16);
        for (int scale : {1, 2}) {
            std::vector<std::uint8_t> out;
            std::size_t ow = 0, oh = 0;
            convertYv12ToRgba(p.bytes.data(), w, h, scale, out, ow, oh);
            for (int i = 0; i < int(oh); ++i)
                for (int j = 0; j < int(ow); ++j) {
                    // Output pixel (j, i) reads luma at (scale*j, scale*i) and chroma at half
                    // that. At scale 2, j = 3 reads luma column 6 and chroma column 3.
                    const int Y = p.Y(scale * j, scale * i);
                    const int U = p.U(scale * j / 2, scale * i / 2), V = p.V(scale * j / 2, scale * i / 2);
                    auto c = [](int x) { return std::clamp(x, 0, 255); };
                    const std::uint8_t* px = &out[(std::size_t(i) * ow + j) * 4];
                    // Integer BT.601 limited range with 8 fractional bits, clamped to 0..255. For
                    // Y 235 and V 128, red is (70030 + 52352 - 56992) >> 8 = 255.
                    QCOMPARE(int(px[0]), c((298 * Y + 409 * V - 56992) >> 8));
                    QCOMPARE(int(px[1]), c((298 * Y - 100 * U - 208 * V + 34784) >> 8));
                    QCOMPARE(int(px[2]), c((298 * Y + 516 * U - 70688) >> 8));
                    QCOMPARE(int(px[3]), 255);
                }
        }
    }

    void outputSize_data() {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("ow");
        QTest::addColumn<int>("oh");
        // A 1088-row picture comes out as 1080 rows, and half size halves both sides; the other
        // heights come out unchanged at scale 1.
        QTest::newRow("1920x1088") << 1920 << 1088 << 1 << 1920 << 1080;
        QTest::newRow("1920x1088 half") << 1920 << 1088 << 2 << 960 << 540;
        QTest::newRow("704x576") << 704 << 576 << 1 << 704 << 576;
        QTest::newRow("704x576 half") << 704 << 576 << 2 << 352 << 288;
        QTest::newRow("1280x720 half") << 1280 << 720 << 2 << 640 << 360;
    }
    void outputSize() {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(int, scale);
        QFETCH(int, ow);
        QFETCH(int, oh);
        Yv12 p(w, h);
        std::vector<std::uint8_t> out;
        std::size_t gotW = 0, gotH = 0;
        convertYv12ToRgba(p.bytes.data(), w, h, scale, out, gotW, gotH);
        QCOMPARE(int(gotW), ow);
        QCOMPARE(int(gotH), oh);
        QCOMPARE(out.size(), std::size_t(ow) * oh * 4);
    }

    // Each chroma sample covers 2 x 2 pixels; half size takes every second pixel as it is.
    void samplesAtFullAndHalfSize() {
        const int w = 16, h = 8;
        Yv12 p(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) p.Y(x, y) = std::uint8_t(20 + 13 * x + 7 * y);
        for (int cy = 0; cy < h / 2; ++cy)
            for (int cx = 0; cx < w / 2; ++cx) {
                p.U(cx, cy) = std::uint8_t(60 + 17 * cx + 5 * cy);
                p.V(cx, cy) = std::uint8_t(200 - 11 * cx - 9 * cy);
            }
        // The same source is converted at scale 1 and at scale 2.
        std::vector<std::uint8_t> full, half;
        std::size_t fw, fh, hw, hh;
        convertYv12ToRgba(p.bytes.data(), w, h, 1, full, fw, fh);
        convertYv12ToRgba(p.bytes.data(), w, h, 2, half, hw, hh);
        QCOMPARE(hw, std::size_t(w / 2));
        for (int i = 0; i < h / 2; ++i)
            for (int j = 0; j < w / 2; ++j)
                QVERIFY(std::equal(half.begin() + (i * hw + j) * 4, half.begin() + (i * hw + j) * 4 + 4,
                                   full.begin() + (2 * i * fw + 2 * j) * 4));
        // Same luma, same chroma sample: same colour; the next chroma sample differs.
        Yv12 flat = p;
        // Flat luma 120 leaves only chroma to tell pixels apart.
        std::fill(flat.bytes.begin(), flat.bytes.begin() + w * h, 120);
        convertYv12ToRgba(flat.bytes.data(), w, h, 1, full, fw, fh);
        auto px = [&](int x, int y) { return std::vector<std::uint8_t>(full.begin() + (y * w + x) * 4, full.begin() + (y * w + x) * 4 + 4); };
        // (2,2) and (3,3) share chroma sample (1,1); (4,3) reads sample (2,1), and (3,4) reads
        // (1,2).
        QCOMPARE(px(2, 2), px(3, 3));
        QVERIFY(px(3, 3) != px(4, 3));
        QVERIFY(px(3, 3) != px(3, 4));
    }

    void nv12Layout_data() {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("H");
        // H is the clip frame height. In each row it is the next multiple of 16 at or above h, so
        // 360 becomes 368 and the others stay.
        QTest::newRow("1920x1088") << 1920 << 1088 << 1088;
        QTest::newRow("640x360") << 640 << 360 << 368;
        QTest::newRow("1280x720") << 1280 << 720 << 720;
        QTest::newRow("704x576") << 704 << 576 << 576;
    }
    void nv12Layout() {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(int, H);
        Yv12 p(w, h);
        // Column 0 of each luma row holds its row number mod 251, so every row can be told apart.
        for (int y = 0; y < h; ++y) p.Y(0, y) = std::uint8_t(y % 251);
        for (int cy = 0; cy < h / 2; ++cy) {
            // Column 0 of each chroma row is labelled too, with U and V labelled differently.
            p.U(0, cy) = std::uint8_t(cy % 200);
            p.V(0, cy) = std::uint8_t(255 - cy % 200);
        }
        QCOMPARE(media::clipFrameHeight(h), H);
        std::vector<std::uint8_t> out;
        convertYv12ToNv12(p.bytes.data(), w, h, out);
        // NV12 output uses the padded height: H luma rows, then H/2 interleaved chroma rows, each
        // w bytes wide.
        QCOMPARE(out.size(), std::size_t(H) * w * 3 / 2);
        const int hv = visibleHeight(h);
        // Rows up to hv - 1 are copied, and every row from hv to H - 1 repeats row hv - 1. If hv
        // is 360 for 640x360, rows 360 to 367 all read 359.
        for (int y = 0; y < H; ++y) QCOMPARE(int(out[std::size_t(y) * w]), std::min(y, hv - 1) % 251);
        // The chroma plane starts after H luma rows, not h.
        const std::uint8_t* uv = out.data() + std::size_t(H) * w;
        for (int i = 0; i < H / 2; ++i) {
            // Chroma rows past the visible half-height repeat the last visible one in the same
            // way.
            const int r = std::min(i, hv / 2 - 1);
            QCOMPARE(int(uv[std::size_t(i) * w]), r % 200);        // U first
            QCOMPARE(int(uv[std::size_t(i) * w + 1]), 255 - r % 200);  // then V
        }
    }

    void exportProgressFollowsStamps() {
        Clip clip;
        // 30000 ms of stamps complete the clip.
        auto s = exportStream(clip, 30000);
        Yv12 p(640, 360);
        // Writes one frame with the given stamp and returns the progress percentage that
        // writeExportFrame reports.
        auto at = [&](int stamp) { return writeExportFrame(*s, p.bytes.data(), 640, 360, frameInfo(640, 360, stamp)); };
        // The first frame opens the clip and becomes time 0; its stamp, 10000, is where the 30000
        // ms start.
        QCOMPARE(at(10000), 0);
        QVERIFY(clip.opened);
        QCOMPARE(clip.width, 640);
        // The height is clipFrameHeight(360) = 368, the padded height.
        QCOMPARE(clip.height, 368);
        QCOMPARE(clip.fps, 25);
        QCOMPARE(clip.bitRate, std::int64_t(294400));
        // 15000 of 30000 ms have elapsed: 50.
        QCOMPARE(at(25000), 50);
        QCOMPARE(at(9000), 50);  // stamped before the first: not written
        // 29999 of 30000 ms gives 99, rounded down.
        QCOMPARE(at(39999), 99);
        QVERIFY(!clip.finished);
        // Reaching 30000 ms finishes the clip; this frame itself is not written, as times shows.
        QCOMPARE(at(40000), 100);
        QVERIFY(clip.finished);
        QCOMPARE(at(41000), 100);
        // Times are offsets from the first stamp in 100 ns units: 15000 ms is 150000000 and 29999
        // ms is 299990000.
        QCOMPARE(clip.times, (std::vector<std::int64_t>{0, 150000000, 299990000}));
        QCOMPARE(s->progress.load(), 100);
    }

    // The clip's rate is the player's when it lies between 1 and 60, else 15.
    void exportFrameRate_data() {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("fps");
        QTest::newRow("25") << 25 << 25;
        QTest::newRow("60") << 60 << 60;
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("0") << 0 << 15;
        QTest::newRow("61") << 61 << 15;
    }
    void exportFrameRate() {
        QFETCH(int, rate);
        QFETCH(int, fps);
        Clip clip;
        // One frame at stamp 0 is enough to open the clip and fix its rate.
        auto s = exportStream(clip, 1000);
        Yv12 p(704, 576);
        writeExportFrame(*s, p.bytes.data(), 704, 576, frameInfo(704, 576, 0, HIK_FRAME_YV12, rate));
        QCOMPARE(clip.fps, fps);
        QCOMPARE(clip.times.size(), std::size_t(1));
    }

    // How an export ends: finished, or failed at any step; after that pictures change nothing.
    void exportEnds_data() {
        QTest::addColumn<qint64>("durationMs");
        QTest::addColumn<bool>("openOk");
        QTest::addColumn<bool>("writeOk");
        QTest::addColumn<bool>("finishOk");
        QTest::addColumn<int>("progress");
        QTest::addColumn<int>("written");
        // With no positive duration, the first frame finishes the clip at once and nothing is
        // written. -1 is the progress of a failed export.
        QTest::newRow("seconds 0") << qint64(0) << true << true << true << 100 << 0;
        QTest::newRow("seconds missing") << qint64(-1000) << true << true << true << 100 << 0;
        QTest::newRow("finishing fails") << qint64(0) << true << true << false << -1 << 0;
        QTest::newRow("open fails") << qint64(5000) << false << true << true << -1 << 0;
        // A failed write still records its frame once; after that, nothing more reaches the
        // writer.
        QTest::newRow("write fails") << qint64(5000) << true << false << true << -1 << 1;
    }
    void exportEnds() {
        QFETCH(qint64, durationMs);
        QFETCH(bool, openOk);
        QFETCH(bool, writeOk);
        QFETCH(bool, finishOk);
        QFETCH(int, progress);
        QFETCH(int, written);
        Clip clip;
        clip.openOk = openOk;
        clip.writeOk = writeOk;
        clip.finishOk = finishOk;
        auto s = exportStream(clip, durationMs);
        Yv12 p(640, 360);
        // Stamps 100, 140 and 180 fall inside 5000 ms. 100000 lies past it and would finish a 5000
        // ms export that is still running.
        for (int stamp : {100, 140, 180, 100000})
            writeExportFrame(*s, p.bytes.data(), 640, 360, frameInfo(640, 360, stamp));
        QCOMPARE(s->progress.load(), progress);
        QCOMPARE(int(clip.times.size()), written);
        // open() is reached in every row, even when nothing is written.
        QVERIFY(clip.opened);
    }
};

QTEST_GUILESS_MAIN(BridgeFramesTest)
#include "test_frames.moc"
