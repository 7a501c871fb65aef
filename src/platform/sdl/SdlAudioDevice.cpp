#include "platform/sdl/SdlAudioDevice.h"

#include <SDL.h>
#include <dlfcn.h>

namespace dl {

class SdlAudioDevice::Lock {
public:
    explicit Lock(const SdlAudioDevice& d) : id_(d.device_) { SDL_LockAudioDevice(id_); }
    ~Lock() { SDL_UnlockAudioDevice(id_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    SDL_AudioDeviceID id_;
};

namespace {

// libasound prints its own complaints ("ALSA lib confmisc.c: cannot find card
// '0'") on stderr while SDL probes a machine without a sound card. The game
// says it once, in its own words; the library's lines go nowhere. SDL loads
// the same libasound, so its handler set here holds for SDL's calls too.
extern "C" void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsa() {
    static bool done = false;
    if (done) return;
    done = true;
    void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!lib) return; // no ALSA, nothing to say either
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"))) set(&quietAlsa);
    // The library stays loaded for SDL.
}

} // namespace

std::string SdlAudioDevice::describe() const {
    const char* driver = SDL_GetCurrentAudioDriver();
    return std::string(driver ? driver : "?") + " default device, " + std::to_string(bufferFrames_) +
           "-frame buffer";
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(const Options& options, std::string* error) {
    auto fail = [error](const std::string& what) {
        if (error) *error = what;
        return std::unique_ptr<SdlAudioDevice>();
    };
    silenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return fail(std::string("no audio driver: ") + SDL_GetError());

    std::unique_ptr<SdlAudioDevice> dev(new SdlAudioDevice());
    SDL_AudioSpec want{};
    want.freq = options.sampleRate > 0 ? options.sampleRate : 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = Uint16(options.bufferFrames > 0 ? options.bufferFrames : 512);
    want.callback = &SdlAudioDevice::callback;
    want.userdata = dev.get();
    SDL_AudioSpec have{};
    // Format and channels stay ours (SDL converts if the card differs); the
    // rate and buffer may follow the card, and the mixer follows them.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                               SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (id == 0) {
        std::string why = std::string("cannot open an audio device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(why);
    }
    dev->device_ = id;
    dev->sampleRate_ = have.freq;
    dev->bufferFrames_ = have.samples;
    dev->mixer_.setOutputRate(have.freq); // the device is still paused: no callback yet
    SDL_PauseAudioDevice(id, 0);
    return dev;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_); // waits for a running callback
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioDevice::callback(void* self, unsigned char* stream, int len) {
    // SDL holds the device lock around this call.
    auto* dev = static_cast<SdlAudioDevice*>(self);
    const int frames = len / int(2 * sizeof(float));
    dev->mixer_.mix(reinterpret_cast<float*>(stream), frames);
    dev->framesMixed_ += frames;
}

long long SdlAudioDevice::framesMixed() const {
    Lock lock(*this);
    return framesMixed_;
}

AudioBackend::VoiceId SdlAudioDevice::play(const AudioClip* clip, float volume, float pitch, bool loop) {
    Lock lock(*this);
    return mixer_.play(clip, volume, pitch, loop);
}

void SdlAudioDevice::stop(VoiceId id) {
    Lock lock(*this);
    mixer_.stop(id);
}

void SdlAudioDevice::setPaused(VoiceId id, bool paused) {
    Lock lock(*this);
    mixer_.setPaused(id, paused);
}

void SdlAudioDevice::setVolume(VoiceId id, float volume) {
    Lock lock(*this);
    mixer_.setVolume(id, volume);
}

void SdlAudioDevice::setPitch(VoiceId id, float pitch) {
    Lock lock(*this);
    mixer_.setPitch(id, pitch);
}

bool SdlAudioDevice::isPlaying(VoiceId id) const {
    Lock lock(*this);
    return mixer_.isPlaying(id);
}

void SdlAudioDevice::setListenerVolume(float volume) {
    Lock lock(*this);
    mixer_.setListenerVolume(volume);
}

float SdlAudioDevice::listenerVolume() const {
    Lock lock(*this);
    return mixer_.listenerVolume();
}

void SdlAudioDevice::setListenerPaused(bool paused) {
    Lock lock(*this);
    mixer_.setListenerPaused(paused);
}

bool SdlAudioDevice::listenerPaused() const {
    Lock lock(*this);
    return mixer_.listenerPaused();
}

} // namespace dl
