#pragma once
#include <cstdint>
#include <random>
#include <sstream>
#include <string>

namespace dl {

// One seeded generator per game, so a seed makes a run repeatable.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
    void seed(std::uint64_t s) { gen_.seed(s); }
    // Integer in [lo, hi); lo when the range is empty.
    int range(int lo, int hi) {
        if (hi <= lo) return lo;
        std::uint64_t span = std::uint64_t(std::int64_t(hi) - std::int64_t(lo));
        return int(std::int64_t(lo) + std::int64_t(gen_() % span));
    }
    // Float in [lo, hi], both ends included.
    float range(float lo, float hi) { return lo + (hi - lo) * value(); }
    // Float in [0, 1].
    float value() { return float(double(gen_() >> 11) * (1.0 / 9007199254740991.0)); }

    // The whole generator as text and back, for recordings; false (unchanged) on bad text.
    std::string state() const {
        std::ostringstream out;
        out << gen_;
        return out.str();
    }
    bool setState(const std::string& text) {
        std::istringstream in(text);
        std::mt19937_64 g;
        in >> g;
        if (in.fail()) return false;
        gen_ = g;
        return true;
    }

private:
    std::mt19937_64 gen_;
};

} // namespace dl
