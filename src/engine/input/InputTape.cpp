/*
 * Turns recorded frames into a compact byte stream and back, and wraps that stream with a JSON
 * header in a compressed, checksummed file. Writer and reader both remember the previous frame,
 * and a flag byte in front of each frame says what to take over from it, so a stream can only be
 * read in order from its first frame. putInput and InputTapeReader::next handle the same fields in
 * the same order and widths; a change to one needs the same change in the other. The frame count
 * is not in the stream: the reader is told it when constructed.
 */
#include "engine/input/InputTape.h"

#include <cstring>
#include <zlib.h>

namespace dl {

namespace {

// These bits are stored in the stream, and the reader refuses a frame that has any other bit set.
constexpr std::uint8_t kBeat = 1;      // dt is 1/60 and now moved by it
constexpr std::uint8_t kSameInput = 2; // input as in the frame before
// Eight characters with no terminating zero, so it is copied and compared by length, not as a C
// string.
constexpr char kMagic[8] = {'D', 'L', 'R', 'E', 'P', 'L', 'A', 'Y'};

// Writes exactly sizeof(T) bytes, so the argument's type is the file layout; the casts at the
// calls pin the width.
template <class T>
void put(std::vector<std::uint8_t>& out, T v) {
    std::uint8_t b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T)); // the file is little-endian, as every machine we build for
    out.insert(out.end(), b, b + sizeof(T));
}

// The comparison is exact on purpose: the reader rebuilds `now` with this same addition, so a
// frame passes only when replay yields the identical double. A clock that differs in the last bit
// is stored in full.
bool onBeat(const TapeFrame& f, double prevNow) {
    return f.dt == 1.0 / 60.0 && f.now == prevNow + 1.0 / 60.0;
}

// Only the touches in use are written, after their count, so the size varies from frame to frame
// and the reader needs the count before it can find what follows.
void putInput(std::vector<std::uint8_t>& out, const InputState& s) {
    for (auto v : s.keysHeld) put(out, v);
    for (auto v : s.keysDown) put(out, v);
    for (auto v : s.keysUp) put(out, v);
    put(out, s.touchCount);
    for (std::size_t i = 0; i < s.touchCount; ++i) {
        const Touch& t = s.touches[i];
        put(out, std::int32_t(t.id));
        put(out, std::uint8_t(t.phase));
        put(out, t.position.x);
        put(out, t.position.y);
    }
    for (auto v : s.holds) put(out, v);
    put(out, s.actionsHeld);
    put(out, s.actionsPressed);
    put(out, s.actionsReleased);
    put(out, s.padHeld);
    put(out, s.padDown);
    for (auto v : s.padAxes) put(out, v);
    put(out, s.padCount);
    put(out, s.pointerPosition.x);
    put(out, s.pointerPosition.y);
    // Four flags share one byte: a present pointer with focus, not captured, gives 1 | 2 = 3.
    put(out, std::uint8_t((s.pointerPresent ? 1 : 0) | (s.focus ? 2 : 0) | (s.captured ? 4 : 0) | (s.everyKey ? 8 : 0)));
}

// Bounds-checked reading. `pos` refers to the caller's position, so each get moves it. After a
// failed read `ok` stays false and later gets return zero without moving, which lets callers read
// a run of fields and test `ok` once.
struct Cursor {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t& pos;
    bool ok = true;
    template <class T>
    T get() {
        T v{};
        // pos never passes size, so the subtraction cannot wrap. With 3 bytes left a 4-byte get
        // fails and leaves pos where it is.
        if (!ok || size - pos < sizeof(T)) {
            ok = false;
            return v;
        }
        std::memcpy(&v, data + pos, sizeof(T));
        pos += sizeof(T);
        return v;
    }
};

} // namespace

// Dropping havePrev_ makes the next append write a complete frame, so a new recording does not
// lean on the old one.
void InputTapeWriter::clear() {
    bytes_.clear();
    frames_ = 0;
    havePrev_ = false;
    prev_ = TapeFrame{};
}

void InputTapeWriter::append(const TapeFrame& f) {
    std::uint8_t flags = 0;
    // The two flags are independent. Same input but off the beat costs 1 + 8 + 8 = 17 bytes; the
    // first frame gets neither flag because nothing precedes it.
    if (onBeat(f, havePrev_ ? prev_.now : 0.0) && havePrev_) flags |= kBeat;
    if (havePrev_ && f.input == prev_.input) flags |= kSameInput;
    bytes_.push_back(flags);
    if (!(flags & kBeat)) {
        put(bytes_, f.dt);
        put(bytes_, f.now);
    }
    if (!(flags & kSameInput)) putInput(bytes_, f.input);
    prev_ = f;
    havePrev_ = true;
    ++frames_;
}

// `out` is written only after a whole frame was read. An error sticks, so further calls return
// false.
bool InputTapeReader::next(TapeFrame& out) {
    if (read_ >= frames_ || !error_.empty()) return false;
    Cursor c{data_, size_, pos_};
    const std::uint8_t flags = c.get<std::uint8_t>();
    // A missing flag byte reads as 0 and slips past both flag checks; the test of c.ok further
    // down reports it.
    if (c.ok && (flags & ~(kBeat | kSameInput))) {
        error_ = "frame " + std::to_string(read_) + " has unknown flags";
        return false;
    }
    if (c.ok && read_ == 0 && (flags & (kBeat | kSameInput))) {
        error_ = "the first frame refers to one before it";
        return false;
    }
    TapeFrame f = prev_;
    if (flags & kBeat) {
        f.dt = 1.0 / 60.0;
        f.now = prev_.now + 1.0 / 60.0;
    } else {
        f.dt = c.get<double>();
        f.now = c.get<double>();
    }
    if (!(flags & kSameInput)) {
        InputState& s = f.input;
        // Starting from defaults keeps touches of the previous frame out of the slots past
        // touchCount.
        s = InputState{};
        for (auto& v : s.keysHeld) v = c.get<std::uint64_t>();
        for (auto& v : s.keysDown) v = c.get<std::uint64_t>();
        for (auto& v : s.keysUp) v = c.get<std::uint64_t>();
        s.touchCount = c.get<std::uint8_t>();
        // The count comes from the file and will index a fixed array, so it is checked before the
        // loop.
        if (c.ok && s.touchCount > s.touches.size()) {
            error_ = "frame " + std::to_string(read_) + " has too many touches";
            return false;
        }
        for (std::size_t i = 0; c.ok && i < s.touchCount; ++i) {
            Touch& t = s.touches[i];
            t.id = c.get<std::int32_t>();
            const auto phase = c.get<std::uint8_t>();
            // Clearing `ok` ends the loop, turns the remaining reads into zeros and has the frame
            // reported as malformed.
            if (phase > std::uint8_t(TouchPhase::Canceled)) c.ok = false;
            t.phase = TouchPhase(phase);
            t.position.x = c.get<float>();
            t.position.y = c.get<float>();
        }
        for (auto& v : s.holds) v = c.get<std::uint16_t>();
        s.actionsHeld = c.get<std::uint64_t>();
        s.actionsPressed = c.get<std::uint64_t>();
        s.actionsReleased = c.get<std::uint64_t>();
        s.padHeld = c.get<std::uint16_t>();
        s.padDown = c.get<std::uint16_t>();
        for (auto& v : s.padAxes) v = c.get<float>();
        s.padCount = c.get<std::uint8_t>();
        s.pointerPosition.x = c.get<float>();
        s.pointerPosition.y = c.get<float>();
        const auto bits = c.get<std::uint8_t>();
        s.pointerPresent = bits & 1;
        s.focus = bits & 2;
        s.captured = bits & 4;
        s.everyKey = bits & 8;
    }
    if (!c.ok) {
        error_ = "frame " + std::to_string(read_) + " is cut short or malformed";
        return false;
    }
    prev_ = f;
    out = f;
    ++read_;
    return true;
}

// The body before compression is a 4-byte header length, the header, then the frames. Returns an
// empty vector when compression fails.
std::vector<std::uint8_t> encodeTapeFile(const std::string& headerJson, const std::vector<std::uint8_t>& frames) {
    std::vector<std::uint8_t> raw;
    raw.reserve(4 + headerJson.size() + frames.size());
    put(raw, std::uint32_t(headerJson.size()));
    raw.insert(raw.end(), headerJson.begin(), headerJson.end());
    raw.insert(raw.end(), frames.begin(), frames.end());

    // packedSize goes into compress2 as the room available and comes back as the length used,
    // hence the resize afterwards.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK) return {};
    packed.resize(packedSize);

    std::vector<std::uint8_t> file;
    file.reserve(32 + packed.size());
    file.insert(file.end(), kMagic, kMagic + 8);
    put(file, kTapeFormat);
    put(file, std::uint64_t(packed.size()));
    put(file, std::uint64_t(raw.size()));
    // The checksum covers the compressed bytes, so decoding can reject damage before it
    // decompresses.
    put(file, std::uint32_t(crc32(0L, packed.data(), uInt(packed.size()))));
    file.insert(file.end(), packed.begin(), packed.end());
    return file;
}

// headerJson and frames are assigned only after every check has passed; on failure they keep what
// they held.
bool decodeTapeFile(const std::vector<std::uint8_t>& file, std::string& headerJson, std::vector<std::uint8_t>& frames,
                    std::string& error) {
    // Magic, format, packed size, raw size and checksum: 32 bytes, in the order encodeTapeFile
    // puts them.
    constexpr std::size_t kHead = 8 + 4 + 8 + 8 + 4;
    if (file.size() < 8 || std::memcmp(file.data(), kMagic, 8) != 0) {
        error = "not a dustline replay";
        return false;
    }
    if (file.size() < kHead) {
        error = "the file is cut short (" + std::to_string(file.size()) + " bytes)";
        return false;
    }
    std::size_t pos = 8;
    Cursor c{file.data(), file.size(), pos};
    const auto format = c.get<std::uint32_t>();
    const auto packed = c.get<std::uint64_t>();
    const auto rawSize = c.get<std::uint64_t>();
    const auto crc = c.get<std::uint32_t>();
    // Tested before the other fields are used, since another format may lay them out differently.
    if (format != kTapeFormat) {
        error = "replay format " + std::to_string(format) + " is not the format this game reads (" +
                std::to_string(kTapeFormat) + ")";
        return false;
    }
    // The body must fill the rest exactly: a 132-byte file has to state 100.
    if (packed != file.size() - kHead) {
        error = "the file is cut short or has bytes after its end (" + std::to_string(file.size() - kHead) +
                " bytes of data where " + std::to_string(packed) + " were written)";
        return false;
    }
    // A replay of hours is a few megabytes; anything claiming more is damaged.
    if (rawSize > (std::uint64_t(256) << 20)) {
        error = "the file claims an impossible size";
        return false;
    }
    if (crc32(0L, file.data() + kHead, uInt(packed)) != crc) {
        error = "the file is damaged (its checksum does not match)";
        return false;
    }
    // Allocated only after the cap above has limited the stated size to 256 MiB.
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(rawSize));
    uLongf got = uLongf(rawSize);
    // `got` enters as the buffer's capacity and returns as the length produced; a shorter result
    // is refused too. Under 4 bytes there is no room for the header length.
    if (uncompress(raw.data(), &got, file.data() + kHead, uLong(packed)) != Z_OK || got != rawSize || rawSize < 4) {
        error = "the file is damaged (it does not decompress)";
        return false;
    }
    std::uint32_t headerSize = 0;
    std::memcpy(&headerSize, raw.data(), 4);
    // rawSize is at least 4 here, so this cannot wrap. With 100 raw bytes the header may take up
    // to 96, which leaves no frames.
    if (headerSize > rawSize - 4) {
        error = "the file is damaged (its header is longer than the file)";
        return false;
    }
    headerJson.assign(reinterpret_cast<const char*>(raw.data() + 4), headerSize);
    frames.assign(raw.begin() + 4 + std::ptrdiff_t(headerSize), raw.end());
    return true;
}

} // namespace dl
