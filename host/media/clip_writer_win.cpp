// The Windows clip writer: Media Foundation's sink writer with its H.264
// encoder. Media Foundation must be started (MFStartup) by the caller, as the
// video bridge does at start-up. Qt-free: cross-compiled by mingw-w64 in CI.
#include "host/media/clip_writer.h"

#include <windows.h>

#include <mfapi.h>
#include <mferror.h>
#include <mfidl.h>
#include <mfreadwrite.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

namespace media {
namespace {

// The MF_MT_MPEG2_PROFILE value for H.264 Main profile, as clip_writer.h promises.
constexpr UINT32 kMainProfile = 77;

// Converts UTF-8 to UTF-16. MB_ERR_INVALID_CHARS makes invalid UTF-8 fail, and a failure, like
// empty input, yields an empty string, which open() rejects as a path.
std::wstring widen(const std::string& text) {
    if (text.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), nullptr, 0);
    if (n <= 0) return {};
    std::wstring wide(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), wide.data(), n);
    return wide;
}

// Goes through unsigned long so that a failing, negative HRESULT prints as eight hex digits
// without a sign.
std::string hex(HRESULT code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(code));
    return text;
}

// Accepts both separators; a bare "clip.mp4" gives ".".
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Keeps the first eight hex digits, the high 32 bits of a draw from a per-thread generator; open()
// retries when the name is taken.
std::string randomToken() {
    thread_local std::mt19937_64 engine{std::random_device{}()};
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(engine()));
    return std::string(text, 8);
}

// Releases a COM pointer and nulls it, so a repeated call or a null pointer does nothing.
template <class T>
void release(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

}  // namespace

// writer_ is non-null only between a successful setUp() and finish() or abort(), and a null
// writer_ is what makes writeNv12 and finish refuse. partial_ is the reserved temporary file,
// which abort() deletes unless finish() has moved it.
class MfClipWriter final : public ClipWriter {
public:
    MfClipWriter() = default;
    ~MfClipWriter() override { abort(); }
    MfClipWriter(const MfClipWriter&) = delete;
    MfClipWriter& operator=(const MfClipWriter&) = delete;

    bool open(const std::string& path, int width, int height, int fps, int64_t bitRate) override;
    bool writeNv12(const uint8_t* y, int yStride, const uint8_t* uv, int uvStride,
                   int64_t time) override;
    bool finish() override;
    void abort() override;
    int64_t framesWritten() const override { return frames_; }
    const std::string& error() const override { return error_; }

private:
    bool setUp(int64_t bitRate);
    bool setCommon(IMFMediaType* type);
    bool fail(std::string message);

    IMFSinkWriter* writer_ = nullptr;
    DWORD streamIndex_ = 0;
    std::string path_;
    // The target path in UTF-16, kept from open() for the final MoveFileExW.
    std::wstring widePath_;
    std::wstring partial_;
    std::string error_;
    int width_ = 0;
    int height_ = 0;
    int fps_ = 0;
    int64_t frames_ = 0;
    // Held in 100 ns units like the sample times, and compared only once frames_ is above zero.
    int64_t lastTime_ = 0;
};

bool MfClipWriter::open(const std::string& path, int width, int height, int fps, int64_t bitRate) {
    // Releases any running writer and deletes its temporary file, so one object can open clip
    // after clip.
    abort();
    error_.clear();
    frames_ = 0;
    if (path.empty() || path.back() == '/' || path.back() == '\\') return fail("No file name for the clip.");
    if (width <= 0 || height <= 0 || width % 2 || height % 2)
        return fail("Unusable picture size " + std::to_string(width) + " x " + std::to_string(height) + ".");
    if (fps <= 0) return fail("Unusable frame rate " + std::to_string(fps) + ".");
    if (bitRate <= 0) return fail("Unusable bit rate " + std::to_string(bitRate) + ".");
    // Converted first so that an invalid name fails before any file is made.
    widePath_ = widen(path);
    if (widePath_.empty()) return fail("The clip's file name is not valid UTF-8.");

    path_ = path;
    width_ = width;
    height_ = height;
    fps_ = fps;

    // Reserve a name of our own beside the target; CREATE_NEW keeps two clips
    // (or anything else) from sharing it.
    for (int attempt = 0; attempt < 16 && partial_.empty(); ++attempt) {
        // Up to 16 random tokens are tried. ERROR_FILE_EXISTS moves on to the next one, and any
        // other error ends open().
        const std::wstring candidate = widen(partialPathFor(path, randomToken()));
        // CREATE_NEW fails when the name already exists. The handle is closed at once, and the
        // empty file it leaves keeps the name reserved for the sink writer.
        HANDLE file = CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            partial_ = candidate;
        } else if (GetLastError() != ERROR_FILE_EXISTS) {
            return fail("Cannot create the clip in " + folderOf(path) + " (error " +
                        std::to_string(GetLastError()) + ").");
        }
    }
    if (partial_.empty()) return fail("Cannot find a free temporary name in " + folderOf(path) + ".");
    return setUp(bitRate);
}

// The same frame size, rate, progressive scan and square pixels go on both the H.264 output type
// and the NV12 input type, so the two describe the same pictures.
bool MfClipWriter::setCommon(IMFMediaType* type) {
    return SUCCEEDED(type->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video)) &&
           SUCCEEDED(type->SetUINT32(MF_MT_INTERLACE_MODE, MFVideoInterlace_Progressive)) &&
           SUCCEEDED(MFSetAttributeSize(type, MF_MT_FRAME_SIZE, UINT32(width_), UINT32(height_))) &&
           SUCCEEDED(MFSetAttributeRatio(type, MF_MT_FRAME_RATE, UINT32(fps_), 1)) &&
           SUCCEEDED(MFSetAttributeRatio(type, MF_MT_PIXEL_ASPECT_RATIO, 1, 1));
}

bool MfClipWriter::setUp(int64_t bitRate) {
    // The container follows the extension, which the temporary name keeps.
    HRESULT hr = MFCreateSinkWriterFromURL(partial_.c_str(), nullptr, nullptr, &writer_);
    if (FAILED(hr)) return fail("Cannot create the clip writer (" + hex(hr) + ").");

    IMFMediaType* output = nullptr;
    IMFMediaType* input = nullptr;
    std::string step;
    // The average bit rate attribute is 32 bits wide, so larger rates are capped at the UINT32
    // maximum.
    const UINT32 rate = UINT32(std::min<int64_t>(bitRate, std::numeric_limits<UINT32>::max()));
    // Each branch records hr and a step name, and the first failing step ends the chain. Both
    // media types are released below on every path.
    if (FAILED(hr = MFCreateMediaType(&output)) || FAILED(hr = MFCreateMediaType(&input))) {
        step = "media types";
    } else if (!setCommon(output) || FAILED(output->SetGUID(MF_MT_SUBTYPE, MFVideoFormat_H264)) ||
               FAILED(output->SetUINT32(MF_MT_MPEG2_PROFILE, kMainProfile)) ||
               FAILED(output->SetUINT32(MF_MT_AVG_BITRATE, rate)) || !setCommon(input) ||
               FAILED(input->SetGUID(MF_MT_SUBTYPE, MFVideoFormat_NV12))) {
        step = "media type attributes";
        // setCommon and the chained calls yield only a bool, so this step reports E_FAIL.
        hr = E_FAIL;
    } else if (FAILED(hr = writer_->AddStream(output, &streamIndex_))) {
        step = "H.264 stream";
    } else if (FAILED(hr = writer_->SetInputMediaType(streamIndex_, input, nullptr))) {
        step = "NV12 input";
    } else if (FAILED(hr = writer_->BeginWriting())) {
        step = "start of writing";
    }
    release(output);
    release(input);
    // fail() releases writer_ and deletes the reserved file.
    if (!step.empty()) return fail("Cannot set up the clip: " + step + " (" + hex(hr) + ").");
    return true;
}

bool MfClipWriter::writeNv12(const uint8_t* y, int yStride, const uint8_t* uv, int uvStride, int64_t time) {
    if (!writer_) {
        if (error_.empty()) error_ = "No clip is open.";
        return false;
    }
    if (!y || !uv || yStride < width_ || uvStride < width_)
        return fail("A picture without its planes reached the clip writer.");
    if (frames_ > 0 && time <= lastTime_) return true;  // no room for it on the time line

    // A picture whose buffer or sample cannot be made is left out; the clip goes on.
    const DWORD size = DWORD(width_) * DWORD(height_) * 3 / 2;
    IMFMediaBuffer* buffer = nullptr;
    if (FAILED(MFCreateMemoryBuffer(size, &buffer))) return true;
    BYTE* bytes = nullptr;
    if (FAILED(buffer->Lock(&bytes, nullptr, nullptr))) {
        release(buffer);
        return true;
    }
    // Rows are copied one at a time to drop the source's stride padding, because the buffer's rows
    // are exactly width bytes.
    for (int r = 0; r < height_; ++r)
        std::memcpy(bytes + size_t(r) * width_, y + size_t(r) * yStride, size_t(width_));
    // The interleaved UV plane starts right after the height luma rows and has height/2 rows of
    // width bytes.
    BYTE* chroma = bytes + size_t(width_) * height_;
    for (int r = 0; r < height_ / 2; ++r)
        std::memcpy(chroma + size_t(r) * width_, uv + size_t(r) * uvStride, size_t(width_));
    buffer->Unlock();
    // Tells Media Foundation how many bytes of the buffer hold the picture.
    buffer->SetCurrentLength(size);

    IMFSample* sample = nullptr;
    if (FAILED(MFCreateSample(&sample)) || FAILED(sample->AddBuffer(buffer))) {
        release(sample);
        release(buffer);
        return true;
    }
    // Sample times use the same 100 ns units as time, so no conversion is needed.
    sample->SetSampleTime(time);
    // Each sample lasts one frame period, for example 400,000 units at 25 fps.
    sample->SetSampleDuration(clipFrameDuration(fps_));
    const HRESULT hr = writer_->WriteSample(streamIndex_, sample);
    // The sample keeps its own reference to the buffer, so both local references are dropped
    // whether or not WriteSample succeeded.
    release(sample);
    release(buffer);
    if (FAILED(hr)) return fail("Cannot write a picture of the clip (" + hex(hr) + ").");
    lastTime_ = time;
    ++frames_;
    return true;
}

bool MfClipWriter::finish() {
    if (!writer_) {
        if (error_.empty()) error_ = "No clip is open.";
        return false;
    }
    if (frames_ == 0) return fail("No pictures reached the clip.");
    // Finalize flushes the encoder and completes the container in the temporary file.
    const HRESULT hr = writer_->Finalize();
    if (FAILED(hr)) return fail("Cannot finish the clip (" + hex(hr) + ").");
    // Released before the move, so nothing of the writer still refers to the file when it is
    // renamed.
    release(writer_);
    // REPLACE_EXISTING lets the clip replace an older file in one step, and WRITE_THROUGH returns
    // only once the move is flushed to disk.
    if (!MoveFileExW(partial_.c_str(), widePath_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return fail("Cannot put the clip at " + path_ + " (error " + std::to_string(GetLastError()) + ").");
    // Cleared at once so a later abort() does not delete the clip at its new path; writer_ is
    // already null, so the writer now counts as closed.
    partial_.clear();
    return true;
}

void MfClipWriter::abort() {
    release(writer_);  // without finalising: the partial file goes below
    // Only the temporary file is deleted; the target path is never touched before finish().
    if (!partial_.empty()) DeleteFileW(partial_.c_str());
    partial_.clear();
}

// The message is set after abort(), so error() keeps it.
bool MfClipWriter::fail(std::string message) {
    abort();
    error_ = std::move(message);
    return false;
}

std::unique_ptr<ClipWriter> makeClipWriter() { return std::make_unique<MfClipWriter>(); }

}  // namespace media
