// The player library of the stand-in: ports that take the stand-in's stream
// data, "decode" each frame on a thread of their own into a synthetic YV12
// picture that carries the frame's identity, and hand it to the decode
// callback. File mode paces pictures at the stream's rate (times the fast
// steps); real-time mode decodes as data arrives. A full input queue refuses
// data. Stopping a port joins its thread, so no decode callback runs after
// PlayM4_Stop has returned.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "recorder/civil_time.h"
#include "recorder/picture_stamp.h"
#include "recorder/sim_state.h"

namespace {

using namespace recorder;
using namespace recorder::sim;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Stamps start here rather than at 0, as a real player's do.
constexpr std::int64_t kFirstStampMs = 10000;

// One player port. Callers fill the input queue, and the decode thread started by play() drains it
// in run(). Every field below except picture_ is touched only under m_. picture_ is allocated by
// open() and then written by the decode thread alone.
class Port {
public:
    explicit Port(std::int32_t id) : id_(id) {}
    ~Port() { stop(); }

    // Modes above HIK_STREAM_FILE are refused, and every other accepted value means real-time
    // pacing. The decode loop rereads the flag while it waits, so the mode can be changed during
    // play.
    bool setMode(std::uint32_t mode) {
        std::lock_guard lock(m_);
        if (mode > HIK_STREAM_FILE) return false;
        fileMode_ = mode == HIK_STREAM_FILE;
        return true;
    }

    // header must be exactly one StreamHeader with the magic, even sides of at least 272 x 144 so
    // the stamp grid fits, and a nonzero rate, which run() divides by. The queue holds queueFrames
    // packets when that is set, else one per 64 KiB of bufferSize with a minimum of one: 200000
    // gives 3 and 1000 gives 1. A second open without a close is refused.
    bool open(const std::uint8_t* header, std::uint32_t size, std::uint32_t bufferSize, int queueFrames) {
        StreamHeader h;
        if (!header || size != sizeof h || bufferSize == 0) return false;
        std::memcpy(&h, header, sizeof h);
        if (std::memcmp(h.magic, "QVHD", 4) != 0 || h.width < kStampMinWidth || h.height < kStampMinHeight ||
            h.width % 2 || h.height % 2 || h.fps == 0)
            return false;
        std::lock_guard lock(m_);
        if (open_) return false;
        header_ = h;
        capacity_ = queueFrames > 0 ? static_cast<std::size_t>(queueFrames)
                                    : std::max<std::size_t>(1, bufferSize / 65536);
        // The background is painted once per open; each decoded packet only repaints the stamp
        // grid over it.
        paintBackground();
        open_ = true;
        return true;
    }

    // Stops and joins the decode thread before clearing, and drops the queued packets. Returns
    // false when the port was not open, although the thread is still stopped.
    bool close() {
        stop();
        std::lock_guard lock(m_);
        if (!open_) return false;
        open_ = false;
        queue_.clear();
        return true;
    }

    // The decode thread copies the key for each packet, so a new key applies from the next packet
    // on.
    bool setKey(const std::string& key) {
        std::lock_guard lock(m_);
        if (!open_) return false;
        key_ = key;
        return true;
    }

    bool setCallback(HikDecodeCallback cb, void* user) {
        std::lock_guard lock(m_);
        if (!open_) return false;
        cb_ = cb;
        user_ = user;
        return true;
    }

    // Copies the block as one queued packet, which run() later requires to be exactly one
    // FramePacket. With capacity_ packets already waiting, it refuses the block and counts
    // inputRefused.
    bool input(const std::uint8_t* data, std::uint32_t size) {
        std::lock_guard lock(m_);
        if (!open_ || !data || size == 0) return false;
        if (queue_.size() >= capacity_) {
            count("inputRefused");
            return false;
        }
        queue_.emplace_back(data, data + size);
        cv_.notify_all();
        return true;
    }

    bool play() {
        std::lock_guard lock(m_);
        if (!open_) return false;
        // Calling play while already playing succeeds without starting a second thread. Clearing
        // stop_ lets a stopped port play again, and since stop() keeps the queue, decoding resumes
        // with the packets that were waiting.
        if (thread_.joinable()) return true;
        stop_ = false;
        count("threads", 1);
        thread_ = std::thread([this] {
            run();
            count("threads", -1);
        });
        return true;
    }

    // Returns false when no thread was running. The lock is released before joining because run()
    // needs m_ to see stop_ and leave.
    bool stop() {
        {
            std::lock_guard lock(m_);
            stop_ = true;
            cv_.notify_all();
        }
        if (!thread_.joinable()) return false;
        // A thread cannot join itself, so it is detached instead; it finishes the current
        // callback, sees stop_ and returns. In that case a callback is still running when stop()
        // returns.
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach();  // stopped from its own callback
        else
            thread_.join();
        return true;
    }

    // Pausing waits for a picture being decoded, so the shown picture stays put
    // once it returns (unless called from the decode callback itself).
    bool pause(bool on) {
        std::unique_lock lock(m_);
        if (!open_) return false;
        paused_ = on;
        cv_.notify_all();
        // The wait is skipped on the decode thread because decoding_ stays true until that same
        // thread finishes the picture, which it cannot do while blocked here.
        if (on && std::this_thread::get_id() != thread_.get_id()) cv_.wait(lock, [&] { return !decoding_; });
        return true;
    }

    bool fast() {
        std::lock_guard lock(m_);
        if (!open_) return false;
        // Each call doubles the file-mode rate, up to 16 times at fast_ 4; nothing in this class
        // lowers it again.
        fast_ = std::min(fast_ + 1, 4);
        return true;
    }

    bool shownTime(HikPlayTime& out) {
        std::lock_guard lock(m_);
        // False until the first packet has been decoded. The shown time is split into whole
        // seconds for the civil date and a remainder for milliseconds: 1234567 ms gives second
        // 1234 and millisecond 567.
        if (!haveTime_) return false;
        const CivilTime t = fromSeconds(shownMs_ / 1000);
        out = HikPlayTime{static_cast<std::uint32_t>(t.year),   static_cast<std::uint32_t>(t.month),
                          static_cast<std::uint32_t>(t.day),    static_cast<std::uint32_t>(t.hour),
                          static_cast<std::uint32_t>(t.minute), static_cast<std::uint32_t>(t.second),
                          static_cast<std::uint32_t>(shownMs_ % 1000)};
        return true;
    }

private:
    void paintBackground() {
        const int w = static_cast<int>(header_.width), h = static_cast<int>(header_.height);
        // w*h*3/2 holds YV12's full luma plane plus two quarter-size chroma planes, all set to 128
        // before luma is overwritten. At a width of 640 the ramp runs from 40 at x 0 to 199 at x
        // 639.
        picture_.assign(static_cast<std::size_t>(w) * h * 3 / 2, 128);
        // A horizontal luma ramp, tinted per channel.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) picture_[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(40 + x * 160 / w);
        // The V plane follows luma and the U plane follows V, matching paintStamp's order. Channel
        // 1 gives V 165 and U 105, while channel 0 leaves both at 128.
        const std::size_t chroma = static_cast<std::size_t>(w / 2) * (h / 2);
        std::memset(picture_.data() + static_cast<std::size_t>(w) * h, 128 + (header_.channel * 37) % 64, chroma);
        std::memset(picture_.data() + static_cast<std::size_t>(w) * h + chroma, 128 - (header_.channel * 23) % 64,
                    chroma);
    }

    // Decrypts and checks one packet; false when it cannot be decoded.
    bool decode(std::vector<std::uint8_t>& data, FramePacket& p, const std::string& key, bool encrypted) {
        // Anything other than exactly one packet, including two packets merged into one input
        // block, is undecodable.
        if (data.size() != sizeof p) return false;
        std::memcpy(&p, data.data(), sizeof p);
        if (encrypted) {
            // A packet from an encrypted stream that arrives before any key is set is counted as
            // undecodable instead of being shown.
            if (key.empty()) return false;
            cryptPacket(p, key);
        }
        // Magic and check are tested after decryption, so a packet passes only when decrypting
        // with this key restores both.
        return p.magic == FramePacket{}.magic && p.check == packetCheck(p);
    }

    void run() {
        // due is the earliest time the next file-mode picture may be shown; it starts at now, so
        // the first packet is shown at once.
        auto due = Clock::now();
        for (;;) {
            std::vector<std::uint8_t> data;
            std::string key;
            bool encrypted;
            {
                std::unique_lock lock(m_);
                for (;;) {
                    if (stop_) return;
                    if (!paused_ && !queue_.empty()) {
                        // Real-time mode takes a packet as soon as one is queued. File mode also
                        // waits for due, and each wakeup loops back to recheck stop_, paused_ and
                        // the queue.
                        if (!fileMode_ || Clock::now() >= due) break;
                        cv_.wait_until(lock, due);
                    } else {
                        cv_.wait(lock);
                        // After an idle or paused wait, due is moved up to now so that the
                        // pictures missed meanwhile are not shown in a catch-up burst.
                        due = std::max(due, Clock::now());
                    }
                }
                data = std::move(queue_.front());
                queue_.pop_front();
                // decoding_ stays true until finishPicture(), and pause() waits on it.
                decoding_ = true;
                // The key and the encryption flag are copied under the lock so that decode() can
                // run without holding it.
                key = key_;
                encrypted = header_.encrypted != 0;
                // The interval is one frame period divided by 2^fast_: 25 fps gives 40000
                // microseconds, or 10000 at fast_ 2. The division is integer, so 3 fps gives
                // 333333.
                due += std::chrono::microseconds(1000000 / header_.fps) / (1 << fast_);
            }
            FramePacket p;
            if (!decode(data, p, key, encrypted)) {
                count("undecodable");
                // An undecodable packet must clear decoding_ too, or a pending pause() would never
                // return.
                finishPicture();
                continue;
            }
            HikFrameInfo info{};
            HikDecodeCallback cb;
            void* user;
            {
                std::lock_guard lock(m_);
                // firstMs_ comes from the first packet this Port object decoded and close() does
                // not reset it, so stamps are relative to that packet: the first gets 10000, and
                // one 40 ms later gets 10040.
                if (firstMs_ < 0) firstMs_ = p.timeMs;
                shownMs_ = p.timeMs;
                haveTime_ = true;
                // The callback and user pointer are copied under the lock and called without it,
                // so the callback can call back into this port.
                cb = cb_;
                user = user_;
                info.width = static_cast<std::int32_t>(header_.width);
                info.height = static_cast<std::int32_t>(header_.height);
                info.stamp = static_cast<std::int32_t>(kFirstStampMs + p.timeMs - firstMs_);
                info.type = HIK_FRAME_YV12;
                info.frameRate = static_cast<std::int32_t>(header_.fps);
                info.frameNumber = p.index;
            }
            // Only this thread writes the picture; the callback reads it before the next one.
            PictureStamp stamp;
            stamp.channel = static_cast<int>(p.channel);
            stamp.stream = static_cast<int>(p.stream);
            stamp.index = p.index;
            // The grid carries the packet's own wall-clock time, split into civil seconds and
            // milliseconds, whereas info.stamp is relative to the first packet.
            stamp.time = fromSeconds(p.timeMs / 1000);
            stamp.millisecond = static_cast<int>(p.timeMs % 1000);
            paintStamp(picture_.data(), info.width, info.height, stamp);
            // With no callback set, the picture is still painted and the shown time still
            // advances, but nothing is counted.
            if (cb) {
                cb(id_, reinterpret_cast<char*>(picture_.data()), static_cast<std::int32_t>(picture_.size()), &info,
                   user, 0);
                count("decodeCallbacks");
            }
            finishPicture();
        }
    }

    void finishPicture() {
        std::lock_guard lock(m_);
        decoding_ = false;
        cv_.notify_all();
    }

    const std::int32_t id_;
    std::mutex m_;
    std::condition_variable cv_;
    std::thread thread_;
    bool open_ = false, fileMode_ = false, paused_ = false, stop_ = false, decoding_ = false;
    int fast_ = 0;
    StreamHeader header_;
    // Counts packets, not bytes.
    std::size_t capacity_ = 1;
    std::deque<std::vector<std::uint8_t>> queue_;
    std::string key_;
    HikDecodeCallback cb_ = nullptr;
    void* user_ = nullptr;
    std::vector<std::uint8_t> picture_;
    bool haveTime_ = false;
    // shownMs_ is the wall-clock time of the last decoded packet; a firstMs_ of -1 means no packet
    // has been decoded yet.
    std::int64_t shownMs_ = 0, firstMs_ = -1;
};

// Every live port, keyed by number; PlayM4_GetPort adds entries and PlayM4_FreePort removes them.
struct Player {
    std::mutex m;
    std::map<std::int32_t, std::shared_ptr<Port>> ports;
};

Player& player() {
    static Player* p = new Player;  // never destroyed: late callers may still arrive at exit
    return *p;
}

// Returns a shared owner, so a port that another thread frees meanwhile stays alive until the
// calling function is done with it.
std::shared_ptr<Port> find(std::int32_t port) {
    std::lock_guard lock(player().m);
    auto it = player().ports.find(port);
    return it == player().ports.end() ? nullptr : it->second;
}

}  // namespace

extern "C" {

// Takes the lowest number from firstPort to firstPort+ports-1 that has no port yet and creates its
// port under the lock, so two callers never get the same number. With firstPort 0 and ports 0 and
// 1 taken, it gives 2. When none is free, it logs -1 and returns 0.
int HIK_CALL PlayM4_GetPort(std::int32_t* port) {
    auto c = config();
    std::int32_t got = -1;
    {
        std::lock_guard lock(player().m);
        for (int i = 0; i < c->ports && got < 0; ++i)
            if (!player().ports.count(c->firstPort + i)) got = c->firstPort + i;
        if (got >= 0) player().ports[got] = std::make_shared<Port>(got);
    }
    logCall({{"fn", "PlayM4_GetPort"}, {"port", got}});
    if (got < 0 || !port) return 0;
    *port = got;
    return 1;
}

// The entry leaves the map under the player lock, but close() runs only after that lock is
// released. Joining waits for any callback in progress, and holding the lock meanwhile would block
// every other port's calls.
int HIK_CALL PlayM4_FreePort(std::int32_t port) {
    logCall({{"fn", "PlayM4_FreePort"}, {"port", port}});
    std::shared_ptr<Port> p;
    {
        std::lock_guard lock(player().m);
        auto it = player().ports.find(port);
        if (it == player().ports.end()) return 0;
        p = it->second;
        player().ports.erase(it);
    }
    p->close();
    return 1;
}

int HIK_CALL PlayM4_SetStreamOpenMode(std::int32_t port, std::uint32_t mode) {
    logCall({{"fn", "PlayM4_SetStreamOpenMode"}, {"port", port}, {"mode", mode}});
    auto p = find(port);
    return p && p->setMode(mode);
}

int HIK_CALL PlayM4_OpenStream(std::int32_t port, std::uint8_t* header, std::uint32_t headerSize,
                               std::uint32_t bufferSize) {
    logCall({{"fn", "PlayM4_OpenStream"}, {"port", port}, {"headerSize", headerSize}, {"bufferSize", bufferSize}});
    auto p = find(port);
    // The configuration is read on every open, so queueFrames follows the configuration in force
    // at that moment.
    return p && p->open(header, headerSize, bufferSize, config()->queueFrames);
}

int HIK_CALL PlayM4_CloseStream(std::int32_t port) {
    logCall({{"fn", "PlayM4_CloseStream"}, {"port", port}});
    auto p = find(port);
    return p && p->close();
}

int HIK_CALL PlayM4_InputData(std::int32_t port, std::uint8_t* buffer, std::uint32_t size) {
    // Not logged: it runs for every block.
    auto p = find(port);
    return p && p->input(buffer, size);
}

int HIK_CALL PlayM4_SetDecCallBackMend(std::int32_t port, HikDecodeCallback callback, void* user) {
    logCall({{"fn", "PlayM4_SetDecCallBackMend"}, {"port", port}, {"callback", callback != nullptr},
             {"user", reinterpret_cast<std::uintptr_t>(user)}});
    auto p = find(port);
    return p && p->setCallback(callback, user);
}

int HIK_CALL PlayM4_SetSecretKey(std::int32_t port, std::int32_t keyType, char* key, std::int32_t keyLength) {
    json entry = {{"fn", "PlayM4_SetSecretKey"}, {"port", port}, {"type", keyType}, {"length", keyLength}};
    std::string k;
    if (key && keyLength > 0) {
        // Reads all keyLength bytes, as the player does; the key ends at the first zero.
        const std::string raw(key, static_cast<std::size_t>(keyLength));
        // "k3y" followed by two zero bytes with length 5 gives key "k3y", keyLength 3 and
        // zeroPadded true. The same key with length 3 contains no zero, so zeroPadded is false.
        const auto end = raw.find('\0');
        k = raw.substr(0, end);
        entry["keyLength"] = k.size();
        entry["zeroPadded"] = end != std::string::npos && raw.find_first_not_of('\0', end) == std::string::npos;
    }
    logCall(entry);
    // Only AES keys with some text before the first zero reach the port; any other key fails after
    // it has been logged.
    if (keyType != HIK_KEY_AES || k.empty()) return 0;
    auto p = find(port);
    return p && p->setKey(k);
}

int HIK_CALL PlayM4_Play(std::int32_t port, void* window) {
    // window is only logged; pictures reach the caller through the decode callback alone.
    logCall({{"fn", "PlayM4_Play"}, {"port", port}, {"window", window != nullptr}});
    auto p = find(port);
    return p && p->play();
}

int HIK_CALL PlayM4_Stop(std::int32_t port) {
    logCall({{"fn", "PlayM4_Stop"}, {"port", port}});
    auto p = find(port);
    return p && p->stop();
}

int HIK_CALL PlayM4_Pause(std::int32_t port, std::uint32_t pause) {
    logCall({{"fn", "PlayM4_Pause"}, {"port", port}, {"pause", pause}});
    auto p = find(port);
    // Any nonzero value pauses.
    return p && p->pause(pause != 0);
}

int HIK_CALL PlayM4_Fast(std::int32_t port) {
    logCall({{"fn", "PlayM4_Fast"}, {"port", port}});
    auto p = find(port);
    return p && p->fast();
}

int HIK_CALL PlayM4_GetSystemTime(std::int32_t port, HikPlayTime* time) {
    logCall({{"fn", "PlayM4_GetSystemTime"}, {"port", port}});
    auto p = find(port);
    // A null time pointer fails without touching the port.
    return p && time && p->shownTime(*time);
}

}  // extern "C"
