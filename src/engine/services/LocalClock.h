#pragma once
#include <cstdint>

namespace dl {

// The device's local wall clock. A moment is the local calendar date and time
// counted in whole seconds from 1970-01-01 00:00:00 local time, with no zone:
// the rewards compare such moments by plain subtraction, so moving the device
// clock moves every opening moment with it.
class LocalClock {
public:
    virtual ~LocalClock() = default;
    virtual std::int64_t now() const = 0;
};

// The operating system's local time.
class SystemLocalClock : public LocalClock {
public:
    std::int64_t now() const override;
};

// A clock that stands still until told otherwise (tests, sim scripts).
class ManualLocalClock : public LocalClock {
public:
    explicit ManualLocalClock(std::int64_t start = 0) : now_(start) {}
    std::int64_t now() const override { return now_; }
    void set(std::int64_t t) { now_ = t; }
    void advance(std::int64_t seconds) { now_ += seconds; }

private:
    std::int64_t now_;
};

} // namespace dl
