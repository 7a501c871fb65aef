// Every input a fuzzer once crashed, hung or tripped a sanitizer on, replayed
// through the same reader. Inputs live in tests/fuzz/regressions/<target>/.
#include "fuzz/FuzzTargets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace dl::fuzz {
namespace {

namespace fs = std::filesystem;

TEST(FuzzRegressions, EveryInputAFuzzerFoundIsHandled) {
    const fs::path root = fs::path(DUSTLINE_SOURCE_DIR) / "tests" / "fuzz" / "regressions";
    int replayed = 0;
    for (const auto& dir : fs::directory_iterator(root)) {
        if (!dir.is_directory()) continue;
        const Target* target = findTarget(dir.path().filename().string());
        ASSERT_NE(target, nullptr) << "no fuzz target named " << dir.path().filename();
        for (const auto& file : fs::directory_iterator(dir.path())) {
            if (file.path().filename() == "README") continue;
            std::ifstream in(file.path(), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            SCOPED_TRACE(file.path().string());
            target->run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0);
}

} // namespace
} // namespace dl::fuzz
