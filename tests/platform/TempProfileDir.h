#pragma once
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace dl::test {

// A fresh folder under the system temp directory, removed with its contents
// when the test ends.
class TempProfileDir {
  public:
    TempProfileDir() {
        std::random_device rd;
        for (;;) {
            path_ = std::filesystem::temp_directory_path() / ("dustline-profile-" + std::to_string(rd()));
            if (std::filesystem::create_directory(path_)) break;
        }
    }
    ~TempProfileDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempProfileDir(const TempProfileDir&) = delete;
    TempProfileDir& operator=(const TempProfileDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // Files in the folder whose name contains `fragment`.
    int countFiles(const std::string& fragment) const {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(path_))
            if (e.path().filename().string().find(fragment) != std::string::npos) ++n;
        return n;
    }

  private:
    std::filesystem::path path_;
};

} // namespace dl::test
