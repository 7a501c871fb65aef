// One libFuzzer harness; FUZZ_TARGET (set by the build) names the reader it
// drives, one of those in tests/fuzz/FuzzTargets.h.
#include "fuzz/FuzzTargets.h"

#include <cstdio>
#include <cstdlib>

#ifndef FUZZ_TARGET
#error "FUZZ_TARGET names the reader to fuzz"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const dl::fuzz::Target* target = [] {
        const dl::fuzz::Target* t = dl::fuzz::findTarget(FUZZ_TARGET);
        if (!t) {
            std::fprintf(stderr, "no fuzz target %s\n", FUZZ_TARGET);
            std::abort();
        }
        return t;
    }();
    target->run(data, size);
    return 0;
}
