/*
 * Loads sound recipes from a directory into a name-indexed store of clips and fills in their
 * samples at once, later on worker threads, or not at all. renderCached() is the shared path to
 * samples: it takes a matching disk cache entry or else synthesises, and both ways end in 16-bit
 * pcm. In the background mode loadDirectory() stores described clips, queues one job for each and
 * starts workers that run work(). The queue, the stop flag and the busy count change under lock_,
 * and changed_ wakes both idle workers and waitUntilReady().
 */
#include "engine/audio/AudioLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <future>
#include <system_error>

#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"
#include "engine/audio/SoundSynth.h"

namespace dl {

namespace {

// Drops the detailed error text; loadDirectory() reports an unreadable file with a message of its
// own.
bool readText(const std::filesystem::path& file, std::string& out) {
    std::string error;
    return readWholeFile(file, out, error);
}

// A cached rendering: rate, frame count, then the samples.
struct SoundHeader {
    std::int32_t rate;
    // Explicit filler puts frames on an 8-byte boundary, so the 16 bytes copied to disk hold no
    // indeterminate padding.
    std::int32_t pad;
    std::uint64_t frames;
};

} // namespace

AudioLibrary::~AudioLibrary() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
        // Jobs not yet taken are dropped, while a render in progress runs to its end before join()
        // returns. The flag is set under the lock so that a worker about to wait cannot miss the
        // wake-up.
        queue_.clear();
    }
    changed_.notify_all();
    for (auto& t : workers_) t.join();
}

std::uint64_t AudioLibrary::cacheKey(std::string_view recipe) {
    // pcm16: entries hold 16-bit samples.
    const std::string version = "sound/" + std::to_string(SoundSynth::kVersion) + "/pcm16/";
    // The hash of the version string seeds the hash of the recipe, so a new synthesiser version or
    // sample format leads to other keys and old entries are no longer looked up.
    return DiskCache::hash(recipe, DiskCache::hash(version));
}

AudioClip AudioLibrary::renderCached(std::string_view recipe, std::string name, const std::string& source,
                                     const DiskCache& cache, bool* fromCache) {
    if (fromCache) *fromCache = false;
    const std::uint64_t key = cacheKey(recipe);
    if (cache.enabled()) {
        // The description says what a good entry must hold; anything else is rebuilt.
        AudioClip want = SoundSynth::describe(recipe, name, source);
        if (auto bytes = cache.read("sounds", key); bytes && bytes->size() >= sizeof(SoundHeader)) {
            SoundHeader h;
            std::memcpy(&h, bytes->data(), sizeof h);
            const std::size_t body = bytes->size() - sizeof h;
            // Rate, frame count and byte length must all agree before anything is copied. A
            // 24000-frame clip needs 48000 body bytes, so its whole entry is 48016 bytes; a
            // truncated one falls through to rendering.
            if (h.rate == want.sampleRate && h.frames == want.frames && body == h.frames * sizeof(std::int16_t)) {
                want.pcm.resize(h.frames);
                std::memcpy(want.pcm.data(), bytes->data() + sizeof h, body);
                want.frames = 0;
                if (fromCache) *fromCache = true;
                return want;
            }
        }
    }
    AudioClip clip = SoundSynth::fromText(recipe, std::move(name), source);
    // Converted before the cache is consulted again, so a caller gets the same sample format with
    // the cache on or off.
    toPcm16(clip);
    if (cache.enabled()) {
        SoundHeader h{clip.sampleRate, 0, clip.pcm.size()};
        std::vector<std::uint8_t> bytes(sizeof h + clip.pcm.size() * sizeof(std::int16_t));
        std::memcpy(bytes.data(), &h, sizeof h);
        std::memcpy(bytes.data() + sizeof h, clip.pcm.data(), clip.pcm.size() * sizeof(std::int16_t));
        cache.write("sounds", key, bytes);
    }
    return clip;
}

void AudioLibrary::toPcm16(AudioClip& clip) {
    clip.pcm.resize(clip.samples.size());
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        // Rounded, and clamped: a recipe may ask for a peak of exactly 1.
        const float x = std::clamp(clip.samples[i], -1.0f, 1.0f) * 32767.0f;
        // 1.0 becomes 32767 and -1.0 becomes -32767, so -32768 does not occur; 0.5 gives 16383.5,
        // which rounds to 16384 in the default rounding mode.
        clip.pcm[i] = std::int16_t(std::lrint(x));
    }
    // Swapping with an empty vector releases the memory; clear() would keep the capacity for as
    // long as the clip lives.
    std::vector<float>().swap(clip.samples);
}

AudioLibrary::LoadReport AudioLibrary::loadDirectory(const std::filesystem::path& dir, Samples samples,
                                                     DiskCache cache) {
    LoadReport report;
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json") files.push_back(it->path());
    // Catches a directory that cannot be opened as well as a listing that breaks off midway; in
    // both cases no recipe is loaded, not even those already found.
    if (ec) {
        report.errors.push_back(dir.string() + ": cannot list sound recipes: " + ec.message());
        return report;
    }
    // Directory order is unspecified. Sorting makes the order of clips and error lines repeatable,
    // and decides which file wins when two clips claim one name.
    std::sort(files.begin(), files.end());

    std::vector<std::string> texts(files.size());
    std::vector<bool> readable(files.size(), true);
    for (std::size_t i = 0; i < files.size(); ++i) readable[i] = readText(files[i], texts[i]);
    auto unreadable = [&](std::size_t i) { return files[i].string() + ": cannot be read"; };

    if (samples == Samples::Now) {
        // Recipes are independent and the music alone is a long synthesis:
        // render them side by side so start-up waits for the longest.
        std::vector<std::future<AudioClip>> jobs(files.size());
        // A plain bool array, since the tasks write their flags at the same time: neighbouring
        // elements of std::vector<bool> can share a byte, and such writes would race.
        std::unique_ptr<bool[]> hit(new bool[files.size()]());
        for (std::size_t i = 0; i < files.size(); ++i)
            if (readable[i])
                jobs[i] = std::async(std::launch::async, [&, i] {
                    return renderCached(texts[i], files[i].stem().string(), files[i].string(), cache, &hit[i]);
                });
        // Collected in file order whatever order the tasks finish in. This thread alone calls
        // add(), so the clip store needs no lock here, and get() rethrows what a task threw, which
        // turns into one error line.
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            if (!readable[i]) {
                report.errors.push_back(unreadable(i));
                continue;
            }
            try {
                AudioClip clip = jobs[i].get();
                ++(hit[i] ? hits_ : rendered_);
                // Copied first because add() takes the clip by value: after the move the name is
                // gone, even when the clip is refused.
                std::string name = clip.name;
                if (add(std::move(clip))) ++report.loaded;
                else report.errors.push_back(files[i].string() + ": a sound named \"" + name + "\" is already loaded");
            } catch (const std::exception& e) {
                report.errors.push_back(e.what());
            }
        }
        return report;
    }

    std::vector<Job> jobs;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!readable[i]) {
            report.errors.push_back(unreadable(i));
            continue;
        }
        try {
            AudioClip clip = SoundSynth::describe(texts[i], files[i].stem().string(), files[i].string());
            std::string name = clip.name;
            // The flag marks a clip whose samples are still to come. It must be set before add(),
            // since find() can hand the clip out from then on.
            if (samples == Samples::Background) clip.ready = std::make_shared<std::atomic<bool>>(false);
            if (!add(std::move(clip))) {
                report.errors.push_back(files[i].string() + ": a sound named \"" + name + "\" is already loaded");
                continue;
            }
            ++report.loaded;
            if (samples == Samples::Background)
                jobs.push_back({&clips_.back(), std::move(texts[i]), files[i].string()});
        } catch (const std::exception& e) {
            report.errors.push_back(e.what());
        }
    }
    if (jobs.empty()) return report;
    // Short sounds first: most effects are ready within milliseconds, and the
    // long ones are asked for by name when a scene plays them.
    std::stable_sort(jobs.begin(), jobs.end(),
                     [](const Job& a, const Job& b) { return a.clip->frames < b.clip->frames; });
    {
        std::lock_guard<std::mutex> hold(lock_);
        // The cache is stored under the same lock as the jobs, so a worker that takes one of them
        // also sees the cache meant for it.
        cache_ = cache;
        for (auto& j : jobs) queue_.push_back(std::move(j));
    }
    startWorkers(jobs.size());
    changed_.notify_all();
    return report;
}

void AudioLibrary::startWorkers(std::size_t jobs) {
    // Leave a core to the game thread that goes on loading the scene.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // At most four threads, and no more than there are jobs. Ten jobs on 8 cores give min(10, 7,
    // 4) = 4 workers; on one core, or when the count is unknown, there is still one. Threads from
    // an earlier load count towards the total.
    const std::size_t want = std::min<std::size_t>({jobs, std::max(1u, cores - 1), 4});
    while (workers_.size() < want) workers_.emplace_back([this] { work(); });
}

// Worker loop: takes a job and a copy of the cache under the lock, then renders without it, so
// that find() and the other workers are not held up by a long synthesis.
void AudioLibrary::work() {
    for (;;) {
        Job job;
        DiskCache cache{{}};
        {
            std::unique_lock<std::mutex> hold(lock_);
            changed_.wait(hold, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            cache = cache_;
            // Raised in the same locked step that empties the queue slot; otherwise
            // waitUntilReady() could see an empty queue and no busy worker while this job is still
            // open.
            ++busy_;
        }
        bool hit = false;
        AudioClip& clip = *job.clip;
        try {
            AudioClip made = renderCached(job.recipe, clip.name, job.source, cache, &hit);
            clip.pcm = std::move(made.pcm);
        } catch (const std::exception& e) {
            log().error("sounds: {}", e.what());
        }
        // Set after a failed render too, or a voice on this clip would wait for good. The release
        // order publishes the pcm written above to a thread that reads the flag with acquire.
        clip.ready->store(true, std::memory_order_release);
        {
            std::lock_guard<std::mutex> hold(lock_);
            --busy_;
            ++(hit ? hits_ : rendered_);
        }
        changed_.notify_all();
    }
}

bool AudioLibrary::add(AudioClip clip) {
    if (byName_.find(std::string_view(clip.name)) != byName_.end()) return false;
    // A deque keeps references to its elements valid when it grows at the end. The name index,
    // queued jobs and playing voices all rely on that.
    clips_.push_back(std::move(clip));
    const AudioClip& stored = clips_.back();
    byName_.emplace(stored.name, &stored);
    return true;
}

const AudioClip* AudioLibrary::find(std::string_view name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) return nullptr;
    const AudioClip* c = it->second;
    if (!c->samplesReady()) {
        std::lock_guard<std::mutex> hold(lock_);
        auto job = std::find_if(queue_.begin(), queue_.end(), [c](const Job& j) { return j.clip == c; });
        // A job missing from the queue is already with a worker or done. Otherwise it jumps ahead:
        // with A, B, C waiting, asking for C leaves C, A, B.
        if (job != queue_.end() && job != queue_.begin()) {
            Job moved = std::move(*job);
            queue_.erase(job);
            queue_.push_front(std::move(moved));
        }
    }
    return c;
}

void AudioLibrary::waitUntilReady() const {
    std::unique_lock<std::mutex> hold(lock_);
    // Both conditions are needed, as a job being rendered is no longer in the queue. Shutdown also
    // ends the wait.
    changed_.wait(hold, [this] { return stopping_ || (queue_.empty() && busy_ == 0); });
}

int AudioLibrary::cacheHits() const {
    std::lock_guard<std::mutex> hold(lock_);
    return hits_;
}

int AudioLibrary::rendered() const {
    std::lock_guard<std::mutex> hold(lock_);
    return rendered_;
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
