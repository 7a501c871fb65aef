/*
 * Drives AudioSource components inside an Engine whose audio device is a RecordingAudio, which
 * logs plays by clip name and exposes the state of its voices. The fixture writes three recipes,
 * builds the engine and creates one object. A test gets a component from source(), activates the
 * object, and then compares what the source reports with what the device recorded. Setters reach
 * the voice at once, while plain field writes and volume settings are carried over by
 * engine->frame().
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"
#include "platform/headless/RecordingAudio.h"
#include "support/TestEngine.h"

namespace dl {
namespace {

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The recipes are written before makeEngine is given the directory. Their lengths matter
        // later: "kick" lasts 0.2 s and "grunt" 0.3 s, so both one-shots are over within the half
        // second a test advances.
        dir.write("sounds/engine.json", R"({"duration": 0.5, "loop": true, "voices": [{"wave": "saw", "freq": 110}]})");
        dir.write("sounds/kick.json", R"({"duration": 0.2, "voices": [{"wave": "noise"}]})");
        dir.write("sounds/grunt.json", R"({"duration": 0.3, "voices": [{"wave": "sine", "freq": 200}]})");
        engine = test::makeEngine(dir.path().string());
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use
        // engine and audio without checking them again.
        ASSERT_TRUE(engine);
        audio = dynamic_cast<RecordingAudio*>(engine->audio());
        ASSERT_TRUE(audio);
        bike = engine->createObject("bike");
    }

    // A source set up as a scene would: fields first, then the object wakes.
    AudioSource* source(const std::string& clip, bool playOnAwake, bool loop = false) {
        // On an active object the component could wake with its default fields, before clip and
        // playOnAwake are set. The object is left inactive, so each test has to activate it.
        bike->setActive(false);
        auto* s = bike->addComponent<AudioSource>();
        s->clip = clip;
        s->playOnAwake = playOnAwake;
        s->loop = loop;
        return s;
    }

    // The live voice the last play of `clip` started.
    std::optional<RecordingAudio::VoiceState> voiceOf(const std::string& clip) const {
        // Empty when the clip was never played. Since the last play is looked up anew on each
        // call, a restarted sound yields its new voice.
        const auto* p = audio->lastPlay(clip);
        return p ? audio->voice(p->id) : std::nullopt;
    }

    // Members are destroyed in reverse order, so the engine goes before the directory it was built
    // on.
    test::TempDir dir;
    std::unique_ptr<Engine> engine;
    // Borrowed from the engine, like bike below, and not deleted here.
    RecordingAudio* audio = nullptr;
    GameObject* bike = nullptr;
};

TEST_F(AudioSourceTest, PlayOnAwakePlaysEachTimeTheObjectBecomesActive) {
    auto* s = source("engine", true, true);
    EXPECT_EQ(audio->countPlays("engine"), 0);
    bike->setActive(true);
    EXPECT_EQ(audio->countPlays("engine"), 1);
    EXPECT_TRUE(s->isPlaying());
    ASSERT_TRUE(voiceOf("engine"));
    EXPECT_TRUE(voiceOf("engine")->loop);

    bike->setActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(audio->playingCount(), 0);

    bike->setActive(true);
    // Reactivation starts a new voice instead of resuming the old one, so the count goes up.
    EXPECT_EQ(audio->countPlays("engine"), 2);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, WithoutPlayOnAwakeNothingSoundsUntilPlay) {
    auto* s = source("engine", false, true);
    bike->setActive(true);
    EXPECT_EQ(audio->countPlays("engine"), 0);
    s->play();
    EXPECT_TRUE(s->isPlaying());
    // Play again starts the sound over on a new voice, not a second layer.
    s->play();
    EXPECT_EQ(audio->countPlays("engine"), 2);
    EXPECT_EQ(audio->playingCount(), 1);
}

TEST_F(AudioSourceTest, SwitchingTheSourceOffStopsItsSoundsOneShotsIncluded) {
    auto* s = source("engine", true, true);
    bike->setActive(true);
    s->playOneShot("kick");
    EXPECT_EQ(audio->playingCount(), 2);
    s->setEnabled(false);
    EXPECT_EQ(audio->playingCount(), 0);
    EXPECT_FALSE(s->isPlaying());
    // A switched-off source stays silent.
    s->play();
    s->playOneShot("kick");
    EXPECT_EQ(audio->playingCount(), 0);
    s->setEnabled(true);
    // Only the playOnAwake loop returns. The play and the one-shot requested while the source was
    // off were dropped, not queued; otherwise more than one voice would sound.
    EXPECT_EQ(audio->playingCount(), 1);
}

TEST_F(AudioSourceTest, OneShotsAreRecordedByNameAndLeaveTheMainSoundAlone) {
    auto* s = source("engine", true, true);
    s->volume = 0.8f;
    bike->setActive(true);
    s->playOneShot("kick", 0.5f);
    s->playOneShot("grunt");
    const auto* kick = audio->lastPlay("kick");
    ASSERT_TRUE(kick);
    // The source's volume times the one-shot's own scale: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(kick->volume, 0.4f);
    EXPECT_FALSE(kick->loop);
    EXPECT_EQ(audio->countPlays("grunt"), 1);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(audio->countPlays("engine"), 1);
    // One-shots end by themselves.
    for (int i = 0; i < 30; ++i) audio->advance(1.0 / 60.0);
    // Thirty steps of 1/60 s make 0.5 s, longer than either one-shot, so the loop alone is left.
    EXPECT_EQ(audio->playingCount(), 1);
}

TEST_F(AudioSourceTest, PitchAndVolumeChangesReachThePlayingVoice) {
    auto* s = source("engine", true, true);
    bike->setActive(true);
    s->setPitch(1.45f);
    EXPECT_FLOAT_EQ(voiceOf("engine")->pitch, 1.45f);
    s->setVolume(0.3f);
    EXPECT_FLOAT_EQ(voiceOf("engine")->volume, 0.3f);

    // Written straight into the field, the voice follows within the frame.
    s->pitch = 0.4f;
    // Writing the field runs no setter, so the voice learns of it only when the frame compares or
    // pushes the source's state.
    engine->frame();
    EXPECT_FLOAT_EQ(voiceOf("engine")->pitch, 0.4f);

    // And through reflection, as a sim script writes it.
    const TypeInfo* t = TypeRegistry::instance().find("AudioSource");
    ASSERT_TRUE(t);
    ASSERT_EQ(t->field("pitch")->set(static_cast<Component*>(s), Json(1.2), nullptr, nullptr), "");
    // Read without a frame in between: a write through reflection takes effect at once, unlike the
    // plain field write above.
    EXPECT_FLOAT_EQ(voiceOf("engine")->pitch, 1.2f);
    EXPECT_EQ(audio->countPlays("engine"), 1); // the same voice all along
}

TEST_F(AudioSourceTest, MusicAndEffectsFollowTheirOwnVolumeSettingAtOnce) {
    auto* effect = source("engine", true, true);
    auto* other = engine->createObject("radio");
    // The same order as in source(), which serves only the bike: inactive first, then the fields,
    // then awake.
    other->setActive(false);
    auto* music = other->addComponent<AudioSource>();
    music->clip = "grunt";
    music->loop = true;
    music->playOnAwake = true;
    music->music = true;
    music->volume = 0.5f;
    bike->setActive(true);
    other->setActive(true);
    engine->userSettings().musicVolume = 0.4f;
    engine->userSettings().effectsVolume = 0.25f;
    // Both voices are already playing when the settings change, so this frame has to rescale them
    // in place.
    engine->frame();
    EXPECT_FLOAT_EQ(voiceOf("grunt")->volume, 0.2f) << "the source's 0.5 times the music volume";
    EXPECT_FLOAT_EQ(voiceOf("engine")->volume, 0.25f);
    effect->playOneShot("kick");
    // Started after the change, the one-shot takes the effects volume from its first moment, with
    // no frame needed.
    EXPECT_FLOAT_EQ(audio->voice(audio->lastPlay("kick")->id)->volume, 0.25f);
}

TEST_F(AudioSourceTest, MutePauseAndClipChanges) {
    auto* s = source("engine", true, true);
    bike->setActive(true);
    s->setMute(true);
    EXPECT_FLOAT_EQ(voiceOf("engine")->volume, 0.0f);
    // Mute only brings the volume to zero; the voice runs on and still counts as playing, whereas
    // pause below does not.
    EXPECT_TRUE(s->isPlaying());
    s->setMute(false);
    EXPECT_FLOAT_EQ(voiceOf("engine")->volume, 1.0f);

    s->pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(voiceOf("engine")->paused);
    s->unPause();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FALSE(voiceOf("engine")->paused);

    // A new clip stops the old voice and starts nothing by itself; the sound resumes only with
    // play().
    s->setClip("grunt");
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(audio->playingCount(), 0);
    s->play();
    EXPECT_EQ(audio->countPlays("grunt"), 1);
}

TEST_F(AudioSourceTest, OperationsWorkByName) {
    auto* s = source("engine", false, true);
    bike->setActive(true);
    const TypeInfo* t = TypeRegistry::instance().find("AudioSource");
    ASSERT_TRUE(t);
    // These names are looked up as strings, so renaming a field breaks its users at run time and
    // not at compile time.
    for (const char* f : {"clip", "loop", "volume", "pitch", "playOnAwake", "mute"}) EXPECT_TRUE(t->field(f)) << f;
    EXPECT_TRUE(s->call("play"));
    EXPECT_TRUE(s->isPlaying());
    EXPECT_TRUE(s->call("pause"));
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->call("stop"));
    EXPECT_EQ(audio->playingCount(), 0);
}

TEST_F(AudioSourceTest, UnknownClipsAndAMissingDeviceDoNothing) {
    auto* s = source("nosuchsound", true);
    bike->setActive(true);
    EXPECT_FALSE(s->isPlaying());
    // The unknown name is stopped before the device, so not even a failed attempt is logged.
    EXPECT_EQ(audio->plays().size(), 0u);

    // From here on there is no device, and every operation, including the deactivation at the end,
    // must cope with that.
    engine->setAudio(nullptr);
    s->setClip("engine");
    s->play();
    s->playOneShot("kick");
    s->setPitch(2.0f);
    EXPECT_FALSE(s->isPlaying());
    bike->setActive(false);
}

TEST_F(AudioSourceTest, TheEngineRendersItsSoundsOnceAndSharesThem) {
    const AudioLibrary* lib = engine->audioClips();
    ASSERT_TRUE(lib);
    EXPECT_EQ(lib->size(), 3u);
    // A repeated call returns the same library, so clip pointers taken from it earlier stay
    // usable.
    EXPECT_EQ(engine->audioClips(), lib);
    EXPECT_TRUE(lib->find("kick"));
}

} // namespace
} // namespace dl
