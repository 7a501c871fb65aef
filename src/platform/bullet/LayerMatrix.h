#pragma once
#include <cstdint>

namespace dl {

// Which of the 32 object layers collide with which; symmetric, all on by default.
class LayerMatrix {
public:
    LayerMatrix() { reset(); }
    void reset() {
        for (auto& r : rows_) r = 0xffffffffu;
    }
    void set(int a, int b, bool collide) {
        if (a < 0 || a > 31 || b < 0 || b > 31) return;
        if (collide) {
            rows_[a] |= 1u << b;
            rows_[b] |= 1u << a;
        } else {
            rows_[a] &= ~(1u << b);
            rows_[b] &= ~(1u << a);
        }
    }
    bool collide(int a, int b) const { return (rows_[a & 31] >> (b & 31)) & 1u; }
    // The layers that collide with `a`, as a mask.
    std::uint32_t row(int a) const { return rows_[a & 31]; }

private:
    std::uint32_t rows_[32];
};

} // namespace dl
