// Export speed of the clip writer: 1920 × 1088 NV12 pictures of a panning,
// textured scene at 25 per second and the clip bit rate, written as fast as
// the encoder takes them. Prints each run's multiple of real time (pictures
// per second written / 25) and their median.
//
//   clip_export_bench [--cores N] [--seconds S] [--runs R] [--out FOLDER]
// --cores pins the process to N processors (default 2, 0 for all).
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/media/clip_writer.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1088;
constexpr int kFps = 25;
constexpr int kPan = 4;        // pixels the view moves per picture
// The number of grain pictures that are cycled through, one after another.
constexpr int kNoiseFrames = 8;

// One luma plane and one interleaved chroma plane with half as many rows, both using width as the
// row stride in bytes.
struct Scene {
    int width = 0, height = 0;
    std::vector<uint8_t> y, uv;
};

// Advances the seed in place and returns the new value; callers keep only the top bits (>> 28
// gives 0 to 15, >> 29 gives 0 to 7).
uint32_t next(uint32_t& s) { return s = s * 1664525u + 1013904223u; }

// A wide picture with soft blobs, hard edges and fine grain, from which each
// picture takes a window further to the right.
Scene makeScene(int pictures) {
    Scene s;
    // The scene must be wide enough for the last window, which starts kPan * (pictures - 1) to the
    // right, plus a margin: 10 seconds gives 250 pictures and a width of 1920 + 1000 + 16 = 2936.
    s.width = kWidth + kPan * pictures + 16;
    s.height = kHeight;
    s.y.resize(size_t(s.width) * s.height);
    s.uv.resize(size_t(s.width) * s.height / 2);
    uint32_t seed = 7;
    for (int r = 0; r < s.height; ++r) {
        for (int c = 0; c < s.width; ++c) {
            // Base 110, plus 40 on alternate 96 by 64 blocks, plus a diagonal ramp from 0 to 36;
            // edge lines every 240 columns and 180 rows drop to 30. Noise of -8 to 7 is added,
            // then the value is clamped to 16..235.
            int v = 110 + int(40 * ((c / 96 + r / 64) % 2)) + (c * 3 + r * 5) % 37;
            if ((c % 240) < 6 || (r % 180) < 4) v = 30;  // shelving edges
            v += int(next(seed) >> 28) - 8;
            s.y[size_t(r) * s.width + c] = uint8_t(std::clamp(v, 16, 235));
        }
    }
    for (int r = 0; r < s.height / 2; ++r) {
        for (int k = 0; k < s.width / 2; ++k) {
            // U steps through 118, 124 and 130 across blocks, and V falls from 134 to 122 across
            // columns, giving the picture coloured regions.
            s.uv[size_t(r) * s.width + 2 * k] = uint8_t(118 + (k / 50 + r / 40) % 3 * 6);
            s.uv[size_t(r) * s.width + 2 * k + 1] = uint8_t(134 - (k / 70) % 4 * 4);
        }
    }
    return s;
}

// Sensor grain that changes from picture to picture.
std::vector<std::vector<uint8_t>> makeGrain() {
    // Eight full-size planes of grain values from 0 to 7; because the scene luma is at most 235,
    // the sum of scene and grain stays at most 242 and never wraps.
    std::vector<std::vector<uint8_t>> grain(kNoiseFrames, std::vector<uint8_t>(size_t(kWidth) * kHeight));
    uint32_t seed = 11;
    for (auto& g : grain)
        for (auto& b : g) b = uint8_t(next(seed) >> 29);
    return grain;
}

// Keeps the first N processors of the current affinity mask in index order. Zero or a negative
// count leaves the mask alone. If fewer processors are allowed, all of them are taken and that
// smaller count is printed. If reading the mask fails, the function returns without pinning or
// printing anything.
void pinTo(int cores) {
    if (cores <= 0) return;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &chosen);
            ++taken;
        }
    }
    if (sched_setaffinity(0, sizeof chosen, &chosen) != 0) std::perror("sched_setaffinity");
    std::printf("pinned to %d processors\n", taken);
}

}  // namespace

int main(int argc, char** argv) {
    int cores = 2, seconds = 10, runs = 5;
    std::string out = "/tmp";
    // Options are read in flag and value pairs, so a trailing flag with no value is ignored.
    // Seconds and runs are held to at least 1, while cores is taken as given.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--cores") cores = std::atoi(argv[i + 1]);
        else if (flag == "--seconds") seconds = std::max(1, std::atoi(argv[i + 1]));
        else if (flag == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
        else if (flag == "--out") out = argv[i + 1];
        else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    // Only libav errors are printed, which keeps encoder chatter out of the results.
    av_log_set_level(AV_LOG_ERROR);
    pinTo(cores);

    const int pictures = seconds * kFps;
    const Scene scene = makeScene(pictures);
    const auto grain = makeGrain();
    std::vector<uint8_t> y(size_t(kWidth) * kHeight);
    const int64_t bitRate = media::clipBitRate(kWidth, kHeight, kFps);
    // The process id in the name keeps simultaneous runs apart; every run rewrites the same file,
    // and it is removed at the end.
    const std::string path = out + "/clip_export_bench_" + std::to_string(::getpid()) + ".mp4";
    std::printf("%d x %d at %d fps, %lld bit/s, %d s per run\n", kWidth, kHeight, kFps,
                static_cast<long long>(bitRate), seconds);

    std::vector<double> speeds;
    for (int run = 0; run < runs; ++run) {
        auto writer = media::makeClipWriter();
        // The elapsed time covers opening and finishing the writer, not only the writes.
        const auto start = std::chrono::steady_clock::now();
        if (!writer->open(path, kWidth, kHeight, kFps, bitRate)) {
            std::fprintf(stderr, "open failed: %s\n", writer->error().c_str());
            return 1;
        }
        for (int i = 0; i < pictures; ++i) {
            const uint8_t* g = grain[i % kNoiseFrames].data();
            for (int r = 0; r < kHeight; ++r) {
                // Each picture's window starts i * kPan bytes into the scene row, so the view
                // slides 4 pixels to the right per picture.
                const uint8_t* src = &scene.y[size_t(r) * scene.width + size_t(i) * kPan];
                uint8_t* dst = &y[size_t(r) * kWidth];
                for (int c = 0; c < kWidth; ++c) dst[c] = uint8_t(src[c] + g[size_t(r) * kWidth + c]);
            }
            // In interleaved chroma, 4 bytes are 2 chroma pairs, which cover the same 4 luma
            // pixels, so colour pans in step with luma.
            const uint8_t* uv = &scene.uv[size_t(i) * kPan];
            // Timestamps advance by one frame duration for each picture.
            if (!writer->writeNv12(y.data(), kWidth, uv, scene.width, i * media::clipFrameDuration(kFps))) {
                std::fprintf(stderr, "write failed: %s\n", writer->error().c_str());
                return 1;
            }
        }
        if (!writer->finish()) {
            std::fprintf(stderr, "finish failed: %s\n", writer->error().c_str());
            return 1;
        }
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The file size is read after finish, so the bit rate printed covers the whole written
        // file: size * 8 / seconds.
        FILE* f = std::fopen(path.c_str(), "rb");
        long size = 0;
        if (f) {
            std::fseek(f, 0, SEEK_END);
            size = std::ftell(f);
            std::fclose(f);
        }
        // For example, 250 pictures written in 5 s are 50 pictures a second, which is 2.00 times
        // real time.
        const double speed = pictures / elapsed / kFps;
        speeds.push_back(speed);
        std::printf("run %d: %.2f x real time (%.1f pictures/s, %.0f bit/s in the file)\n", run + 1,
                    speed, pictures / elapsed, size * 8.0 / seconds);
    }
    std::remove(path.c_str());
    std::sort(speeds.begin(), speeds.end());
    // For an even number of runs this takes the upper middle value: with 4 runs, index 2.
    std::printf("median: %.2f x real time\n", speeds[speeds.size() / 2]);
    return 0;
}
