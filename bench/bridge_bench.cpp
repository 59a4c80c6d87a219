// The video bridge's costs: converting decoded YV12 pictures to RGBA, and
// sixteen sub-stream tiles playing at 25 pictures a second through the
// recorder stand-in (CPU time per second of wall time, whole process).
//
//   bench_bridge [seconds]     (default 5)
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "host/bridge/frame_convert.h"
#include "host/bridge/hik_bridge.h"
#include "recorder/recorder_control.h"

using Clock = std::chrono::steady_clock;
using nlohmann::json;

namespace {

// CPU time of this thread: a loaded machine does not inflate it.
double threadCpuMicros() {
    // Reads the CPU clock of the calling thread and returns microseconds: for example, tv_sec 2
    // and tv_nsec 500000 give 2,000,500.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// User plus system CPU time of every thread in the process, in seconds, so decoding done on the
// bridge's own threads is counted too; tiles takes the difference across its measuring loop.
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Times converting one w by h YV12 picture at the given scale: nine batches of twenty calls each,
// keeping the median CPU microseconds per call. The YV12 buffer holds w*h*3/2 bytes (3,133,440 for
// 1920 by 1088), filled with a varying byte pattern rather than a flat colour.
void convertCost(int w, int h, int scale) {
    std::vector<std::uint8_t> yv12(std::size_t(w) * h * 3 / 2);
    for (std::size_t i = 0; i < yv12.size(); ++i) yv12[i] = std::uint8_t(i * 7 + i / 977);
    std::vector<std::uint8_t> out;
    std::size_t ow = 0, oh = 0;
    // Running this once first means the timed calls reuse an already-sized output buffer, so
    // allocation is not counted.
    bridge::convertYv12ToRgba(yv12.data(), w, h, scale, out, ow, oh);  // sizes the buffer
    std::vector<double> runs;
    for (int r = 0; r < 9; ++r) {
        const int n = 20;
        const double t0 = threadCpuMicros();
        for (int i = 0; i < n; ++i) bridge::convertYv12ToRgba(yv12.data(), w, h, scale, out, ow, oh);
        runs.push_back((threadCpuMicros() - t0) / n);
    }
    std::sort(runs.begin(), runs.end());
    // With nine sorted batches this picks runs[4], the middle one.
    const double us = runs[runs.size() / 2];
    // Nanoseconds per output pixel are us * 1000 / (ow * oh), using the sizes the converter
    // actually produced.
    std::printf("convert %4dx%-4d %s -> %4zux%-4zu  %8.0f us CPU a picture  %5.2f ns an output pixel\n", w, h,
                scale == 2 ? "half" : "full", ow, oh, us, us * 1000 / double(ow * oh));
}

// Results of the bridge run on this thread, as the UI thread would.
class Poster : public bridge::PlatformPoster {
public:
    // Any thread may queue work here under the mutex; run() executes it on the bench thread.
    void post(std::function<void()> fn) override {
        std::lock_guard lock(m_);
        q_.push_back(std::move(fn));
    }
    void run() {
        for (;;) {
            std::function<void()> fn;
            {
                std::lock_guard lock(m_);
                // The lock is released before fn runs, so fn can post again without blocking on
                // the non-recursive mutex; run returns only once the queue is empty.
                if (q_.empty()) return;
                fn = std::move(q_.front());
                q_.pop_front();
            }
            fn();
        }
    }

private:
    std::mutex m_;
    std::deque<std::function<void()>> q_;
};

json sixteenChannels() {
    json channels = json::array();
    for (int c = 1; c <= 16; ++c)
        channels.push_back({{"channel", c}, {"fps", 25}, {"sub", {{"width", 704}, {"height", 576}}}});
    return {{"recorders", json::array({{{"ip", "10.0.0.1"},
                                         {"users", json::array({{{"user", "u"}, {"password", "p"}}})},
                                         {"channels", channels}}})}};
}

void tiles(double seconds) {
    if (!HikSim_Configure(sixteenChannels().dump().c_str())) {
        std::fprintf(stderr, "stand-in: %s\n", HikSim_ConfigError());
        std::exit(1);
    }
    bridge::VendorApi api;
    std::string why;
    if (!bridge::loadVendorApi(RECORDER_LIB_DIR, api, why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        std::exit(1);
    }
    engine::ChannelRegistry channels;
    engine::TextureRegistry textures;
    Poster poster;
    bridge::HikBridge hik(api, textures, poster);
    hik.init(channels);
    auto& channel = channels.channel(bridge::kHikChannel);
    // Invokes a method on the bridge's channel and keeps running posted work every millisecond
    // until the reply callback has filled r, so any reply that arrives through posted work can
    // reach this thread.
    auto call = [&](const std::string& method, engine::Map args) {
        std::optional<engine::MethodResult> r;
        channel.invokeMethod(method, args, [&](const engine::MethodResult& m) { r = m; });
        while (!r) {
            poster.run();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return *r;
    };
    const auto user = call("login", {{"ip", "10.0.0.1"}, {"port", 8000}, {"user", "u"}, {"password", "p"}});
    std::vector<std::int64_t> ids;
    std::atomic<long> frames{0};
    for (int c = 1; c <= 16; ++c) {
        const auto r = call("play", {{"userId", user.value()}, {"channel", c}, {"stream", 1}, {"half", false}});
        if (!r.ok()) {
            std::fprintf(stderr, "play %d: %s\n", c, r.errorMessage().c_str());
            std::exit(1);
        }
        ids.push_back(r.value().toInt());
        // The counter is atomic because the listener runs on whichever thread marks a frame
        // available.
        textures.setFrameListener(ids.back(), [&frames] { ++frames; });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // every tile running

    // The engine pulls each tile's picture as it draws, 25 times a second.
    const long before = frames;
    // The baseline count and CPU time are taken only after the half-second wait, so start-up
    // pictures are not counted.
    const double cpu0 = cpuSeconds();
    const auto t0 = Clock::now();
    unsigned sum = 0;
    // Each pass copies every tile's pixels and reads one byte, runs posted work, then sleeps 40
    // ms, giving at most 25 passes a second.
    while (Clock::now() - t0 < std::chrono::duration<double>(seconds)) {
        for (auto id : ids)
            textures.withPixels(id, 0, 0, [&](const engine::PixelBuffer& b) { sum += b.rgba[b.width * 2]; });
        poster.run();
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    const double cpu = cpuSeconds() - cpu0;
    // With sixteen tiles at 25 pictures a second, a complete delivery is about 400 pictures for
    // every wall second.
    const long shown = frames - before;
    // Every play is stopped through the channel before the bridge is shut down.
    for (auto id : ids) call("stop", {{"textureId", id}});
    hik.shutdown();
    // For example, 1.2 s of CPU over 5 s of wall time prints 0.240 s per wall second and 24 % of
    // one core. The trailing argument depends on sum, so the pixel reads have a visible effect.
    std::printf("16 tiles 704x576 at 25/s: %.0f pictures a second, %.3f s CPU per wall second (%.0f %% of one core)%s\n",
                double(shown) / wall, cpu / wall, 100 * cpu / wall, sum == 1 ? " " : "");
}

}  // namespace

int main(int argc, char** argv) {
    // The first argument, if any, gives the seconds that tiles measures for.
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    // Conversion is timed at 1920 by 1088 and 704 by 576, each at full and half scale, before the
    // tiles run.
    convertCost(1920, 1088, 1);
    convertCost(1920, 1088, 2);
    convertCost(704, 576, 1);
    convertCost(704, 576, 2);
    tiles(seconds);
    return 0;
}
