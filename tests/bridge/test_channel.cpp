// The video bridge driven over "quorvelle/hik" as the application drives it,
// against the recorder stand-in: replies, what reached the vendor's functions,
// and what the textures show.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <ctime>
#include <set>

#include "bridge_fixture.h"

using namespace fixture;
using recorder::CivilTime;

// Compares a logged JSON value with what it should be.
#define JCOMPARE(actual, expected)                                                                          \
    QVERIFY2(json(actual) == json(expected), (json(actual).dump() + " != " + json(expected).dump()).c_str())

namespace {

// Current UTC seconds shifted by seven hours: the recorder clock these tests expect pictures and
// recordings to carry.
std::int64_t wibNowSeconds() { return static_cast<std::int64_t>(std::time(nullptr)) + 7 * 3600; }

// Turns a second count into the six-number list the bridge takes for "start" and "end": year,
// month, day, hour, minute, second.
json timeList(std::int64_t wibSeconds) {
    const CivilTime t = recorder::fromSeconds(wibSeconds);
    return json::array({t.year, t.month, t.day, t.hour, t.minute, t.second});
}

// Reads a six-number time list back into seconds; anything that is not six entries gives -1, which
// none of the range checks here accept.
std::int64_t listSeconds(const engine::Value& v) {
    const auto& l = v.toList();
    if (l.size() != 6) return -1;
    return recorder::toSeconds(CivilTime{int(l[0].toInt()), int(l[1].toInt()), int(l[2].toInt()),
                                         int(l[3].toInt()), int(l[4].toInt()), int(l[5].toInt())});
}

// Builds a method argument map from a JSON object, so each test can write its arguments as JSON.
engine::Map args(const json& j) { return toValue(j).toMap(); }

// Every picture a texture shows, read on the decoding thread as it is published.
struct Watch {
    // Guards indices, which the listener fills on the decoding thread while the test thread reads
    // it.
    std::mutex m;
    // Stamp index of each published picture, in the order the listener saw them.
    std::vector<std::uint32_t> indices;
    std::atomic<bool> holding{false};

    // Replaces any listener on the texture; a picture whose stamp cannot be read is skipped, so
    // gaps in indices mean pictures that were never shown.
    void attach(Rig& rig, std::int64_t id) {
        rig.textures.setFrameListener(id, [this, &rig, id] {
            if (auto s = rig.stamp(id)) {
                std::lock_guard lock(m);
                indices.push_back(s->index);
            }
        });
    }
    // Returns a copy taken under the lock, so the caller can walk it while decoding goes on.
    std::vector<std::uint32_t> seen() {
        std::lock_guard lock(m);
        return indices;
    }
};

// Counts the playback-control calls whose logged code equals the given one; each comparison adds 1
// or 0 to the count.
int countCode(std::uint32_t code) {
    int n = 0;
    for (const json& c : calls("NET_DVR_PlayBackControl_V40")) n += c["code"] == code;
    return n;
}

}  // namespace

class BridgeChannelTest : public QObject {
    Q_OBJECT

private slots:
    // Qt runs this before every test function, so each test starts from the one-recorder setup
    // unless it configures its own.
    void init() { configure(oneRecorder()); }

    void loginRepliesAndErrors_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<bool>("errorTexts");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("good") << "admin" << "secret" << "10.0.0.5" << true << "" << "";
        QTest::newRow("wrong password") << "admin" << "nope" << "10.0.0.5" << true << "1"
                                        << "Login failed: User name or password is wrong. (1)";
        QTest::newRow("unknown user") << "guest" << "secret" << "10.0.0.5" << true << "1"
                                      << "Login failed: User name or password is wrong. (1)";
        QTest::newRow("unreachable") << "admin" << "secret" << "10.0.0.9" << true << "7"
                                     << "Login failed: Failed to connect to the device. (7)";
        QTest::newRow("locked") << "locked" << "secret" << "10.0.0.5" << true << "153"
                                << "Login failed: The user is locked. (153)";
        // Without vendor texts the message keeps its frame and code but has an empty text between
        // them, hence the two spaces.
        QTest::newRow("no vendor text") << "admin" << "nope" << "10.0.0.5" << false << "1" << "Login failed:  (1)";
    }
    // Besides the reply, checks that exactly one blocking vendor login was made with the given ip
    // and user; the password is only ever checked by its length.
    void loginRepliesAndErrors() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, ip);
        QFETCH(bool, errorTexts);
        QFETCH(QString, code);
        QFETCH(QString, message);
        json config = oneRecorder();
        config["errorTexts"] = errorTexts;
        config["recorders"][0]["users"].push_back({{"user", "locked"}, {"password", "secret"}, {"locked", true}});
        configure(config);
        Rig rig;
        const auto r = rig.call("login", args({{"ip", ip.toStdString()},
                                               {"port", 8000},
                                               {"user", user.toStdString()},
                                               {"password", password.toStdString()}}));
        if (code.isEmpty()) {
            QVERIFY(r.ok());
            // A good login answers with a non-negative user id.
            QVERIFY(r.value().isInt() && r.value().toInt() >= 0);
        } else {
            QCOMPARE(int(r.kind()), int(engine::MethodResult::Kind::Error));
            QCOMPARE(QString::fromStdString(r.errorCode()), code);
            QCOMPARE(QString::fromStdString(r.errorMessage()), message);
        }
        const auto logins = calls("NET_DVR_Login_V40");
        QCOMPARE(logins.size(), std::size_t(1));
        JCOMPARE(logins[0]["ip"], ip.toStdString());
        JCOMPARE(logins[0]["user"], user.toStdString());
        JCOMPARE(logins[0]["passwordLength"], password.size());
        JCOMPARE(logins[0]["async"], 0);
    }

    // Over-long fields are cut before the vendor call: 200 ip characters become 128, 100-character
    // user and password become 63 each, and port 70000 keeps its low 16 bits, 70000 & 0xFFFF =
    // 4464.
    void loginCutsLongFields() {
        Rig rig;
        rig.call("login", args({{"ip", std::string(200, '1')},
                                {"port", 70000},
                                {"user", std::string(100, 'u')},
                                {"password", std::string(100, 'p')}}));
        const auto login = calls("NET_DVR_Login_V40").at(0);
        JCOMPARE(login["ip"].get<std::string>().size(), std::size_t(128));
        JCOMPARE(login["user"].get<std::string>().size(), std::size_t(63));
        JCOMPARE(login["passwordLength"], 63);
        JCOMPARE(login["port"], 70000 & 0xFFFF);
    }

    // Missing and mistyped arguments take their defaults; no call fails other than as the vendor says.
    void argumentsTakeDefaults_data() {
        // Method name to call on the channel.
        QTest::addColumn<QString>("method");
        // Arguments as JSON; the string "$user" in userId is replaced by the id of a real login.
        QTest::addColumn<QString>("argsJson");
        QTest::addColumn<QString>("replyJson");  // {"ok": value} / {"code": .., "message": ..} / "notImplemented"
        QTest::addColumn<QString>("loggedJson");  // the vendor call it made (subset), or null

        // With no arguments at all, login still reaches the vendor, with empty ip and user, port
        // 65535 and no password; the vendor's failure (code 7) is the only failure.
        QTest::newRow("login, none") << "login" << "{}" << R"j({"code":"7"})j"
                                     << R"j({"fn":"NET_DVR_Login_V40","ip":"","port":65535,"user":"","passwordLength":0})j";
        // Wrongly typed values are treated as missing, giving the same logged call as the row
        // above.
        QTest::newRow("login, mistyped")
            << "login" << R"j({"ip":5,"port":"8000","user":["admin"],"password":true})j" << R"j({"code":"7"})j"
            << R"j({"fn":"NET_DVR_Login_V40","ip":"","port":65535,"user":""})j";
        QTest::newRow("play, none") << "play" << "{}"
                                    << R"j({"code":"47","message":"RealPlay failed: The user id does not exist. (47)"})j"
                                    << R"j({"fn":"NET_DVR_RealPlay_V40","userId":-1,"channel":-1,"stream":4294967295,"linkMode":0,"window":false,"blocking":0})j";
        // 4295967295 is 2^32 + 999999, so the logged 999999 shows the user id cut to its low 32
        // bits.
        QTest::newRow("play, 64-bit user id") << "play" << R"j({"userId":4295967295,"channel":1,"stream":0})j"
                                              << R"j({"code":"47"})j"
                                              << R"j({"fn":"NET_DVR_RealPlay_V40","userId":999999})j";
        // A start list of five numbers is treated as missing and becomes all zeros, while the
        // well-formed end passes through.
        QTest::newRow("playback, five-number start")
            << "playback" << R"j({"userId":"$user","channel":1,"start":[2025,3,7,8,0],"end":[2025,3,7,9,0,0]})j"
            << R"j({"code":"17","message":"Playback failed: Parameter error. (17)"})j"
            << R"j({"fn":"NET_DVR_PlayBackByTime_V40","start":[0,0,0,0,0,0],"end":[2025,3,7,9,0,0],"size":168,"streamIdSize":72,"stream":0})j";
        // A floating-point 1.0 is not taken as the integer 1, so the main stream (0) is asked for;
        // a string end becomes zeros.
        QTest::newRow("playback, stream 1.0 is not the sub-stream")
            << "playback" << R"j({"userId":"$user","channel":1,"stream":1.0,"start":[2025,3,7,8,0,0],"end":"x"})j"
            << R"j({"code":"17"})j"
            << R"j({"fn":"NET_DVR_PlayBackByTime_V40","stream":0,"end":[0,0,0,0,0,0],"start":[2025,3,7,8,0,0]})j";
        // Only integer entries within range are kept: "3", 7.0 and 99999999999 each become 0 while
        // 2025, 8 and 0 survive; an empty end becomes zeros.
        QTest::newRow("playback, mistyped time entries")
            << "playback" << R"j({"channel":1,"stream":1,"start":[2025,"3",7.0,8,0,99999999999],"end":[]})j"
            << R"j({"code":"47"})j"
            << R"j({"fn":"NET_DVR_PlayBackByTime_V40","stream":1,"start":[2025,0,0,8,0,0],"end":[0,0,0,0,0,0]})j";
        QTest::newRow("export, none") << "export" << "{}"
                                      << R"j({"code":"47","message":"Export failed: The user id does not exist. (47)"})j"
                                      << R"j({"fn":"NET_DVR_PlayBackByTime_V40","userId":-1,"stream":0})j";
        // Calls that need a running stream answer null and touch no vendor function when nothing
        // matches.
        QTest::newRow("pause, none") << "pause" << "{}" << R"j({"ok":null})j" << "null";
        QTest::newRow("half, unknown id") << "half" << R"j({"textureId":77,"half":true})j" << R"j({"ok":null})j" << "null";
        QTest::newRow("time, none") << "time" << "{}" << R"j({"ok":null})j" << "null";
        QTest::newRow("fullscreen, mistyped") << "fullscreen" << R"j({"on":1})j" << R"j({"ok":null})j" << "null";
        // Export progress for an unknown id is -1.
        QTest::newRow("exportPos, unknown id") << "exportPos" << R"j({"id":5})j" << R"j({"ok":-1})j" << "null";
        QTest::newRow("exportStop, none") << "exportStop" << "{}" << R"j({"ok":null})j" << "null";
        QTest::newRow("stop, unknown id") << "stop" << R"j({"textureId":12})j" << R"j({"ok":null})j" << "null";
        QTest::newRow("logout, none") << "logout" << "{}" << R"j({"ok":null})j"
                                      << R"j({"fn":"NET_DVR_Logout","userId":-1})j";
        // Names the channel does not handle, including the empty name, are answered as not
        // implemented.
        QTest::newRow("unknown method") << "version" << "{}" << R"j("notImplemented")j" << "null";
        QTest::newRow("empty method") << "" << "{}" << R"j("notImplemented")j" << "null";
    }
    // Logs in first so "$user" rows have a real user, then clears the log so only the method under
    // test is checked.
    void argumentsTakeDefaults() {
        QFETCH(QString, method);
        QFETCH(QString, argsJson);
        QFETCH(QString, replyJson);
        QFETCH(QString, loggedJson);
        Rig rig;
        const std::int32_t user = rig.login();
        HikSim_ClearLog();
        json a = json::parse(argsJson.toStdString());
        if (a.value("userId", json()) == "$user") a["userId"] = user;
        const auto r = rig.call(method.toStdString(), args(a));
        const json want = json::parse(replyJson.toStdString());
        if (want == "notImplemented") {
            QCOMPARE(int(r.kind()), int(engine::MethodResult::Kind::NotImplemented));
        } else if (want.contains("ok")) {
            QVERIFY2(r.ok(), r.errorMessage().c_str());
            JCOMPARE(toJson(r.value()), want["ok"]);
        } else {
            QCOMPARE(int(r.kind()), int(engine::MethodResult::Kind::Error));
            QCOMPARE(r.errorCode(), want["code"].get<std::string>());
            if (want.contains("message")) QCOMPARE(r.errorMessage(), want["message"].get<std::string>());
        }
        const json logged = json::parse(loggedJson.toStdString());
        std::vector<json> made;
        // Error-text lookups are left out; they are made while building failure messages, not as
        // the call under test.
        for (const json& e : simLog())
            if (e["fn"] != "NET_DVR_GetErrorMsg") made.push_back(e);
        if (logged.is_null()) {
            QVERIFY2(made.empty(), json(made).dump().c_str());
            return;
        }
        QVERIFY(!made.empty());
        // Only the keys listed in the expected entry are compared, and only against the first
        // vendor call made.
        for (auto it = logged.begin(); it != logged.end(); ++it)
            QVERIFY2(made[0][it.key()] == it.value(), (it.key() + " in " + made[0].dump()).c_str());
        // A failed start leaves nothing behind.
        QCOMPARE(rig.hik->textureStreamCount(), std::size_t(0));
        // Texture id 1 would be the first one given out, so it being unregistered shows the failed
        // start released its texture.
        QVERIFY(!rig.textures.isRegistered(1));
    }

    // Main and sub-stream of channel 1 and the picture size each should show.
    void liveViewShowsTheChannelPicture_data() {
        QTest::addColumn<int>("stream");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("main stream") << 0 << 640 << 360;
        QTest::newRow("sub-stream") << 1 << 320 << 240;
    }
    void liveViewShowsTheChannelPicture() {
        QFETCH(int, stream);
        QFETCH(int, width);
        QFETCH(int, height);
        Rig rig;
        const std::int32_t user = rig.login();
        QVERIFY(user >= 0);
        const auto r = rig.call("play", args({{"userId", user}, {"channel", 1}, {"stream", stream}}));
        QVERIFY2(r.ok(), r.errorMessage().c_str());
        const std::int64_t id = r.value().toInt();
        QVERIFY(rig.textures.isRegistered(id));
        // Waits until a picture with a readable stamp is published and returns that stamp.
        const auto s = rig.waitStamp(id);
        QVERIFY(s);
        QCOMPARE(s->channel, 1);
        QCOMPARE(s->stream, stream);
        // A live picture carries the recorder's clock: now, in WIB.
        QVERIFY(std::abs(recorder::toSeconds(s->time) - wibNowSeconds()) <= 2);
        std::size_t w = 0, h = 0;
        // Reads the stamp again, this time also fetching the texture's width and height.
        rig.stamp(id, 1, &w, &h);
        QCOMPARE(int(w), width);
        QCOMPARE(int(h), height);

        // A live view opens the player once, in real-time mode, with the buffer size and
        // decode-callback user value checked here, and sets no key and no fast play.
        const auto open = calls("PlayM4_SetStreamOpenMode");
        QCOMPARE(open.size(), std::size_t(1));
        JCOMPARE(open[0]["mode"], HIK_STREAM_REALTIME);
        JCOMPARE(calls("PlayM4_OpenStream").at(0)["bufferSize"], 0x200000);
        JCOMPARE(calls("PlayM4_SetDecCallBackMend").at(0)["user"], 0);
        QVERIFY(calls("PlayM4_SetSecretKey").empty());
        QVERIFY(calls("PlayM4_Fast").empty());
    }

    // An encrypted channel shows pictures only with its key.
    void streamKeyDecides_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("pictures");
        QTest::newRow("right key") << "k3y" << true;
        // Differs from the right key in one character, so a wrong key of the right length also
        // gives no pictures.
        QTest::newRow("wrong key") << "key" << false;
        QTest::newRow("no key") << "" << false;
    }
    void streamKeyDecides() {
        QFETCH(QString, key);
        QFETCH(bool, pictures);
        Rig rig;
        const auto r = rig.call("play", args({{"userId", rig.login()}, {"channel", 2}, {"stream", 0},
                                              {"streamKey", key.toStdString()}}));
        QVERIFY(r.ok());
        const std::int64_t id = r.value().toInt();
        if (pictures) {
            const auto s = rig.waitStamp(id);
            QVERIFY(s);
            QCOMPARE(s->channel, 2);
        } else {
            QVERIFY(rig.pumpUntil([] { return simStats()["undecodable"] > 3; }));
            QVERIFY(!rig.stamp(id));
            // With no picture the stream has no time, and "time" answers null.
            QCOMPARE(rig.call("time", args({{"textureId", id}})).value(), engine::Value());
        }
        const auto keys = calls("PlayM4_SetSecretKey");
        // An empty key makes no key call at all.
        if (key.isEmpty()) {
            QVERIFY(keys.empty());
        } else {
            // The player reads 128 bytes: it must find the key and zeros, nothing else.
            QCOMPARE(keys.size(), std::size_t(1));
            JCOMPARE(keys[0]["type"], 1);
            JCOMPARE(keys[0]["length"], 128);
            JCOMPARE(keys[0]["keyLength"], key.size());
            JCOMPARE(keys[0]["zeroPadded"], true);
        }
    }

    // Playback asks from an hour ago, over 1200 seconds, from a channel whose recording covers
    // only from + 60 to from + 600.
    void playbackFollowsTheRecordingAndPauseFreezesTime() {
        const std::int64_t from = wibNowSeconds() - 3600;
        // Channel config: 50 pictures a second at 640x360, with one recorded span given as
        // formatted civil times.
        json ch = {{"channel", 1},
                   {"fps", 50},
                   {"main", {{"width", 640}, {"height", 360}}},
                   {"recorded", json::array({json::array({recorder::formatCivil(recorder::fromSeconds(from + 60)),
                                                          recorder::formatCivil(recorder::fromSeconds(from + 600))})})}};
        configure(oneRecorder(json::array({ch})));
        Rig rig;
        const auto r = rig.call("playback", args({{"userId", rig.login()}, {"channel", 1}, {"stream", 0}, {"speed", 1},
                                                  {"start", timeList(from)}, {"end", timeList(from + 1200)}}));
        QVERIFY2(r.ok(), r.errorMessage().c_str());
        const std::int64_t id = r.value().toInt();
        QVERIFY(rig.waitStamp(id));
        // Playback opens the player in file mode, unlike a live view.
        JCOMPARE(calls("PlayM4_SetStreamOpenMode").at(0)["mode"], HIK_STREAM_FILE);

        // The recording starts a minute after the asked start: the picture time says so.
        engine::Value t;
        // Polls until "time" stops answering null, i.e. until a picture time is known.
        QVERIFY(rig.pumpUntil([&] { return !(t = rig.call("time", args({{"textureId", id}})).value()).isNull(); }));
        // Two seconds of slack over the recording's start at from + 60 allow for the time it has
        // already played.
        QVERIFY(listSeconds(t) >= from + 60 && listSeconds(t) <= from + 62);

        // Pausing must tell both the recorder (pause control code) and the player (PlayM4_Pause
        // with 1).
        QVERIFY(rig.call("pause", args({{"textureId", id}, {"paused", true}})).ok());
        QCOMPARE(countCode(HIK_PLAY_PAUSE), 1);
        JCOMPARE(calls("PlayM4_Pause").back()["pause"], 1);
        // Index of the shown picture at the pause; after 300 ms it must be the same picture.
        const std::uint32_t frozen = rig.stamp(id)->index;
        QTest::qWait(300);
        QCOMPARE(rig.stamp(id)->index, frozen);
        // Two back-to-back "time" answers match, so the picture time does not move while paused.
        QCOMPARE(rig.call("time", args({{"textureId", id}})).value(),
                 rig.call("time", args({{"textureId", id}})).value());

        QVERIFY(rig.call("pause", args({{"textureId", id}, {"paused", false}})).ok());
        QCOMPARE(countCode(HIK_PLAY_RESUME), 1);
        JCOMPARE(calls("PlayM4_Pause").back()["pause"], 0);
        // After resuming, more than five new pictures must arrive, so playback really runs again.
        QVERIFY(rig.pumpUntil([&] { return rig.stamp(id)->index > frozen + 5; }));
    }

    // Pause on a live view still answers ok but reaches no vendor function.
    void pauseLeavesLiveViewsAlone() {
        Rig rig;
        const auto id = rig.call("play", args({{"userId", rig.login()}, {"channel", 1}, {"stream", 0}})).value().toInt();
        QVERIFY(rig.call("pause", args({{"textureId", id}, {"paused", true}})).ok());
        QVERIFY(calls("NET_DVR_PlayBackControl_V40").empty());
        QVERIFY(calls("PlayM4_Pause").empty());
    }

    // Playback speed against the number of fast steps sent to both recorder and player.
    void fastStepsFollowTheSpeed_data() {
        QTest::addColumn<QString>("speed");
        QTest::addColumn<int>("steps");
        QTest::newRow("missing") << "null" << 0;
        QTest::newRow("1") << "1" << 0;
        QTest::newRow("2") << "2" << 1;
        // 3 gives the same single step as 2.
        QTest::newRow("3") << "3" << 1;
        QTest::newRow("4") << "4" << 2;
        QTest::newRow("8") << "8" << 3;
        QTest::newRow("16") << "16" << 4;
        // 32 gives the same four steps as 16.
        QTest::newRow("32") << "32" << 4;
        // A negative speed, like a missing one or 1, gives no steps.
        QTest::newRow("-4") << "-4" << 0;
    }
    // Each playback starts once with the start code, then sends as many fast codes and PlayM4_Fast
    // calls as the row says.
    void fastStepsFollowTheSpeed() {
        QFETCH(QString, speed);
        QFETCH(int, steps);
        Rig rig;
        json a = {{"userId", rig.login()}, {"channel", 1}, {"start", timeList(wibNowSeconds() - 600)},
                  {"end", timeList(wibNowSeconds() - 60)}};
        // The "missing" row leaves "speed" out of the arguments altogether.
        if (speed != "null") a["speed"] = std::stoi(speed.toStdString());
        const auto r = rig.call("playback", args(a));
        QVERIFY(r.ok());
        QVERIFY(rig.waitStamp(r.value().toInt()));
        QCOMPARE(countCode(HIK_PLAY_START), 1);
        QCOMPARE(countCode(HIK_PLAY_FAST), steps);
        QCOMPARE(int(calls("PlayM4_Fast").size()), steps);
    }

    // Source size, half flag, and the size the texture should have.
    void pictureSizeFollowsHalf_data() {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<bool>("half");
        QTest::addColumn<int>("ow");
        QTest::addColumn<int>("oh");
        QTest::newRow("640x360") << 640 << 360 << false << 640 << 360;
        QTest::newRow("640x360 half") << 640 << 360 << true << 320 << 180;
        // A 1088-row source is shown as 1080 rows, and half of it as 540.
        QTest::newRow("1920x1088") << 1920 << 1088 << false << 1920 << 1080;
        QTest::newRow("1920x1088 half") << 1920 << 1088 << true << 960 << 540;
        QTest::newRow("704x576 half") << 704 << 576 << true << 352 << 288;
    }
    void pictureSizeFollowsHalf() {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(bool, half);
        QFETCH(int, ow);
        QFETCH(int, oh);
        // Sets up the channel with the given main-stream size at 50 pictures a second.
        configure(oneRecorder(json::array({{{"channel", 1}, {"fps", 50}, {"main", {{"width", w}, {"height", h}}}}})));
        Rig rig;
        const auto id =
            rig.call("play", args({{"userId", rig.login()}, {"channel", 1}, {"stream", 0}, {"half", half}})).value().toInt();
        QVERIFY(rig.waitStamp(id, half ? 2 : 1));
        std::size_t gotW = 0, gotH = 0;
        rig.stamp(id, 1, &gotW, &gotH);
        QCOMPARE(int(gotW), ow);
        QCOMPARE(int(gotH), oh);
    }

    // Half size switched while a stream runs: from the next picture, never inside one.
    void halfTakesEffectFromTheNextPicture() {
        // Declared before the bridge: its decoding threads write here until it shuts down.
        std::mutex m;
        // Width of each picture seen and its stamp index, or 0xFFFFFFFF when the stamp could not
        // be read.
        std::vector<std::pair<std::size_t, std::uint32_t>> seen;  // width, index
        // The mutex and list above are declared first so they are destroyed after the rig, whose
        // threads write to them.
        Rig rig;
        const auto id = rig.call("play", args({{"userId", rig.login()}, {"channel", 1}, {"stream", 0}})).value().toInt();
        QVERIFY(rig.waitStamp(id));
        // Replaces the listener after the first picture; each published picture is read in full at
        // its own width, 640 read at factor 1 and anything else at factor 2.
        rig.textures.setFrameListener(id, [&] {
            rig.textures.withPixels(id, 0, 0, [&](const engine::PixelBuffer& b) {
                const auto s = recorder::readStampRgba(b.rgba, b.width, b.height, b.width == 640 ? 1 : 2);
                std::lock_guard lock(m);
                seen.emplace_back(b.width, s ? s->index : 0xFFFFFFFF);
            });
        });
        // Collects at least three full-size pictures before switching, so there is a 640 run
        // before the 320 run.
        QVERIFY(rig.pumpUntil([&] {
            std::lock_guard lock(m);
            return seen.size() >= 3;
        }));
        QVERIFY(rig.call("half", args({{"textureId", id}, {"half", true}})).ok());
        QVERIFY(rig.pumpUntil([&] {
            std::lock_guard lock(m);
            return seen.back().first == 320;
        }));
        QVERIFY(rig.call("half", args({{"textureId", id}, {"half", false}})).ok());
        QVERIFY(rig.pumpUntil([&] {
            std::lock_guard lock(m);
            return seen.back().first == 640;
        }));
        std::lock_guard lock(m);
        int switches = 0;
        // Passes only if every picture is readable at a size of 640 or 320, and the width changes
        // exactly twice: once to half and once back.
        for (std::size_t i = 0; i < seen.size(); ++i) {
            // Every picture is whole and readable at its own size.
            QVERIFY(seen[i].second != 0xFFFFFFFF);
            QVERIFY(seen[i].first == 640 || seen[i].first == 320);
            if (i && seen[i].first != seen[i - 1].first) ++switches;
        }
        QCOMPARE(switches, 2);
    }

    void stopAnswersAtOnceAndReleasesTheTexture() {
        json config = oneRecorder();
        config["recorders"][0]["stopDelayMs"] = 300;
        configure(config);
        Rig rig;
        const auto id = rig.call("play", args({{"userId", rig.login()}, {"channel", 1}, {"stream", 0}})).value().toInt();
        QVERIFY(rig.waitStamp(id));
        const auto started = std::chrono::steady_clock::now();
        // send returns a holder for the reply; it already holds one on return, showing the reply
        // was given without waiting.
        const auto r = rig.send("stop", args({{"textureId", id}}));
        QVERIFY(r->has_value());  // answered before the vendor has stopped anything
        QVERIFY((*r)->ok() && (*r)->value().isNull());
        QVERIFY(std::chrono::steady_clock::now() - started < std::chrono::milliseconds(100));
        // The stream leaves the registry at once, while unregistering the texture finishes later.
        QCOMPARE(rig.hik->textureStreamCount(), std::size_t(0));
        QVERIFY(rig.pumpUntil([&] { return !rig.textures.isRegistered(id); }));
        QCOMPARE(rig.hik->pendingWork(), 0);
        JCOMPARE(simStats()["threads"], 0);
        // Stopped means stopped: no callback of either library after that.
        const json before = simStats();
        QTest::qWait(80);
        JCOMPARE(simStats()["decodeCallbacks"], before["decodeCallbacks"]);
        JCOMPARE(simStats()["dataCallbacks"], before["dataCallbacks"]);
        const auto log = simLog();
        std::vector<std::string> order;
        // Keeps only the four stop-related calls, which must come in this order: recorder stream
        // first, then the player's stop, close and port release.
        for (const json& e : log)
            if (e["fn"] == "NET_DVR_StopRealPlay" || e["fn"] == "PlayM4_Stop" || e["fn"] == "PlayM4_CloseStream" ||
                e["fn"] == "PlayM4_FreePort")
                order.push_back(e["fn"]);
        QCOMPARE(order, (std::vector<std::string>{"NET_DVR_StopRealPlay", "PlayM4_Stop", "PlayM4_CloseStream",
                                                  "PlayM4_FreePort"}));
        // A second stop of the same id finds nothing.
        QVERIFY(rig.call("stop", args({{"textureId", id}})).ok());
        // Still one vendor stop, so the second stop did nothing.
        QCOMPARE(calls("NET_DVR_StopRealPlay").size(), std::size_t(1));
    }

    // The stream is not in the registry until its start has been answered.
    void stopBeforeTheStartIsAnsweredFindsNothing() {
        json config = oneRecorder();
        config["recorders"][0]["openDelayMs"] = 150;
        configure(config);
        Rig rig;
        const std::int32_t user = rig.login();
        const auto play = rig.send("play", args({{"userId", user}, {"channel", 1}, {"stream", 0}}));
        // The texture is already registered while the start is in progress, yet the stop below
        // must not find the stream.
        QVERIFY(rig.textures.isRegistered(1));
        QVERIFY(rig.call("stop", args({{"textureId", 1}})).ok());
        QVERIFY(rig.pumpUntil([&] { return play->has_value(); }));
        QVERIFY2((*play)->ok(), (*play)->errorMessage().c_str());
        // The play completes normally and answers with texture id 1 despite the earlier stop.
        QCOMPARE((*play)->value().toInt(), 1);
        QVERIFY(rig.waitStamp(1));
        // No vendor stop was made, so the stop before the answer affected nothing.
        QVERIFY(calls("NET_DVR_StopRealPlay").empty());
    }

    // When the player is full, a live view drops data; a playback waits for room.
    void fullPlayerDropsLiveKeepsPlayback_data() {
        // Whether to start a playback or a live view of the same channel.
        QTest::addColumn<bool>("playback");
        QTest::newRow("live") << false;
        QTest::newRow("playback") << true;
    }
    void fullPlayerDropsLiveKeepsPlayback() {
        QFETCH(bool, playback);
        // 100 pictures a second of 320x240 and a player queue of two frames make the player fill
        // quickly once decoding stalls.
        json config = oneRecorder(json::array({{{"channel", 1}, {"fps", 100}, {"main", {{"width", 320}, {"height", 240}}}}}));
        config["player"] = {{"queueFrames", 2}};
        configure(config);
        // Declared before the rig so it is destroyed after the bridge's threads have stopped
        // calling into it.
        Watch watch;  // outlives the bridge's threads
        Rig rig;
        json a = {{"userId", rig.login()}, {"channel", 1}, {"stream", 0}};
        if (playback) {
            a["start"] = timeList(wibNowSeconds() - 600);
            a["end"] = timeList(wibNowSeconds() - 60);
        }
        // A playback also gets a start and end ten to one minute ago; a live view has neither.
        const auto id = rig.call(playback ? "playback" : "play", args(a)).value().toInt();
        QVERIFY(rig.waitStamp(id));
        watch.attach(rig, id);
        QVERIFY(rig.pumpUntil([&] { return watch.seen().size() >= 3; }));
        // Hold the picture as a slow draw would: the decoder waits, the player fills up.
        rig.textures.withPixels(id, 0, 0, [](const engine::PixelBuffer&) { QTest::qSleep(250); });
        const auto held = watch.seen().size();
        QVERIFY(rig.pumpUntil([&] { return watch.seen().size() >= held + 10; }));
        QVERIFY(simStats()["inputRefused"] > 0);
        const auto seen = watch.seen();
        int gaps = 0;
        // Counts places where an index is not one more than the last, e.g. 5, 6, 9 is one gap:
        // dropped pictures for a live view, none for playback.
        for (std::size_t i = 1; i < seen.size(); ++i) gaps += seen[i] != seen[i - 1] + 1;
        if (playback)
            QCOMPARE(gaps, 0);
        else
            QVERIFY(gaps > 0);
    }

    // Exports go to a Clips collector instead of files, so the test can read every written
    // picture.
    void exportWritesTheClipAndStopLeavesOnlyFinishedOnes() {
        Clips clips;
        Rig rig(writingInto(clips));
        const std::int32_t user = rig.login();
        const std::int64_t from = wibNowSeconds() - 3600;
        // A clip of the given seconds, with an end ten seconds past it and an empty stream key.
        auto exportArgs = [&](const std::string& path, int seconds) {
            return args({{"userId", user}, {"channel", 1}, {"start", timeList(from)}, {"end", timeList(from + seconds + 10)},
                         {"seconds", seconds}, {"path", path}, {"streamKey", ""}});
        };
        // A path with a space and a non-ASCII character must arrive unchanged.
        const auto r = rig.call("export", exportArgs("/clips/done ü.mp4", 1));
        QVERIFY2(r.ok(), r.errorMessage().c_str());
        QCOMPARE(r.value().toInt(), 1);
        // Recorded at two fast steps, decoded in real time.
        QCOMPARE(countCode(HIK_PLAY_FAST), 2);
        // Waits up to 5000 ms for export progress to reach 100.
        QVERIFY(rig.pumpUntil([&] { return rig.call("exportPos", args({{"id", 1}})).value().toInt() == 100; }, 5000));
        // Although the export is fetched at fast steps, the player is opened in real-time mode,
        // and the main stream is asked for with no stream argument.
        JCOMPARE(calls("PlayM4_SetStreamOpenMode").at(0)["mode"], HIK_STREAM_REALTIME);
        JCOMPARE(calls("NET_DVR_PlayBackByTime_V40").at(0)["stream"], 0);

        auto all = clips.all();
        QCOMPARE(all.size(), std::size_t(1));
        const Clip& clip = all[0];
        QVERIFY(clip.finished);
        QCOMPARE(clip.path, std::string("/clips/done ü.mp4"));
        QCOMPARE(clip.width, 640);
        // The clip is 368 rows high while channel 1's main stream is 360.
        QCOMPARE(clip.height, 368);
        QCOMPARE(clip.fps, 50);
        QCOMPARE(clip.bitRate, std::int64_t(588800));
        // Checks, for each picture, its time value, its stamp index and its stamp time; with 50
        // pictures a second, integer division gives from for all of pictures 0 to 49.
        QCOMPARE(int(clip.pictures.size()), 50);  // one second at 50 pictures a second
        for (std::size_t i = 0; i < clip.pictures.size(); ++i) {
            QCOMPARE(clip.times[i], std::int64_t(i) * 200000);
            const auto& nv12 = clip.pictures[i];
            const auto s = recorder::readStampLuma(nv12.data(), 640, 368);
            QVERIFY(s);
            QCOMPARE(s->index, std::uint32_t(i));
            QCOMPARE(recorder::toSeconds(s->time), from + std::int64_t(i) / 50);
            // The rows under the picture repeat its last row.
            QVERIFY(std::equal(nv12.begin() + 367 * 640, nv12.begin() + 368 * 640, nv12.begin() + 359 * 640));
        }
        QVERIFY(rig.call("exportStop", args({{"id", 1}})).ok());
        QVERIFY(rig.pumpUntil([&] { return rig.hik->pendingWork() == 0; }));
        // Stopping a finished export does not mark its clip aborted, and the id is no longer known
        // afterwards.
        QVERIFY(!clips.all()[0].aborted);
        QCOMPARE(rig.call("exportPos", args({{"id", 1}})).value().toInt(), -1);

        // A failed start uses no id and makes no clip.
        QCOMPARE(int(rig.call("export", args({{"userId", user}, {"channel", 9}, {"start", timeList(from)},
                                              {"end", timeList(from + 60)}, {"seconds", 50}})).kind()),
                 int(engine::MethodResult::Kind::Error));
        // Channel 9 makes the start fail, and still only one clip exists.
        QCOMPARE(clips.all().size(), std::size_t(1));

        // Stopped half-way, the clip is dropped; what was at its path before is left alone.
        QTemporaryDir dir;
        // A file already at the export's path, whose content must survive the aborted export.
        const QString older = dir.filePath("cut.mp4");
        QFile file(older);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("older clip") == 10);
        file.close();
        // The id is 2, so the failed start above used no id.
        QCOMPARE(rig.call("export", exportArgs(older.toStdString(), 60)).value().toInt(), 2);
        QVERIFY(rig.pumpUntil([&] { return rig.call("exportPos", args({{"id", 2}})).value().toInt() > 0; }));
        QVERIFY(rig.call("exportStop", args({{"id", 2}})).ok());
        QVERIFY(rig.pumpUntil([&] { return rig.hik->pendingWork() == 0; }));
        all = clips.all();
        // The second clip is aborted and not finished, and the older file still holds its content.
        QVERIFY(all[1].aborted && !all[1].finished);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("older clip"));
        // A new export to the same path gets id 3: ids are not reused.
        QCOMPARE(rig.call("export", exportArgs(older.toStdString(), 60)).value().toInt(), 3);
    }

    // rig.window records each placement call and holds the current placement, here a window at
    // 40,30 sized 1000x700 with the flag set.
    void fullscreenFollowsTheMainWindow() {
        Rig rig;
        rig.window.current = {40, 30, 1000, 700, true};
        QVERIFY(rig.call("fullscreen", args({{"on", true}})).ok());
        // A second "on" while already covering makes no further call.
        QVERIFY(rig.call("fullscreen", args({{"on", true}})).ok());
        QCOMPARE(rig.window.calls, (std::vector<std::string>{"cover"}));
        rig.window.current = {0, 0, 1920, 1080, false};
        QVERIFY(rig.call("fullscreen", args({{"on", false}})).ok());
        // Turning off restores the placement saved when covering began, even though the window was
        // changed in between.
        QCOMPARE(rig.window.calls, (std::vector<std::string>{"cover", "restore"}));
        QCOMPARE(rig.window.current, (bridge::WindowPlacement{40, 30, 1000, 700, true}));
        // A second "off" makes no further call.
        QVERIFY(rig.call("fullscreen", args({{"on", false}})).ok());
        QCOMPARE(rig.window.calls.size(), std::size_t(2));
        // With no main window set, fullscreen still answers ok but makes no window call.
        rig.hik->setMainWindow(nullptr);
        QVERIFY(rig.call("fullscreen", args({{"on", true}})).ok());
        QCOMPARE(rig.window.calls.size(), std::size_t(2));
    }

    // Starts a live view, a playback and an export, then a fourth play left unanswered, and shuts
    // down with all of them running.
    void shutdownStopsEverythingAndCleansUp() {
        Clips clips;
        Rig rig(writingInto(clips));
        const std::int32_t user = rig.login();
        const auto live = rig.call("play", args({{"userId", user}, {"channel", 1}, {"stream", 0}})).value().toInt();
        const auto rec = rig.call("playback", args({{"userId", user}, {"channel", 1},
                                                    {"start", timeList(wibNowSeconds() - 600)},
                                                    {"end", timeList(wibNowSeconds() - 60)}}))
                             .value()
                             .toInt();
        const auto exp = rig.call("export", args({{"userId", user}, {"channel", 1},
                                                  {"start", timeList(wibNowSeconds() - 600)},
                                                  {"end", timeList(wibNowSeconds() - 60)},
                                                  {"seconds", 500}, {"path", "/clips/open.mp4"}}))
                             .value()
                             .toInt();
        QVERIFY(rig.waitStamp(live) && rig.waitStamp(rec));
        QVERIFY(rig.call("exportPos", args({{"id", exp}})).value().toInt() >= 0);
        // Waits until the export clip has received at least one picture, so shutdown catches it
        // mid-way.
        QVERIFY(rig.pumpUntil([&] { return !clips.all().empty() && !clips.all()[0].pictures.empty(); }));
        // A start still on its way when the window closes.
        const auto pending = rig.send("play", args({{"userId", user}, {"channel", 1}, {"stream", 1}}));
        const auto started = std::chrono::steady_clock::now();
        rig.hik->shutdown();
        // Shutdown must finish within two seconds.
        QVERIFY(std::chrono::steady_clock::now() - started < std::chrono::seconds(2));
        QCOMPARE(rig.hik->pendingWork(), 0);
        JCOMPARE(simStats()["threads"], 0);
        // Ids 1 and 2 from live and playback, and 3 from the pending play, are all released.
        for (std::int64_t id : {live, rec, std::int64_t(3)}) QVERIFY(!rig.textures.isRegistered(id));
        QVERIFY(clips.all().at(0).aborted);
        // Shutdown removes the bridge's handler from its channel.
        QVERIFY(!rig.channels.channel(bridge::kHikChannel).hasHandler());
        // The SDK is cleaned up last, and nothing calls it after that.
        const auto log = simLog();
        JCOMPARE(log.back()["fn"], "NET_DVR_Cleanup");
        // Two recorder stops of each kind: live view and the pending play, playback and export.
        QCOMPARE(calls("NET_DVR_StopRealPlay").size(), std::size_t(2));
        QCOMPARE(calls("NET_DVR_StopPlayBack").size(), std::size_t(2));
        // Runs whatever was posted back to the engine thread; the pending play's reply must still
        // not arrive.
        rig.poster.runPending();
        QVERIFY(!pending->has_value());
    }

    // A worker still inside the SDK when the bounded wait ends keeps the SDK up;
    // the login it finishes is given back, and nothing reaches the engine.
    void lateWorkerKeepsTheSdkUp() {
        json config = oneRecorder();
        config["recorders"][0]["loginDelayMs"] = 400;
        configure(config);
        bridge::BridgeOptions options;
        options.shutdownWait = std::chrono::milliseconds(50);
        Rig rig(options);
        const auto login = rig.send("login", args({{"ip", "10.0.0.5"}, {"port", 8000}, {"user", "admin"},
                                                   {"password", "secret"}}));
        const auto started = std::chrono::steady_clock::now();
        rig.hik->shutdown();
        // Shutdown returns after its bounded wait, well before the 400 ms login ends.
        QVERIFY(std::chrono::steady_clock::now() - started < std::chrono::milliseconds(300));
        // The unfinished login still counts as pending work, and the SDK is not cleaned up while
        // it runs.
        QCOMPARE(rig.hik->pendingWork(), 1);
        QVERIFY(calls("NET_DVR_Cleanup").empty());
        // Once the worker finishes, its login is logged out again.
        QVERIFY(rig.pumpUntil([&] { return rig.hik->pendingWork() == 0; }));
        QCOMPARE(calls("NET_DVR_Logout").size(), std::size_t(1));
        // No logged call was made after the SDK was cleaned up.
        for (const json& e : simLog()) QVERIFY(!e.contains("afterCleanup"));
        // The late login never sends a reply back to the engine.
        QVERIFY(!login->has_value());
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(BridgeChannelTest)
#include "test_channel.moc"
