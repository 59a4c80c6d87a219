// The network SDK of the stand-in: simulated recorders that accept logins,
// send live and recorded streams of synthetic frames from threads of their
// own, and log every call. Stopping a stream joins its thread, so no data
// callback runs after a stop has returned.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "recorder/civil_time.h"
#include "recorder/recorder_control.h"
#include "recorder/sim_state.h"

namespace {

using namespace recorder;
using namespace recorder::sim;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

// The stand-in's error numbers; 1, 7 and 153 are the ones the application reads.
enum : int {
    kNoError = 0,
    kErrPassword = HIK_ERR_PASSWORD,
    kErrNotInitialised = 3,
    kErrChannel = 4,
    kErrConnect = HIK_ERR_CONNECT,
    kErrNoRecording = 11,
    kErrHandle = 12,
    kErrParameter = 17,
    kErrUserId = 47,
    kErrLocked = HIK_ERR_USER_LOCKED,
};

const char* errorText(int n) {
    switch (n) {
    case kNoError: return "No error.";
    case kErrPassword: return "User name or password is wrong.";
    case kErrNotInitialised: return "The SDK is not initialised.";
    case kErrChannel: return "No such channel.";
    case kErrConnect: return "Failed to connect to the device.";
    case kErrNoRecording: return "No recording in the time range.";
    case kErrHandle: return "No such play handle.";
    case kErrParameter: return "Parameter error.";
    case kErrUserId: return "The user id does not exist.";
    case kErrLocked: return "The user is locked.";
    default: return "Unknown error.";
    }
}

// Each thread has its own copy, so the error-message call reports the calling thread's last
// failing call.
thread_local int tLastError = 0;

// Returns false, so callers can end with `return ok || fail(n)` or hand the result on as 0 from an
// int function.
bool fail(int n) {
    tLastError = n;
    return false;
}

// -1 is the failed handle or user id returned by the int32 functions.
std::int32_t failId(int n) {
    tLastError = n;
    return -1;
}

void sleepMs(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// One live view or recorded playback with its sending thread.
class SdkStream {
public:
    // addStream sets this before start, because run passes it to every callback.
    std::int32_t handle = -1;
    bool live = true;
    ChannelSpec channel;
    int streamType = 0;
    std::string key;
    // StopRealPlay and StopPlayBack sleep this long before stopping, and frames keep arriving
    // meanwhile.
    int stopDelayMs = 0;
    // Milliseconds of the recorder clock. Playback starts at the first recorded moment at or after
    // startMs and ends before endMs.
    std::int64_t startMs = 0, endMs = 0;  // playback window

    void setCallback(HikDataCallback cb, void* user) {
        std::lock_guard lock(m_);
        cb_ = cb;
        user_ = user;
    }

    // Starts at most once: an already started thread or an earlier stop makes a later call do
    // nothing, so repeating the start code is harmless. The thread count is raised here and
    // lowered when run returns.
    void start() {
        std::lock_guard lock(m_);
        if (thread_.joinable() || stop_) return;
        count("threads", 1);
        thread_ = std::thread([this] {
            run();
            count("threads", -1);
        });
    }

    // Each fast code doubles the playback speed, up to 16 times at fast_ 4. Resume clears the
    // pause but never the speed. The notify wakes a waiting run so the change takes effect at
    // once.
    void control(std::uint32_t code) {
        std::lock_guard lock(m_);
        if (code == HIK_PLAY_PAUSE) paused_ = true;
        if (code == HIK_PLAY_RESUME) paused_ = false;
        if (code == HIK_PLAY_FAST) fast_ = std::min(fast_ + 1, 4);
        cv_.notify_all();
    }

    // stop_ is set under the lock, but the join happens outside it, because run needs m_ in
    // waitUntil and send to finish. A second stop finds no joinable thread and returns.
    void stop() {
        {
            std::lock_guard lock(m_);
            stop_ = true;
            cv_.notify_all();
        }
        if (!thread_.joinable()) return;
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach();  // stopped from its own callback
        else
            thread_.join();
    }

private:
    // Stream type 1 falls back to the main stream when the channel has no sub-stream.
    const StreamSpec& spec() const { return streamType == 1 && channel.hasSub ? channel.sub : channel.main; }

    // Waits until `due` (or until stopped); a pause holds the wait and shifts `due`.
    bool waitUntil(Clock::time_point& due) {
        // Returns false only when stopped. Paused time is added to due, so after a resume frames
        // keep their spacing instead of bursting out to catch up.
        std::unique_lock lock(m_);
        for (;;) {
            if (stop_) return false;
            if (paused_) {
                const auto before = Clock::now();
                cv_.wait(lock, [&] { return stop_ || !paused_; });
                due += Clock::now() - before;
                continue;
            }
            if (Clock::now() >= due) return true;
            cv_.wait_until(lock, due);
        }
    }

    // The callback and its user pointer are copied under the lock and called without it, so a
    // callback may replace itself or stop its own stream. With no callback the data is dropped,
    // but the frame still counts.
    void send(std::uint32_t type, void* data, std::uint32_t size) {
        HikDataCallback cb;
        void* user;
        {
            std::lock_guard lock(m_);
            cb = cb_;
            user = user_;
        }
        if (!cb) return;
        cb(handle, type, static_cast<std::uint8_t*>(data), size, user);
        count("dataCallbacks");
    }

    // The next recorded moment at or after t, or -1 when there is none.
    std::int64_t nextRecorded(std::int64_t t) const {
        // Walks the ranges in their stored order. With [100,200) and [300,400), t 150 gives 150, t
        // 250 gives 300 and t 450 gives -1.
        if (channel.allRecorded) return t;
        for (const Range& r : channel.recorded) {
            if (t < r.from) return r.from;
            if (t < r.to) return t;
        }
        return -1;
    }

    // Sends one header first, then one frame per period until stopped or, for playback, until past
    // the end. At 25 fps the period is 40000 µs and periodMs is 40; periodMs never drops below 1.
    void run() {
        StreamHeader header;
        header.width = static_cast<std::uint32_t>(spec().width);
        header.height = static_cast<std::uint32_t>(spec().height);
        header.fps = static_cast<std::uint32_t>(channel.fps);
        header.channel = static_cast<std::uint32_t>(channel.channel);
        header.stream = static_cast<std::uint32_t>(streamType);
        header.encrypted = key.empty() ? 0 : 1;
        send(HIK_DATA_HEADER, &header, sizeof header);

        const auto period = std::chrono::microseconds(1000000 / channel.fps);
        const std::int64_t periodMs = std::max<std::int64_t>(1, 1000 / channel.fps);
        auto due = Clock::now();
        // Live frames carry the recorder clock. Playback frames carry recorded moments and skip
        // the gaps between ranges.
        std::int64_t t = live ? 0 : nextRecorded(startMs);
        for (std::uint32_t index = 0;; ++index) {
            if (live) {
                t = recorderNowMs();
            } else {
                if (t < 0 || t >= endMs) return;  // end of the recording: the thread idles out
                // Recordings never run ahead of the recorder's clock.
                const std::int64_t ahead = t - recorderNowMs();
                // If the next recorded moment is 500 ms ahead of the recorder clock, the frame
                // waits at least 500 ms of wall time.
                if (ahead > 0) due = std::max(due, Clock::now() + std::chrono::milliseconds(ahead));
            }
            if (!waitUntil(due)) return;
            FramePacket p;
            p.index = index;
            p.timeMs = t;
            p.channel = static_cast<std::uint32_t>(channel.channel);
            p.stream = static_cast<std::uint32_t>(streamType);
            // The check is taken on the plain packet, before encryption.
            p.check = packetCheck(p);
            if (!key.empty()) cryptPacket(p, key);
            send(HIK_DATA_STREAM, &p, sizeof p);
            int fast;
            {
                std::lock_guard lock(m_);
                fast = live ? 0 : fast_;
            }
            // Speed shortens only the wall-clock gap: at fast_ 2 and 25 fps, frames leave every 10
            // ms while t still steps 40 ms. Live streams ignore the speed.
            due += period / (1 << fast);
            if (!live) t = nextRecorded(t + periodMs);
        }
    }

    std::mutex m_;
    std::condition_variable cv_;
    std::thread thread_;
    HikDataCallback cb_ = nullptr;
    void* user_ = nullptr;
    bool stop_ = false;
    bool paused_ = false;
    int fast_ = 0;
};

// Holding the configuration keeps alive the RecorderSpec that recorder points into, even after
// another configuration takes over.
struct Session {
    std::shared_ptr<const Config> config;
    const RecorderSpec* recorder = nullptr;
    std::string user;
};

struct Sdk {
    std::mutex m;
    bool initialised = false;
    bool cleanedUp = false;
    std::uint32_t connectTimeMs = 5000;
    std::int32_t nextUser = 0;
    // Ids and handles only count up, so a closed one is not handed out again.
    std::int32_t nextHandle = 0;
    std::map<std::int32_t, Session> sessions;
    std::map<std::int32_t, std::shared_ptr<SdkStream>> streams;
    std::map<std::string, int> failures;  // ip + user: wrong passwords in a row
    // A new configuration starts with none. Held, not just compared by
    // address: a later configuration may be allocated where a freed one was.
    std::shared_ptr<const Config> failuresOf;
};

Sdk& sdk() {
    static Sdk* s = new Sdk;  // never destroyed: late callers may still arrive at exit
    return *s;
}

// Logs the call; false (with the error set) when the SDK is not initialised.
bool enter(json entry) {
    // The call is logged even when it is refused, and it is marked if it comes after a cleanup.
    // The lock is released before logCall.
    bool ok;
    {
        std::lock_guard lock(sdk().m);
        ok = sdk().initialised;
        if (sdk().cleanedUp) entry["afterCleanup"] = true;
    }
    logCall(std::move(entry));
    return ok || fail(kErrNotInitialised);
}

json timeJson(const HikTime& t) { return json::array({t.year, t.month, t.day, t.hour, t.minute, t.second}); }

// strnlen stops at the field size, so a field with no zero byte yields all n characters without
// reading past it.
std::string fixedText(const char* p, std::size_t n) { return std::string(p, strnlen(p, n)); }

void loadConfigFromEnvironment() {
    // A value starting with '{' is the JSON itself; anything else is read as a file path. A failed
    // configuration only prints the error, and Init goes on.
    const char* env = std::getenv("QUORVELLE_RECORDER_CONFIG");
    if (!env || !*env) return;
    std::string text = env;
    if (text.front() != '{') {
        std::ifstream in(text);
        std::stringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    }
    if (!HikSim_Configure(text.c_str()))
        std::fprintf(stderr, "recorder stand-in: QUORVELLE_RECORDER_CONFIG: %s\n", HikSim_ConfigError());
}

const ChannelSpec* findChannel(const Session& s, int channel) {
    for (const auto& c : s.recorder->channels)
        if (c.channel == channel) return &c;
    return nullptr;
}

// The session of a user id, copied out under the lock.
bool findSession(std::int32_t userId, Session& out) {
    std::lock_guard lock(sdk().m);
    auto it = sdk().sessions.find(userId);
    if (it == sdk().sessions.end()) return fail(kErrUserId);
    out = it->second;
    return true;
}

std::shared_ptr<SdkStream> findStream(std::int32_t handle) {
    std::lock_guard lock(sdk().m);
    auto it = sdk().streams.find(handle);
    return it == sdk().streams.end() ? nullptr : it->second;
}

// Removing the handle under the lock lets exactly one of two racing stops win; the other gets the
// handle error.
std::shared_ptr<SdkStream> takeStream(std::int32_t handle) {
    std::lock_guard lock(sdk().m);
    auto it = sdk().streams.find(handle);
    if (it == sdk().streams.end()) return nullptr;
    auto s = it->second;
    sdk().streams.erase(it);
    return s;
}

// The handle is set before the stream becomes visible in the map and before its thread starts.
std::int32_t addStream(std::shared_ptr<SdkStream> s) {
    std::lock_guard lock(sdk().m);
    s->handle = sdk().nextHandle++;
    sdk().streams[s->handle] = s;
    return s->handle;
}

}  // namespace

extern "C" {

int HIK_CALL NET_DVR_Init(void) {
    static std::once_flag envOnce;
    // The environment is read on the first Init only. Later Inits just set the flags again, and
    // Init always returns 1.
    std::call_once(envOnce, loadConfigFromEnvironment);
    {
        std::lock_guard lock(sdk().m);
        sdk().initialised = true;
        sdk().cleanedUp = false;
    }
    logCall({{"fn", "NET_DVR_Init"}});
    return 1;
}

int HIK_CALL NET_DVR_Cleanup(void) {
    if (!enter({{"fn", "NET_DVR_Cleanup"}})) return 0;
    // Streams are swapped out under the lock and stopped after it is released, because a data
    // callback that calls into the SDK goes through enter, which takes that lock.
    std::map<std::int32_t, std::shared_ptr<SdkStream>> streams;
    {
        std::lock_guard lock(sdk().m);
        streams.swap(sdk().streams);
        sdk().sessions.clear();
        sdk().initialised = false;
        sdk().cleanedUp = true;
    }
    for (auto& [h, s] : streams) s->stop();
    return 1;
}

int HIK_CALL NET_DVR_SetConnectTime(std::uint32_t waitMs, std::uint32_t tries) {
    if (!enter({{"fn", "NET_DVR_SetConnectTime"}, {"waitMs", waitMs}, {"tries", tries}})) return 0;
    std::lock_guard lock(sdk().m);
    // Only the wait is used, to cap how long a login to an unreachable address sleeps; tries is
    // just logged.
    sdk().connectTimeMs = waitMs;
    return 1;
}

int HIK_CALL NET_DVR_SetReconnect(std::uint32_t intervalMs, int enable) {
    // Does nothing but log. Returns 1 when initialised, otherwise 0 with the not-initialised
    // error.
    return enter({{"fn", "NET_DVR_SetReconnect"}, {"intervalMs", intervalMs}, {"enable", enable}});
}

std::int32_t HIK_CALL NET_DVR_Login_V40(HikLoginInfo* login, HikDeviceInfo* device) {
    // A null record is still logged. It gives the parameter error when initialised, otherwise the
    // not-initialised one.
    if (!login) return enter({{"fn", "NET_DVR_Login_V40"}}) ? failId(kErrParameter) : -1;
    const std::string ip = fixedText(login->deviceAddress, sizeof login->deviceAddress);
    const std::string user = fixedText(login->userName, sizeof login->userName);
    const std::string password = fixedText(login->password, sizeof login->password);
    // The password itself is never logged, only its length.
    if (!enter({{"fn", "NET_DVR_Login_V40"},
                {"ip", ip},
                {"port", login->port},
                {"user", user},
                {"passwordLength", password.size()},
                {"async", login->asyncLogin},
                {"deviceInfo", device != nullptr}}))
        return -1;
    if (device) std::memset(device, 0, sizeof *device);
    auto config = sim::config();
    const RecorderSpec* rec = nullptr;
    for (const auto& r : config->recorders)
        if (r.ip == ip && r.port == login->port && r.reachable) rec = &r;
    if (!rec) {
        sleepMs(std::min<int>(config->unreachableDelayMs, static_cast<int>(sdk().connectTimeMs)));
        return failId(kErrConnect);
    }
    sleepMs(rec->loginDelayMs);
    const UserSpec* u = nullptr;
    for (const auto& x : rec->users)
        if (x.user == user) u = &x;
    std::lock_guard lock(sdk().m);
    if (sdk().failuresOf != config) {
        sdk().failures.clear();
        sdk().failuresOf = config;
    }
    int& failures = sdk().failures[ip + "\n" + user];
    // The lock test comes before the password test, so a locked user is refused even with the
    // right password, and refused tries do not add to the count. With lockAfterFailures 3, three
    // wrong passwords lock out the fourth try.
    if (u && (u->locked || (rec->lockAfterFailures > 0 && failures >= rec->lockAfterFailures)))
        return failId(kErrLocked);
    // An unknown user name counts as a wrong password for its address and name.
    if (!u || u->password != password) {
        ++failures;
        return failId(kErrPassword);
    }
    failures = 0;
    const std::int32_t id = sdk().nextUser++;
    // The session keeps the configuration it logged in with, even if another is configured later.
    sdk().sessions[id] = Session{config, rec, user};
    return id;
}

int HIK_CALL NET_DVR_Logout(std::int32_t userId) {
    if (!enter({{"fn", "NET_DVR_Logout"}, {"userId", userId}})) return 0;
    std::lock_guard lock(sdk().m);
    return sdk().sessions.erase(userId) ? 1 : fail(kErrUserId);
}

std::int32_t HIK_CALL NET_DVR_RealPlay_V40(std::int32_t userId, HikPreviewInfo* preview, HikDataCallback callback,
                                           void* user) {
    json entry = {{"fn", "NET_DVR_RealPlay_V40"}, {"userId", userId}};
    if (preview)
        entry.update({{"channel", preview->channel},
                      {"stream", preview->streamType},
                      {"linkMode", preview->linkMode},
                      {"window", preview->playWindow != nullptr},
                      {"blocking", preview->blocking},
                      {"protocol", preview->protocolType}});
    if (!enter(entry)) return -1;
    Session session;
    if (!findSession(userId, session)) return -1;
    // The checks run in this order: session, then record and stream type, then, after the open
    // delay, the channel and its sub-stream.
    if (!preview || preview->streamType > 1) return failId(kErrParameter);
    sleepMs(session.recorder->openDelayMs);
    const ChannelSpec* ch = findChannel(session, preview->channel);
    if (!ch || (preview->streamType == 1 && !ch->hasSub)) return failId(kErrChannel);
    auto s = std::make_shared<SdkStream>();
    s->live = true;
    s->channel = *ch;
    s->streamType = static_cast<int>(preview->streamType);
    // The channel spec is copied so the stream does not depend on the configuration staying alive.
    s->key = ch->key;
    s->stopDelayMs = session.recorder->stopDelayMs;
    // The callback is in place before start, so the header frame reaches it.
    s->setCallback(callback, user);
    const std::int32_t handle = addStream(s);
    s->start();
    return handle;
}

int HIK_CALL NET_DVR_StopRealPlay(std::int32_t handle) {
    if (!enter({{"fn", "NET_DVR_StopRealPlay"}, {"handle", handle}})) return 0;
    auto s = takeStream(handle);
    if (!s) return fail(kErrHandle);
    sleepMs(s->stopDelayMs);
    s->stop();
    return 1;
}

std::int32_t HIK_CALL NET_DVR_PlayBackByTime_V40(std::int32_t userId, HikPlaybackCond* cond) {
    json entry = {{"fn", "NET_DVR_PlayBackByTime_V40"}, {"userId", userId}};
    if (cond)
        entry.update({{"size", cond->size},
                      {"streamIdSize", cond->streamIdSize},
                      {"channel", cond->channel},
                      {"start", timeJson(cond->start)},
                      {"end", timeJson(cond->end)},
                      {"window", cond->playWindow != nullptr},
                      {"stream", cond->streamType}});
    if (!enter(entry)) return -1;
    Session session;
    if (!findSession(userId, session)) return -1;
    // size must equal the record's own size, and stream types above 1 are refused.
    if (!cond || cond->size != sizeof(HikPlaybackCond) || cond->streamType > 1) return failId(kErrParameter);
    auto civil = [](const HikTime& t) {
        return CivilTime{static_cast<int>(t.year),   static_cast<int>(t.month),  static_cast<int>(t.day),
                         static_cast<int>(t.hour),   static_cast<int>(t.minute), static_cast<int>(t.second)};
    };
    const CivilTime start = civil(cond->start), end = civil(cond->end);
    // Both times must be real, and end must come strictly after start, so equal times fail.
    if (!isValid(start) || !isValid(end) || toSeconds(end) <= toSeconds(start)) return failId(kErrParameter);
    sleepMs(session.recorder->openDelayMs);
    const ChannelSpec* ch = findChannel(session, static_cast<int>(cond->channel));
    if (!ch || (cond->streamType == 1 && !ch->hasSub)) return failId(kErrChannel);
    const std::int64_t from = toSeconds(start) * 1000, to = toSeconds(end) * 1000;
    // A channel recorded throughout matches only if the request starts before the recorder's
    // clock. Ranges overlap half-open: [100,200) meets a request from 150 to 300 but not one from
    // 200 to 300.
    bool any = ch->allRecorded && from < recorderNowMs();
    for (const Range& r : ch->recorded) any = any || (r.from < to && from < r.to);
    if (!any) return failId(kErrNoRecording);
    auto s = std::make_shared<SdkStream>();
    s->live = false;
    s->channel = *ch;
    s->streamType = cond->streamType;
    s->key = ch->key;
    s->stopDelayMs = session.recorder->stopDelayMs;
    s->startMs = from;
    s->endMs = to;
    // Playback waits for the start control code. Until a callback is set, its data, header
    // included, is dropped.
    return addStream(s);
}

int HIK_CALL NET_DVR_StopPlayBack(std::int32_t handle) {
    if (!enter({{"fn", "NET_DVR_StopPlayBack"}, {"handle", handle}})) return 0;
    auto s = takeStream(handle);
    if (!s) return fail(kErrHandle);
    sleepMs(s->stopDelayMs);
    s->stop();
    return 1;
}

int HIK_CALL NET_DVR_PlayBackControl_V40(std::int32_t handle, std::uint32_t code, void* in, std::uint32_t inLength,
                                         void* out, std::uint32_t* outLength) {
    if (!enter({{"fn", "NET_DVR_PlayBackControl_V40"},
                {"handle", handle},
                {"code", code},
                {"in", in != nullptr},
                {"inLength", inLength},
                {"out", out != nullptr || outLength != nullptr}}))
        return 0;
    auto s = findStream(handle);
    // Live handles are refused; only playback is controlled here.
    if (!s || s->live) return fail(kErrHandle);
    switch (code) {
    case HIK_PLAY_START: s->start(); return 1;
    case HIK_PLAY_PAUSE:
    case HIK_PLAY_RESUME:
    case HIK_PLAY_FAST: s->control(code); return 1;
    default: return fail(kErrParameter);
    }
}

int HIK_CALL NET_DVR_SetPlayDataCallBack_V40(std::int32_t handle, HikDataCallback callback, void* user) {
    if (!enter({{"fn", "NET_DVR_SetPlayDataCallBack_V40"}, {"handle", handle}, {"callback", callback != nullptr}}))
        return 0;
    auto s = findStream(handle);
    if (!s || s->live) return fail(kErrHandle);
    s->setCallback(callback, user);
    return 1;
}

char* HIK_CALL NET_DVR_GetErrorMsg(std::int32_t* errorNumber) {
    // This call does not go through enter, so it works before Init and after Cleanup and leaves
    // the last error unchanged.
    const int n = tLastError;
    logCall({{"fn", "NET_DVR_GetErrorMsg"}, {"error", n}});
    if (errorNumber) *errorNumber = n;
    // With errorTexts off, the text is null but the number is still written.
    if (!sim::config()->errorTexts) return nullptr;
    return const_cast<char*>(errorText(n));
}

}  // extern "C"
