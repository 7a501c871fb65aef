#pragma once
// A fresh headless game for engine tests: fixed 60 Hz clock, in-memory profile.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/runtime/Engine.h"

namespace dl::test {

std::unique_ptr<Engine> makeEngine(const std::string& assetsDir = {});

// Runs `n` frames.
void frames(Engine& e, int n);

// A temporary folder removed when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    void write(const std::string& relative, const std::string& text) const;

private:
    std::filesystem::path path_;
};

} // namespace dl::test
