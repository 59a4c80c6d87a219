/*
 * Builds a HikBridge on the simulated recorder for tests and makes the test act as the platform
 * thread. The bridge's posted work waits in QueuePoster until pumpUntil runs it, so call() sends a
 * method on the channel and pumps until its reply arrives. Clips takes the place of clip writers
 * and keeps every picture and time written to it. FakeWindow records full-screen requests. The
 * JSON helpers configure the simulated recorder, read its call log and counters, and convert
 * between JSON and channel values. The stamp helpers read back the identity painted into each
 * picture.
 */
#pragma once
// A video bridge on the recorder stand-in, driven the way the application
// drives it: calls on "quorvelle/hik", results run when the test pumps the
// platform thread.
#include <QTest>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "engine/method_channel.h"
#include "engine/texture_registry.h"
#include "host/bridge/hik_bridge.h"
#include "recorder/picture_stamp.h"
#include "recorder/recorder_control.h"

namespace fixture {

using nlohmann::json;

// Clip writers that keep what they were given, for the test to read.
struct Clip {
    std::string path;
    int width = 0, height = 0, fps = 0;
    std::int64_t bitRate = 0;
    // One entry per accepted writeNv12 call, kept parallel to pictures.
    std::vector<std::int64_t> times;
    std::vector<std::vector<std::uint8_t>> pictures;  // NV12
    bool finished = false, aborted = false;
};

// Clips must outlive every writer it makes, since each writer holds a reference to it.
class Clips {
public:
    bridge::ClipWriterFactory factory() {
        return [this] { return std::make_unique<Writer>(*this); };
    }
    // A copy of the clips so far, in the order their writers were made.
    std::vector<Clip> all() {
        std::lock_guard lock(m_);
        return clips_;
    }

private:
    class Writer : public media::ClipWriter {
    public:
        explicit Writer(Clips& c) : c_(c) {
            std::lock_guard lock(c_.m_);
            // Writers keep an index, not a pointer, because making another writer can reallocate
            // clips_.
            at_ = c_.clips_.size();
            c_.clips_.emplace_back();
        }
        bool open(const std::string& path, int w, int h, int fps, std::int64_t bitRate) override {
            std::lock_guard lock(c_.m_);
            c_.clips_[at_].path = path;
            c_.clips_[at_].width = w;
            c_.clips_[at_].height = h;
            c_.clips_[at_].fps = fps;
            c_.clips_[at_].bitRate = bitRate;
            return true;
        }
        bool writeNv12(const std::uint8_t* y, int yStride, const std::uint8_t* uv, int uvStride,
                       std::int64_t time) override {
            std::lock_guard lock(c_.m_);
            Clip& c = c_.clips_[at_];
            // Accepts only tightly packed NV12 with the chroma plane directly after luma; anything
            // else is refused and not recorded. A 640 x 360 picture copies 345600 bytes.
            if (yStride != c.width || uvStride != c.width || uv != y + std::size_t(c.width) * c.height) return false;
            c.pictures.emplace_back(y, y + std::size_t(c.width) * c.height * 3 / 2);
            c.times.push_back(time);
            return true;
        }
        bool finish() override {
            std::lock_guard lock(c_.m_);
            // A clip with no pictures fails to finish and stays unfinished.
            c_.clips_[at_].finished = !c_.clips_[at_].pictures.empty();
            return c_.clips_[at_].finished;
        }
        void abort() override {
            std::lock_guard lock(c_.m_);
            // An abort after a successful finish leaves the clip marked only as finished.
            if (!c_.clips_[at_].finished) c_.clips_[at_].aborted = true;
        }
        std::int64_t framesWritten() const override {
            std::lock_guard lock(c_.m_);
            return std::int64_t(c_.clips_[at_].pictures.size());
        }
        // error_ is never set, so it is always empty.
        const std::string& error() const override { return error_; }

    private:
        Clips& c_;
        std::size_t at_;
        std::string error_;
    };

    std::mutex m_;
    std::vector<Clip> clips_;
};

// The platform thread of a test: posted functions wait until the test runs them.
class QueuePoster : public bridge::PlatformPoster {
public:
    void post(std::function<void()> fn) override {
        std::lock_guard lock(m_);
        queue_.push_back(std::move(fn));
    }
    // Each function is taken out under the lock but run without it, so it can post more work,
    // which also runs before this returns.
    void runPending() {
        for (;;) {
            std::function<void()> fn;
            {
                std::lock_guard lock(m_);
                if (queue_.empty()) return;
                fn = std::move(queue_.front());
                queue_.pop_front();
            }
            fn();
        }
    }

private:
    std::mutex m_;
    std::deque<std::function<void()>> queue_;
};

class FakeWindow : public bridge::MainWindow {
public:
    bridge::WindowPlacement current{10, 10, 1280, 720, false};
    std::vector<std::string> calls;
    bridge::WindowPlacement placement() const override { return current; }
    void coverMonitor() override { calls.push_back("cover"); }
    // The new placement replaces current, so later placement() calls return what was restored.
    void restore(const bridge::WindowPlacement& p) override {
        calls.push_back("restore");
        current = p;
    }
};

// A JSON value as a channel value (whole numbers as integers, others as doubles).
inline engine::Value toValue(const json& j) {
    // Integers are tested before other numbers, so 3 stays an integer and 3.5 becomes a double;
    // null and anything else become an empty Value.
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_number_integer()) return j.get<std::int64_t>();
    if (j.is_number()) return j.get<double>();
    if (j.is_string()) return j.get<std::string>();
    if (j.is_array()) {
        engine::List l;
        for (const json& e : j) l.push_back(toValue(e));
        return l;
    }
    if (j.is_object()) {
        engine::Map m;
        for (auto it = j.begin(); it != j.end(); ++it) m[it.key()] = toValue(it.value());
        return m;
    }
    return {};
}

// Reverses toValue; a value of no known kind becomes JSON null.
inline json toJson(const engine::Value& v) {
    if (v.isBool()) return v.toBool();
    if (v.isInt()) return v.toInt();
    if (v.isDouble()) return v.toDouble();
    if (v.isString()) return v.toString();
    if (v.isList()) {
        json a = json::array();
        for (const auto& e : v.toList()) a.push_back(toJson(e));
        return a;
    }
    if (v.isMap()) {
        json o = json::object();
        for (const auto& [k, e] : v.toMap()) o[k] = toJson(e);
        return o;
    }
    return nullptr;
}

inline void configure(const json& config) {
    // QFAIL returns from this function, so when the configuration is refused the log is not
    // cleared.
    if (!HikSim_Configure(config.dump().c_str())) QFAIL(HikSim_ConfigError());
    HikSim_ClearLog();
}

inline json simLog() { return json::parse(HikSim_Log()); }
inline json simStats() { return json::parse(HikSim_Stats()); }

// The logged calls of one function, in order.
inline std::vector<json> calls(const std::string& fn) {
    std::vector<json> out;
    // Parses the whole log afresh on each call.
    for (const json& e : simLog())
        if (e["fn"] == fn) out.push_back(e);
    return out;
}

inline bridge::VendorApi loadApi() {
    bridge::VendorApi api;
    std::string why;
    // qFatal ends the whole test process, not just the current test.
    if (!bridge::loadVendorApi(RECORDER_LIB_DIR, api, why)) qFatal("%s", why.c_str());
    return api;
}

// A recorder at 10.0.0.5:8000 with user "admin"/"secret" and two channels.
inline json oneRecorder(json channels = nullptr) {
    // The default gives channel 2 a key and no "sub" entry, so the configuration still gives it
    // the default 704 x 576 sub stream. Passing channels replaces both defaults.
    if (channels.is_null())
        channels = json::array({{{"channel", 1}, {"fps", 50}, {"main", {{"width", 640}, {"height", 360}}},
                                 {"sub", {{"width", 320}, {"height", 240}}}},
                                {{"channel", 2}, {"fps", 50}, {"key", "k3y"},
                                 {"main", {{"width", 640}, {"height", 360}}}}});
    return {{"recorders",
             json::array({{{"ip", "10.0.0.5"},
                           {"port", 8000},
                           {"users", json::array({{{"user", "admin"}, {"password", "secret"}}})},
                           {"channels", channels}}})}};
}

// Bridge options whose clip exports are written into `clips`.
inline bridge::BridgeOptions writingInto(Clips& clips) {
    bridge::BridgeOptions options;
    options.clipWriters = clips.factory();
    return options;
}

struct Rig {
    explicit Rig(bridge::BridgeOptions options = {}) {
        // A zero shutdownWait becomes 3000 ms.
        options.shutdownWait = options.shutdownWait.count() ? options.shutdownWait : std::chrono::milliseconds(3000);
        hik = std::make_unique<bridge::HikBridge>(loadApi(), textures, poster, options);
        hik->init(channels);
        hik->setMainWindow(&window);
    }
    ~Rig() {
        // shutdown runs before any member is destroyed; hik is declared last, so it is also
        // destroyed before the registries, poster and window it was given.
        if (hik) hik->shutdown();
    }

    engine::ChannelRegistry channels;
    engine::TextureRegistry textures;
    QueuePoster poster;
    FakeWindow window;
    std::unique_ptr<bridge::HikBridge> hik;

    // Calls the channel; the reply, once it came (the test pumps meanwhile).
    std::shared_ptr<std::optional<engine::MethodResult>> send(const std::string& method, const engine::Map& args) {
        // The reply is written into shared storage because it may arrive only while a later pump
        // runs, after send has returned.
        auto out = std::make_shared<std::optional<engine::MethodResult>>();
        channels.channel(bridge::kHikChannel).invokeMethod(method, args, [out](const engine::MethodResult& r) {
            *out = r;
        });
        return out;
    }

    // Pumps at least once before checking, then pumps again every 2 ms; returns false once the
    // timeout has passed with done still false.
    bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            poster.runPending();
            if (done()) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    engine::MethodResult call(const std::string& method, const engine::Map& args = {}) {
        auto r = send(method, args);
        if (!pumpUntil([&] { return r->has_value(); })) {
            qWarning("no reply to %s", method.c_str());
            // A missing reply comes back as a "timeout" error and does not fail the test by
            // itself.
            return engine::MethodResult::error("timeout", "no reply");
        }
        return **r;
    }

    std::int32_t login() {
        const auto r = call("login", {{"ip", "10.0.0.5"}, {"port", 8000}, {"user", "admin"}, {"password", "secret"}});
        // -1 stands for any failed login.
        return r.ok() ? static_cast<std::int32_t>(r.value().toInt()) : -1;
    }

    // The stamp of the texture's current picture, read back from its pixels.
    std::optional<recorder::PictureStamp> stamp(std::int64_t id, int scale = 1, std::size_t* w = nullptr,
                                                std::size_t* h = nullptr) {
        std::optional<recorder::PictureStamp> out;
        // out stays empty when withPixels does not call back or the grid cannot be read; scale
        // must match how much the texture's picture was shrunk.
        textures.withPixels(id, 0, 0, [&](const engine::PixelBuffer& b) {
            out = recorder::readStampRgba(b.rgba, b.width, b.height, scale);
            if (w) *w = b.width;
            if (h) *h = b.height;
        });
        return out;
    }

    std::optional<recorder::PictureStamp> waitStamp(std::int64_t id, int scale = 1, int timeoutMs = 3000) {
        std::optional<recorder::PictureStamp> s;
        // Pumps between readings and returns the last one, which is empty on timeout.
        pumpUntil([&] { return (s = stamp(id, scale)).has_value(); }, timeoutMs);
        return s;
    }
};

}  // namespace fixture
