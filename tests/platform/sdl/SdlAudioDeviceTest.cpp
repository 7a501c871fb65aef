/*
 * Opens SdlAudioDevice on a driver chosen through the environment and checks that its callback
 * mixes voices to their end while the test thread plays, changes and stops others. The driver must
 * be set before open is called. The callback runs in real time, so the tests sleep to let it work.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "platform/sdl/SdlAudioDevice.h"

namespace dl {
namespace {

// Sets SDL_AUDIODRIVER for one test and puts the old value back.
class AudioDriver {
public:
    explicit AudioDriver(const char* name) {
        // The value is copied because a later setenv may invalidate the pointer from getenv. An
        // empty old_ means the variable was unset, and the destructor unsets it again.
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
        ::setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (old_) ::setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
        else ::unsetenv("SDL_AUDIODRIVER");
    }

private:
    std::optional<std::string> old_;
};

AudioClip beep(float seconds) {
    AudioClip c;
    c.name = "beep";
    c.samples.assign(std::size_t(seconds * c.sampleRate), 0.0f);
    // A square wave: the sign flips after 50 samples, so one period takes 100.
    for (std::size_t i = 0; i < c.samples.size(); ++i) c.samples[i] = (i / 50) % 2 ? 0.3f : -0.3f;
    return c;
}

// SDL's dummy driver has no sound card behind it but calls back in real time,
// which is all the device needs to show it feeds the mixer.
TEST(SdlAudioDevice, TheCallbackPlaysVoicesToTheirEnd) {
    AudioDriver driver("dummy");
    std::string error;
    auto dev = SdlAudioDevice::open(&error);
    ASSERT_NE(dev, nullptr) << error;
    EXPECT_GT(dev->sampleRate(), 0);
    EXPECT_GT(dev->bufferFrames(), 0);
    AudioClip c = beep(0.15f);
    auto once = dev->play(&c, 1.0f, 1.0f, false);
    auto loop = dev->play(&c, 0.5f, 1.0f, true);
    EXPECT_TRUE(dev->isPlaying(once));
    // The clip lasts 0.15 s; the ten-second limit only keeps a silent device from hanging the
    // test.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (dev->isPlaying(once) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(dev->isPlaying(once)) << "the device never pulled the clip through";
    EXPECT_TRUE(dev->isPlaying(loop));
    // A tenth of a second of frames, a little less than the 0.15 s clip that has just ended.
    EXPECT_GE(dev->framesMixed(), dev->sampleRate() / 10);
    dev->setListenerVolume(0.25f);
    EXPECT_EQ(dev->listenerVolume(), 0.25f);
    dev->setListenerPaused(true);
    EXPECT_TRUE(dev->listenerPaused());
}

TEST(SdlAudioDevice, NoDriverMeansNoDeviceAndAReason) {
    AudioDriver driver("no-such-driver");
    std::string error;
    auto dev = SdlAudioDevice::open(&error);
    EXPECT_EQ(dev, nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(SdlAudioDevice, GameThreadCallsInterleaveWithTheCallback) {
    AudioDriver driver("dummy");
    std::string error;
    auto dev = SdlAudioDevice::open(&error);
    ASSERT_NE(dev, nullptr) << error;
    AudioClip c = beep(0.05f);
    AudioBackend::VoiceId ids[8] = {};
    const long long startFrames = dev->framesMixed();
    for (int i = 0; i < 4000; ++i) {
        auto& id = ids[i % 8];
        // In the first eight rounds the id is still zero, so stop and isPlaying also meet an id
        // that play has not returned.
        dev->stop(id);
        EXPECT_FALSE(dev->isPlaying(id));
        // The pitch runs from 0.5 to 0.5 + 6 * 0.25 = 2.0, and one voice in three loops.
        id = dev->play(&c, 0.3f, 0.5f + float(i % 7) * 0.25f, i % 3 == 0);
        dev->setPitch(id, 1.5f);
        dev->setVolume(id, 0.2f);
        dev->setPaused(id, i % 5 == 0);
        // Twenty sleeps of 5 ms give the callback time to run even if the calls themselves finish
        // quickly.
        if (i % 200 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(dev->framesMixed(), startFrames) << "the callback ran meanwhile";
    // The clip is declared after dev and so destroyed first; stopping the voices here leaves none
    // playing it.
    for (auto id : ids) dev->stop(id);
}

} // namespace
} // namespace dl
