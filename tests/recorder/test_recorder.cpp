// The recorder stand-in on its own: what its simulated recorders accept and
// send, how its player paces and refuses data, and that a stop really stops.
#include <QFile>
#include <QTest>
#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "recorder/civil_time.h"
#include "recorder/picture_stamp.h"
#include "recorder/recorder_control.h"

using nlohmann::json;
using namespace recorder;

// Both sides are converted to json before comparing, so an int literal and a parsed json node
// compare by value; on a mismatch the failure message shows both dumps.
#define JCOMPARE(actual, expected) \
    QVERIFY2(json(actual) == json(expected), (json(actual).dump() + " != " + json(expected).dump()).c_str())

namespace {

// Current Unix seconds moved seven hours ahead, so fromSeconds of it gives the wall clock at that
// offset; the tests compare recorder timestamps against it within two seconds.
std::int64_t wibNow() { return static_cast<std::int64_t>(std::time(nullptr)) + 7 * 3600; }

// Splits seconds into civil fields with fromSeconds and narrows each to HikTime's unsigned fields
// in year-to-second order; playback conditions are built from it.
HikTime hikTime(std::int64_t s) {
    const CivilTime t = fromSeconds(s);
    return HikTime{std::uint32_t(t.year),  std::uint32_t(t.month),  std::uint32_t(t.day),
                   std::uint32_t(t.hour), std::uint32_t(t.minute), std::uint32_t(t.second)};
}

json recorderConfig(json channel) {
    return {{"recorders",
             json::array({{{"ip", "10.1.1.1"},
                           {"port", 8000},
                           {"lockAfterFailures", 3},
                           {"users", json::array({{{"user", "admin"}, {"password", "pw"}}})},
                           {"channels", json::array({channel})}}})}};
}

// Returns the user handle, negative on failure, with the reason then readable through lastError on
// the same thread.
std::int32_t login(const char* password = "pw", const char* user = "admin") {
    HikLoginInfo info{};
    std::strcpy(info.deviceAddress, "10.1.1.1");
    info.port = 8000;
    std::strcpy(info.userName, user);
    std::strcpy(info.password, password);
    HikDeviceInfo device;
    return NET_DVR_Login_V40(&info, &device);
}

// Starts at -1 so an unwritten value would show; NET_DVR_GetErrorMsg fills it with the calling
// thread's last error, which errorsArePerThread relies on.
std::int32_t lastError() {
    std::int32_t n = -1;
    NET_DVR_GetErrorMsg(&n);
    return n;
}

// A stream as a viewer takes it: its data into a player port, its pictures read back.
struct Viewer {
    // Written on the recorder's callback thread and read by the test thread, hence atomic; stays
    // -1 until the header block has opened a player port.
    std::atomic<std::int32_t> port{-1};  // set on the recorder's thread
    std::mutex m;
    std::vector<PictureStamp> pictures;
    // Callbacks that arrive after the test raised dataStopped or playerStopped;
    // stopsJoinTheirThreads expects both to stay zero.
    std::atomic<int> dataAfterStop{0}, picturesAfterStop{0};
    std::atomic<bool> dataStopped{false}, playerStopped{false};
    // Open mode handed to the player when the header arrives; openPlayback switches it to file
    // mode, live views keep real time.
    std::uint32_t mode = HIK_STREAM_REALTIME;

    // The header block opens a player port in the chosen mode, hooks onPicture and starts
    // decoding; the port is published last, so a reader seeing port >= 0 finds it already playing.
    // Every later block is pushed in, retried every 2 ms while the player refuses it, until
    // dataStopped is set, which keeps a stop from blocking forever on a full player.
    static void HIK_CALL onData(std::int32_t, std::uint32_t type, std::uint8_t* bytes, std::uint32_t n, void* user) {
        auto* v = static_cast<Viewer*>(user);
        // Counted first, so even a header that arrives after the stop shows up.
        if (v->dataStopped) ++v->dataAfterStop;
        if (type == HIK_DATA_HEADER) {
            std::int32_t port = -1;
            PlayM4_GetPort(&port);
            PlayM4_SetStreamOpenMode(port, v->mode);
            PlayM4_OpenStream(port, bytes, n, 0x200000);
            PlayM4_SetDecCallBackMend(port, onPicture, v);
            PlayM4_Play(port, nullptr);
            v->port = port;
            return;
        }
        while (!PlayM4_InputData(v->port, bytes, n) && !v->dataStopped) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Reads the stamp from the luma plane of a width by height picture; pictures without a
    // readable stamp are dropped, the rest appended under the lock that seen() also takes.
    static void HIK_CALL onPicture(std::int32_t, char* bytes, std::int32_t, HikFrameInfo* info, void* user,
                                   std::int32_t) {
        auto* v = static_cast<Viewer*>(user);
        if (v->playerStopped) ++v->picturesAfterStop;
        auto s = readStampLuma(reinterpret_cast<std::uint8_t*>(bytes), std::size_t(info->width), std::size_t(info->height));
        if (!s) return;
        std::lock_guard lock(v->m);
        v->pictures.push_back(*s);
    }
    // Returns a copy under the lock so callers can iterate while callbacks keep appending.
    std::vector<PictureStamp> seen() {
        std::lock_guard lock(m);
        return pictures;
    }
    // Polls every 2 ms until at least n stamped pictures arrived; false once ms milliseconds (3 s
    // by default) have passed.
    bool waitFor(std::size_t n, int ms = 3000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (seen().size() < n)
            if (std::chrono::steady_clock::now() > end) return false;
            else std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return true;
    }
    // playerStopped is raised only after PlayM4_Stop returns, so any picture counted after it came
    // after the stop had returned; only then are the stream closed and the port freed.
    void stopPlayer() {
        PlayM4_Stop(port);
        playerStopped = true;
        PlayM4_CloseStream(port);
        PlayM4_FreePort(port);
    }
};

// Asks channel 1 for the span from..to; a negative handle is returned before anything is
// registered. File mode is set before the data callback is registered and playback started, so the
// header opens the player in that mode.
std::int32_t openPlayback(std::int32_t user, std::int64_t from, std::int64_t to, Viewer& v) {
    HikPlaybackCond cond{};
    cond.size = sizeof cond;
    cond.channel = 1;
    cond.start = hikTime(from);
    cond.end = hikTime(to);
    const std::int32_t h = NET_DVR_PlayBackByTime_V40(user, &cond);
    if (h < 0) return h;
    v.mode = HIK_STREAM_FILE;
    NET_DVR_SetPlayDataCallBack_V40(h, Viewer::onData, &v);
    NET_DVR_PlayBackControl_V40(h, HIK_PLAY_START, nullptr, 0, nullptr, nullptr);
    return h;
}

}  // namespace

// Every test starts from a fresh NET_DVR_Init and init's channel (100 pictures a second, 320x240);
// cleanup demands zero simulator threads after NET_DVR_Cleanup, so a test that leaves a stream
// running fails there.
class RecorderTest : public QObject {
    Q_OBJECT

    void configure(const json& c) {
        // The failure message is the simulator's own configuration error; the log is cleared so
        // log checks see only calls made after this configuration.
        QVERIFY2(HikSim_Configure(c.dump().c_str()), HikSim_ConfigError());
        HikSim_ClearLog();
    }

private slots:
    void init() {
        NET_DVR_Init();
        configure(recorderConfig({{"channel", 1}, {"fps", 100}, {"main", {{"width", 320}, {"height", 240}}}}));
    }
    void cleanup() {
        NET_DVR_Cleanup();
        JCOMPARE(json::parse(HikSim_Stats())["threads"], 0);
    }

    void badConfigurationIsRefusedAndTheOldOneStays() {
        // A wrongly typed field, text that is not JSON and an impossible calendar date in a
        // recorded range are each refused; login with init's credentials then still works, showing
        // the earlier configuration stayed in force.
        QVERIFY(!HikSim_Configure("{\"recorders\": [{\"port\": \"x\"}]}"));
        QVERIFY(QByteArray(HikSim_ConfigError()).contains("\"port\" must be an integer"));
        QVERIFY(!HikSim_Configure("not json"));
        QVERIFY(!HikSim_Configure(recorderConfig({{"recorded", json::array({json::array({"2025-02-30 00:00:00", "x"})})}})
                                      .dump()
                                      .c_str()));
        QVERIFY(login() >= 0);
    }

    void demoConfigurationLoads() {
        QFile demo(RECORDER_DEMO);
        QVERIFY(demo.open(QIODevice::ReadOnly));
        QVERIFY2(HikSim_Configure(demo.readAll().constData()), HikSim_ConfigError());
    }

    // Wrong passwords in a row lock the user; the right one no longer helps.
    void repeatedWrongPasswordsLockTheUser() {
        // Three wrong passwords match lockAfterFailures in recorderConfig; each reports a password
        // error, not yet a lock.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(login("no"), -1);
            QCOMPARE(lastError(), HIK_ERR_PASSWORD);
        }
        // The right password is now refused with the locked error.
        QCOMPARE(login(), -1);
        QCOMPARE(lastError(), HIK_ERR_USER_LOCKED);
        // An unknown user name still gets a password error, so the lock is on admin only.
        QCOMPARE(login("pw", "other"), -1);
        QCOMPARE(lastError(), HIK_ERR_PASSWORD);
    }

    // The last error belongs to the thread that failed.
    void errorsArePerThread() {
        // This thread's failure sets its own error; the other thread's successful login reads 0,
        // and this thread still reads the password error afterwards.
        QCOMPARE(login("no", "x"), -1);
        std::int32_t user = -1, other = -1;
        std::thread([&] {
            user = login();
            other = lastError();
        }).join();
        QVERIFY(user >= 0);
        QCOMPARE(other, 0);
        QCOMPARE(lastError(), HIK_ERR_PASSWORD);
    }

    void callsAfterCleanupAreMarked() {
        NET_DVR_Cleanup();
        // After cleanup login fails with code 3, and the simulator's log entry for that call is
        // flagged afterCleanup; the loop keeps the last matching entry.
        QCOMPARE(login(), -1);
        QCOMPARE(lastError(), 3);
        json login;
        for (const json& e : json::parse(HikSim_Log()))
            if (e["fn"] == "NET_DVR_Login_V40") login = e;
        JCOMPARE(login["afterCleanup"], true);
        // Initialised again so the cleanup slot's NET_DVR_Cleanup runs against an initialised
        // library.
        NET_DVR_Init();
    }

    // Recorded playback runs through the recorded ranges only, and ends with the asked end.
    void playbackSkipsGapsAndEnds() {
        // Two hours back so the recorded ranges lie wholly in the past; a span in the future is
        // refused, as noRecordingInTheRangeFails shows.
        const std::int64_t base = wibNow() - 7200;
        auto civil = [&](std::int64_t s) { return formatCivil(fromSeconds(base + s)); };
        // Two one-second recordings, at base..base+1 and base+60..base+61, with a 59-second gap
        // between them.
        configure(recorderConfig({{"channel", 1}, {"fps", 100}, {"main", {{"width", 320}, {"height", 240}}},
                                  {"recorded", json::array({json::array({civil(0), civil(1)}),
                                                            json::array({civil(60), civil(61)})})}}));
        const std::int32_t user = login();
        Viewer v;
        const std::int32_t h = openPlayback(user, base, base + 60 + 1, v);
        QVERIFY(h >= 0);
        // Four fast steps on the playback and four on the player only speed the run; the checks
        // below use indices and stamps, not timing.
        for (int i = 0; i < 4; ++i) NET_DVR_PlayBackControl_V40(h, HIK_PLAY_FAST, nullptr, 0, nullptr, nullptr);
        QTRY_VERIFY(v.port >= 0);
        for (int i = 0; i < 4; ++i) PlayM4_Fast(v.port);
        QVERIFY(v.waitFor(200));
        // The extra 100 ms gives any picture past the asked end time to arrive and break the count
        // of 200.
        QTest::qWait(100);
        const auto seen = v.seen();
        QCOMPARE(int(seen.size()), 200);  // one second of each range at 100 a second, then nothing
        for (std::size_t i = 0; i < seen.size(); ++i) {
            const std::int64_t t = toSeconds(seen[i].time) - base;
            QCOMPARE(seen[i].index, std::uint32_t(i));
            // Indices run on across the gap; e.g. i = 137 is second 60 with millisecond 370, i =
            // 42 is second 0 with millisecond 420.
            QCOMPARE(t, i < 100 ? 0 : 60);
            QCOMPARE(seen[i].millisecond, int(i % 100) * 10);
        }
        NET_DVR_StopPlayBack(h);
        v.dataStopped = true;
        v.stopPlayer();
    }

    void noRecordingInTheRangeFails() {
        const std::int64_t base = wibNow() - 7200;
        configure(recorderConfig({{"channel", 1},
                                  {"recorded", json::array({json::array({formatCivil(fromSeconds(base)),
                                                                         formatCivil(fromSeconds(base + 10))})})}}));
        auto open = [](std::int64_t from, std::int64_t to) {
            HikPlaybackCond cond{};
            cond.size = sizeof cond;
            cond.channel = 1;
            cond.start = hikTime(from);
            cond.end = hikTime(to);
            return NET_DVR_PlayBackByTime_V40(login(), &cond);
        };
        // A span wholly after the ten recorded seconds fails with error 11; each open logs in
        // afresh.
        QCOMPARE(open(base + 20, base + 30), -1);
        QCOMPARE(lastError(), 11);
        // A span that starts before the recording and overlaps its first five seconds opens.
        const std::int32_t h = open(base - 30, base + 5);
        QVERIFY(h >= 0);
        QVERIFY(NET_DVR_StopPlayBack(h));
        // And nothing from the future.
        configure(recorderConfig({{"channel", 1}}));
        QCOMPARE(open(wibNow() + 60, wibNow() + 120), -1);
    }

    // A live view shows the recorder's clock; its key decides whether pictures decode.
    void liveViewCarriesTheClock() {
        const std::int32_t user = login();
        HikPreviewInfo preview{};
        preview.channel = 1;
        Viewer v;
        const std::int32_t h = NET_DVR_RealPlay_V40(user, &preview, Viewer::onData, &v);
        QVERIFY(h >= 0);
        // Five pictures are enough to read a stamp: it names channel 1 and a time within 2 s of
        // the shifted clock, and the player's own decoded time agrees.
        QVERIFY(v.waitFor(5));
        const auto s = v.seen().back();
        QCOMPARE(s.channel, 1);
        QVERIFY(std::abs(toSeconds(s.time) - wibNow()) <= 2);
        HikPlayTime t{};
        QVERIFY(PlayM4_GetSystemTime(v.port, &t));
        QVERIFY(std::abs(toSeconds(CivilTime{int(t.year), int(t.month), int(t.day), int(t.hour), int(t.minute),
                                             int(t.second)}) - wibNow()) <= 2);
        NET_DVR_StopRealPlay(h);
        v.dataStopped = true;
        v.stopPlayer();
        // Once the port is freed the player has no time to report.
        QVERIFY(!PlayM4_GetSystemTime(v.port, &t));
    }

    // After a stop has returned, neither library calls back again.
    void stopsJoinTheirThreads() {
        // 1000 pictures a second keeps callbacks dense, so one slipping past a stop that didn't
        // join its thread is likely to be counted.
        configure(recorderConfig({{"channel", 1}, {"fps", 1000}, {"main", {{"width", 320}, {"height", 240}}}}));
        const std::int32_t user = login();
        for (int round = 0; round < 10; ++round) {
            HikPreviewInfo preview{};
            preview.channel = 1;
            Viewer v;
            const std::int32_t h = NET_DVR_RealPlay_V40(user, &preview, Viewer::onData, &v);
            // Round r waits for r + 1 pictures, so each round runs slightly longer before
            // stopping.
            QVERIFY(v.waitFor(std::size_t(1 + round)));
            QVERIFY(NET_DVR_StopRealPlay(h));
            v.dataStopped = true;
            v.stopPlayer();
            // The 5 ms pause gives any stray callback time to land before the counters are read.
            QTest::qWait(5);
            QCOMPARE(v.dataAfterStop.load(), 0);
            QCOMPARE(v.picturesAfterStop.load(), 0);
        }
        // After ten start and stop rounds no simulator thread is left even before cleanup.
        JCOMPARE(json::parse(HikSim_Stats())["threads"], 0);
    }

    void fullPlayerRefusesInput() {
        std::int32_t port = -1;
        // A port taken directly from the player, not through a header callback.
        QVERIFY(PlayM4_GetPort(&port));
        // A header as the stand-in's recorders send it comes from a live view; take one.
        const std::int32_t user = login();
        HikPreviewInfo preview{};
        preview.channel = 1;
        struct Grab {
            std::mutex m;
            std::vector<std::vector<std::uint8_t>> blocks;
        } grab;
        const std::int32_t h = NET_DVR_RealPlay_V40(
            user, &preview,
            [](std::int32_t, std::uint32_t, std::uint8_t* b, std::uint32_t n, void* u) {
                auto* g = static_cast<Grab*>(u);
                std::lock_guard lock(g->m);
                g->blocks.emplace_back(b, b + n);
            },
            &grab);
        // Block 0 is the header; at least six are collected but only four are fed below.
        QTRY_VERIFY([&] { std::lock_guard lock(grab.m); return grab.blocks.size() >= 6; }());
        // The live view is stopped before feeding so the grabbed blocks no longer change.
        NET_DVR_StopRealPlay(h);
        // A two-block buffer, not playing: the third block is refused.
        QVERIFY(PlayM4_OpenStream(port, grab.blocks[0].data(), std::uint32_t(grab.blocks[0].size()), 2 * 65536));
        QVERIFY(PlayM4_InputData(port, grab.blocks[1].data(), std::uint32_t(grab.blocks[1].size())));
        QVERIFY(PlayM4_InputData(port, grab.blocks[2].data(), std::uint32_t(grab.blocks[2].size())));
        QVERIFY(!PlayM4_InputData(port, grab.blocks[3].data(), std::uint32_t(grab.blocks[3].size())));
        HikPlayTime t{};
        QVERIFY(!PlayM4_GetSystemTime(port, &t));  // nothing decoded yet
        // A freed port refuses input, even the block it refused while full.
        QVERIFY(PlayM4_FreePort(port));
        QVERIFY(!PlayM4_InputData(port, grab.blocks[3].data(), std::uint32_t(grab.blocks[3].size())));
    }
};

// Runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(RecorderTest)
#include "test_recorder.moc"
