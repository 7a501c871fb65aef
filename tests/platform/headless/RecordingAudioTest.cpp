/*
 * Runs RecordingAudio on a clock that moves only when a test calls advance, so voice lengths come
 * out the same on each run. A play adds a log entry and starts a voice; the tests read the log
 * through plays, countPlays and lastPlay, and the voice through its id. Pausing, stopping and
 * pitch act on the voice.
 */
#include <gtest/gtest.h>

#include "platform/headless/RecordingAudio.h"

namespace dl {
namespace {

AudioClip clip(const char* name, float seconds) {
    AudioClip c;
    c.name = name;
    c.sampleRate = 1000;
    // At 1000 samples a second one sample lasts a millisecond, so 0.3 s needs 300 samples.
    c.samples.assign(std::size_t(seconds * 1000), 0.1f);
    return c;
}

TEST(RecordingAudio, RecordsEveryPlayWithItsSettingsAndTime) {
    AudioClip coin = clip("coin", 0.3f), engine = clip("engine", 1.0f);
    RecordingAudio audio;
    audio.advance(0.5);
    audio.advance(0.25);
    auto a = audio.play(&coin, 0.8f, 1.0f, false);
    audio.advance(0.1);
    auto b = audio.play(&engine, 1.0f, 1.45f, true);
    audio.play(&coin, 0.5f, 1.2f, false);
    ASSERT_EQ(audio.plays().size(), 3u);
    const auto& first = audio.plays()[0];
    EXPECT_EQ(first.id, a);
    EXPECT_EQ(first.clip, "coin");
    EXPECT_FLOAT_EQ(first.volume, 0.8f);
    EXPECT_FLOAT_EQ(first.pitch, 1.0f);
    EXPECT_FALSE(first.loop);
    // The two advances before this play add up to 0.5 + 0.25 = 0.75 s and make frame 2; the later
    // 0.1 s must not alter the entry.
    EXPECT_DOUBLE_EQ(first.time, 0.75);
    EXPECT_EQ(first.frame, 2u);
    EXPECT_EQ(audio.plays()[1].id, b);
    EXPECT_TRUE(audio.plays()[1].loop);
    EXPECT_EQ(audio.countPlays("coin"), 2);
    EXPECT_EQ(audio.countPlays("engine"), 1);
    EXPECT_EQ(audio.countPlays("music"), 0);
    ASSERT_NE(audio.lastPlay("coin"), nullptr);
    // Two coin plays were logged, at pitch 1.0 and 1.2, and the later one is returned.
    EXPECT_FLOAT_EQ(audio.lastPlay("coin")->pitch, 1.2f);
    EXPECT_EQ(audio.lastPlay("music"), nullptr);
    EXPECT_EQ(audio.play(nullptr, 1.0f, 1.0f, false), AudioBackend::NoVoice);
    EXPECT_EQ(audio.plays().size(), 3u) << "a refused play is not heard";
}

TEST(RecordingAudio, OneShotsEndAfterTheirLengthAtTheirPitch) {
    AudioClip c = clip("hit", 0.47f);
    // A clip of 0.47 s lasts 0.47 / pitch. At pitch 1 it still plays at 0.4 s and is over at 0.5
    // s; at pitch 2 it lasts 0.235 s, so two frames; at 0.5 it lasts 0.94 s, so nine.
    struct Case {
        float pitch;
        int framesPlaying; // 0.1 s frames after which it still plays
    } cases[] = {{1.0f, 4}, {2.0f, 2}, {0.5f, 9}};
    for (const auto& k : cases) {
        RecordingAudio audio;
        auto id = audio.play(&c, 1.0f, k.pitch, false);
        for (int f = 0; f < k.framesPlaying; ++f) {
            audio.advance(0.1);
            EXPECT_TRUE(audio.isPlaying(id)) << k.pitch << " frame " << f;
        }
        audio.advance(0.1);
        EXPECT_FALSE(audio.isPlaying(id)) << k.pitch;
        EXPECT_FALSE(audio.voice(id).has_value());
    }
}

TEST(RecordingAudio, PausesHoldTheClockAndLoopsRunUntilStopped) {
    AudioClip c = clip("hit", 0.3f);
    RecordingAudio audio;
    auto once = audio.play(&c, 1.0f, 1.0f, false);
    auto loop = audio.play(&c, 1.0f, 1.0f, true);
    audio.setPaused(once, true);
    // One second passes, over three times the clip's length, so an unpaused one-shot would have
    // ended.
    for (int i = 0; i < 10; ++i) audio.advance(0.1);
    EXPECT_TRUE(audio.isPlaying(once)) << "paused time does not count";
    EXPECT_TRUE(audio.isPlaying(loop));
    audio.setPaused(once, false);
    audio.setListenerPaused(true);
    for (int i = 0; i < 10; ++i) audio.advance(0.1);
    EXPECT_TRUE(audio.isPlaying(once)) << "nor does time with the listener paused";
    audio.setListenerPaused(false);
    // None of the 0.3 s has been used up so far, so this single step has to cover the whole clip.
    audio.advance(0.35);
    EXPECT_FALSE(audio.isPlaying(once));
    EXPECT_TRUE(audio.isPlaying(loop));
    audio.setPitch(loop, 1.45f);
    audio.setVolume(loop, 0.3f);
    ASSERT_TRUE(audio.voice(loop).has_value());
    EXPECT_FLOAT_EQ(audio.voice(loop)->pitch, 1.45f);
    EXPECT_FLOAT_EQ(audio.voice(loop)->volume, 0.3f);
    audio.stop(loop);
    EXPECT_FALSE(audio.isPlaying(loop));
    EXPECT_EQ(audio.playingCount(), 0);
    audio.setPitch(loop, 2.0f); // ignored
    audio.setListenerVolume(0.0f);
    EXPECT_EQ(audio.listenerVolume(), 0.0f);
}

TEST(RecordingAudio, KeepsTheNewestPlaysWhenTheLogIsFull) {
    AudioClip a = clip("a", 0.1f), b = clip("b", 0.1f);
    RecordingAudio audio(3);
    for (int i = 0; i < 5; ++i) audio.play(&a, 1.0f, 1.0f, false);
    audio.play(&b, 1.0f, 1.0f, false);
    EXPECT_EQ(audio.plays().size(), 3u);
    // Six plays went into a log of three, so the three oldest are dropped and a, a, b remain.
    EXPECT_EQ(audio.droppedPlays(), 3u);
    EXPECT_EQ(audio.plays().back().clip, "b");
    audio.clearPlays();
    EXPECT_TRUE(audio.plays().empty());
}

} // namespace
} // namespace dl
