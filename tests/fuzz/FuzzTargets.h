#pragma once
// The readers of outside input, each as one function over raw bytes. The fuzz
// harnesses in fuzz/ call them with libFuzzer's inputs; the regression test
// calls them with every input a fuzzer ever crashed on
// (tests/fuzz/regressions/<target>/). A target returns normally for good and
// bad input alike: refusing is fine, crashing, hanging or undefined behaviour
// is a finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dl::fuzz {

struct Target {
    const char* name;
    void (*run)(const std::uint8_t* data, std::size_t size);
};

// scene, prefab, script, address, model, clip, sound, profile, replay
const std::vector<Target>& targets();
const Target* findTarget(const std::string& name);

// Where the targets find the game's assets (DUSTLINE_ASSETS, else the source tree).
std::string assetsDir();

} // namespace dl::fuzz
