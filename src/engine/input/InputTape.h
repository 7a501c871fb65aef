#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace dl {

// One frame of a recording: the clock's step and reading, and the input the
// game saw.
struct TapeFrame {
    double dt = 1.0 / 60.0; // what the clock returned for the frame
    double now = 0.0;       // the clock's reading after it
    InputState input;
};

// Frames as compact bytes. A frame on the 60 Hz beat whose input equals the
// one before is a single byte, so a race of a few minutes stays a few kilobytes
// before compression. Appending allocates only when the reserve runs out.
class InputTapeWriter {
public:
    void reserve(std::size_t bytes) { bytes_.reserve(bytes); }
    void clear();
    void append(const TapeFrame& f);
    std::uint32_t frames() const { return frames_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint32_t frames_ = 0;
    TapeFrame prev_;
    bool havePrev_ = false;
};

// Reads frames back in order, checking each; a malformed frame stops it with a reason.
class InputTapeReader {
public:
    InputTapeReader() = default;
    InputTapeReader(const std::uint8_t* data, std::size_t size, std::uint32_t frames)
        : data_(data), size_(size), frames_(frames) {}
    // False at the end or on a bad frame (error() says which).
    bool next(TapeFrame& out);
    std::uint32_t framesRead() const { return read_; }
    std::uint32_t frames() const { return frames_; }
    bool atEnd() const { return read_ >= frames_; }
    const std::string& error() const { return error_; }
    // Every frame was read and no byte is left over.
    bool consumedExactly() const { return read_ == frames_ && pos_ == size_; }

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
    std::uint32_t frames_ = 0;
    std::uint32_t read_ = 0;
    TapeFrame prev_;
    std::string error_;
};

// The recording file: "DLREPLAY", a format number, the lengths, a CRC-32 of
// the compressed body and the body (zlib): a JSON header, then the frames.
// Decoding refuses, with the reason, anything truncated, corrupted or of
// another format, so a half-written or damaged file is never played.
inline constexpr std::uint32_t kTapeFormat = 1;
std::vector<std::uint8_t> encodeTapeFile(const std::string& headerJson, const std::vector<std::uint8_t>& frames);
bool decodeTapeFile(const std::vector<std::uint8_t>& file, std::string& headerJson, std::vector<std::uint8_t>& frames,
                    std::string& error);

} // namespace dl
