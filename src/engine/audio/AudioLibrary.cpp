#include "engine/audio/AudioLibrary.h"

#include <algorithm>
#include <exception>
#include <future>
#include <system_error>

#include "engine/audio/SoundSynth.h"

namespace dl {

AudioLibrary::LoadReport AudioLibrary::loadDirectory(const std::filesystem::path& dir) {
    LoadReport report;
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json") files.push_back(it->path());
    if (ec) {
        report.errors.push_back(dir.string() + ": cannot list sound recipes: " + ec.message());
        return report;
    }
    std::sort(files.begin(), files.end());

    // Recipes are independent, and the music alone is tens of seconds of
    // synthesis: render them side by side so start-up waits for the longest.
    std::vector<std::future<AudioClip>> jobs;
    jobs.reserve(files.size());
    for (const auto& f : files) jobs.push_back(std::async(std::launch::async, [f] { return SoundSynth::fromFile(f); }));
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        try {
            AudioClip clip = jobs[i].get();
            std::string name = clip.name;
            if (add(std::move(clip))) ++report.loaded;
            else report.errors.push_back(files[i].string() + ": a sound named \"" + name + "\" is already loaded");
        } catch (const std::exception& e) {
            report.errors.push_back(e.what());
        }
    }
    return report;
}

bool AudioLibrary::add(AudioClip clip) {
    if (byName_.find(std::string_view(clip.name)) != byName_.end()) return false;
    clips_.push_back(std::move(clip));
    const AudioClip& stored = clips_.back();
    byName_.emplace(stored.name, &stored);
    return true;
}

const AudioClip* AudioLibrary::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

std::vector<std::string> AudioLibrary::names() const {
    std::vector<std::string> out;
    out.reserve(clips_.size());
    for (const auto& c : clips_) out.push_back(c.name);
    std::sort(out.begin(), out.end());
    return out;
}

std::filesystem::path AudioLibrary::defaultDirectory() {
    return std::filesystem::path(DUSTLINE_SOURCE_DIR) / "assets" / "sounds";
}

} // namespace dl
