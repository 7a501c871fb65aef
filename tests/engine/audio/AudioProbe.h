#pragma once
// Measurements the audio tests judge sound by.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace dl::test {

inline double rms(const float* x, std::size_t n, std::size_t stride = 1) {
    if (n == 0) return 0.0;
    double s = 0.0;
    for (std::size_t i = 0; i < n; ++i) s += double(x[i * stride]) * x[i * stride];
    return std::sqrt(s / double(n));
}
inline double rms(const std::vector<float>& x) { return rms(x.data(), x.size()); }

inline double peak(const std::vector<float>& x) {
    double p = 0.0;
    for (float v : x) p = std::max(p, double(std::fabs(v)));
    return p;
}

// Sign changes per second; tracks the dominant pitch of a tonal sound and
// rises with the brightness of a noisy one.
inline double zeroCrossingRate(const float* x, std::size_t n, int rate, std::size_t stride = 1) {
    std::size_t crossings = 0;
    for (std::size_t i = 1; i < n; ++i)
        if ((x[(i - 1) * stride] < 0.0f) != (x[i * stride] < 0.0f)) ++crossings;
    return n > 1 ? double(crossings) * rate / double(n - 1) : 0.0;
}
inline double zeroCrossingRate(const std::vector<float>& x, int rate) {
    return zeroCrossingRate(x.data(), x.size(), rate);
}

// Largest jump between neighbouring samples: a click shows up here.
inline double maxStep(const float* x, std::size_t n, std::size_t stride = 1) {
    double m = 0.0;
    for (std::size_t i = 1; i < n; ++i) m = std::max(m, double(std::fabs(x[i * stride] - x[(i - 1) * stride])));
    return m;
}

} // namespace dl::test
