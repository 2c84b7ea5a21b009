/*
 * Checks the audio engine's static interface against two backends: the null one, which simulates
 * playback states and keeps its own list of calls, and SDL_mixer running on a silent driver. The
 * sounds are WAV files generated into a temporary directory that becomes the search path, so most
 * tests need no packaged assets. A play returns an id that later getState, pause and resume calls
 * take, and the engine's record is compared with what reached the backend. Engine state is global,
 * so the fixture resets it around each test. A second fixture plays packaged MP3 files when they
 * are present.
 */
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudio.h"
#include "engine/audio/SdlMixerAudio.h"
#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/StateDump.h"
#include "engine/services/FileUtils.h"
#include "support/EngineTest.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using eng::AudioCall;
using eng::AudioEngine;
using eng::AudioState;

// A silent mono 8-bit PCM WAV file of `seconds` at 8 kHz.
std::string silentWav(int seconds) {
    // With one channel and one byte per sample, the sample count is also the size of the data in
    // bytes: 30 seconds give 240000.
    const uint32_t rate = 8000, samples = rate * static_cast<uint32_t>(seconds);
    std::string w;
    // WAV integers are little-endian, so the low byte goes first whatever the host's byte order.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            w.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
        }
    };
    auto u16 = [&](uint16_t v) {
        w.push_back(static_cast<char>(v & 0xff));
        w.push_back(static_cast<char>(v >> 8));
    };
    w += "RIFF";
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk, 8
    // of the data chunk's header, then the samples. For 30 seconds that is 240036.
    u32(36 + samples);
    w += "WAVEfmt ";
    // Length of the format chunk's body: the six fields below take 2 + 2 + 4 + 4 + 2 + 2 bytes.
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(rate);
    u32(rate); // byte rate
    u16(1);    // block align
    u16(8);    // bits
    w += "data";
    u32(samples);
    // 8-bit PCM is unsigned, so silence is the midpoint 0x80; zero bytes would hold the wave at
    // its lowest level.
    w.append(samples, static_cast<char>(0x80));
    return w;
}

// Gives each test a freshly reset engine and two 30-second sounds, long enough that a sound does
// not run out by itself while a test checks its state.
class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::lifecycle::resetAll();
        eng::FileUtils::getInstance()->setSearchPaths({dir.str()});
        sound = dir.write("sounds/blast.wav", silentWav(30));
        music = dir.write("sounds/bg.wav", silentWav(30));
        // Drops whatever setup logged, so that tests can count exact log lines.
        eng::logcapture::clear();
    }
    void TearDown() override { eng::lifecycle::resetAll(); }

    testsupport::TempDir dir;
    std::string sound, music;
};

TEST_F(AudioEngineTest, NullBackendSimulatesStates) {
    ASSERT_NE(AudioEngine::getNullAudio(), nullptr);
    int id = AudioEngine::play2d("sounds/blast.wav");
    ASSERT_GT(id, 0);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::Playing);
    AudioEngine::pause(id);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::Paused);
    AudioEngine::resume(id);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::Playing);
    int loop = AudioEngine::play2d("sounds/bg.wav", true, 0.5f);
    EXPECT_NE(loop, id);
    // Stopped sounds have no state of their own: their ids become unknown and read as Error.
    AudioEngine::stopAll();
    EXPECT_EQ(AudioEngine::getState(id), AudioState::Error);
    EXPECT_EQ(AudioEngine::getState(loop), AudioState::Error);
}

TEST_F(AudioEngineTest, OneEffectStartedManyTimesInAFramePlaysOnce) {
    eng::Director* director = eng::Director::getInstance();
    // Finishes a frame first, so the ten plays below fall between two mainLoop calls and count as
    // one frame.
    director->mainLoop(1.0 / 60.0);
    // Ten pets burst in one frame: one blast reaches the mixer.
    int first = AudioEngine::play2d("sounds/blast.wav");
    ASSERT_GT(first, 0);
    for (int i = 0; i < 9; ++i) {
        // A repeated play is not refused: it returns the id of the sound already started, which
        // the caller can use as usual.
        EXPECT_EQ(AudioEngine::play2d("sounds/blast.wav"), first);
    }
    ASSERT_NE(AudioEngine::getNullAudio(), nullptr);
    // The backend's list shows what was really started, while the engine's record shows what the
    // game asked for. Ten requests here make one backend call.
    EXPECT_EQ(AudioEngine::getNullAudio()->calls().size(), 1u);
    EXPECT_EQ(AudioEngine::recordedCalls().size(), 10u); // every call is still recorded
    // Music is not an effect, and the next frame starts the effect afresh.
    int loop = AudioEngine::play2d("sounds/bg.wav", true);
    // The loop flag is what marks music, so two looping plays in one frame get separate ids.
    EXPECT_NE(AudioEngine::play2d("sounds/bg.wav", true), loop);
    director->mainLoop(1.0 / 60.0);
    int next = AudioEngine::play2d("sounds/blast.wav");
    EXPECT_GT(next, 0);
    EXPECT_NE(next, first);
    // One merged blast, two music plays and the blast of the new frame make 4.
    EXPECT_EQ(AudioEngine::getNullAudio()->calls().size(), 4u);
}

TEST_F(AudioEngineTest, UnknownIdentifiersAreErrors) {
    // Nothing has been played in this test, so 1 is as unknown as 0, -1 or 999.
    for (int id : {0, -1, 1, 999}) {
        EXPECT_EQ(AudioEngine::getState(id), AudioState::Error) << id;
        AudioEngine::pause(id); // harmless
        AudioEngine::resume(id);
    }
}

TEST_F(AudioEngineTest, MissingFileGivesMinusOneAndOneLogLine) {
    EXPECT_EQ(AudioEngine::play2d("sounds/none.mp3"), -1);
    EXPECT_EQ(eng::logcapture::lines().size(), 1u);
    EXPECT_TRUE(eng::logcapture::contains("sounds/none.mp3"));
    // Checked after the log lines are counted, so this test does not say whether an empty path
    // logs anything.
    EXPECT_EQ(AudioEngine::play2d(""), -1);
}

TEST_F(AudioEngineTest, EveryCallIsRecordedAndDumped) {
    int a = AudioEngine::play2d("sounds/blast.wav");
    int b = AudioEngine::play2d("sounds/bg.wav", true, 3.f); // volume clamps to 1
    AudioEngine::pause(b);
    AudioEngine::resume(b);
    AudioEngine::play2d("sounds/none.mp3", false, 0.25f);
    AudioEngine::stopAll();
    using K = AudioCall::Kind;
    // Calls other than play carry an empty path, no loop and volume 1. The missing file is still
    // recorded, with the volume asked for and the id -1 it returned.
    std::vector<AudioCall> expected = {
        {K::Play, "sounds/blast.wav", false, 1.f, a},
        {K::Play, "sounds/bg.wav", true, 1.f, b},
        {K::Pause, "", false, 1.f, b},
        {K::Resume, "", false, 1.f, b},
        {K::Play, "sounds/none.mp3", false, 0.25f, -1},
        {K::StopAll, "", false, 1.f, -1},
    };
    EXPECT_EQ(AudioEngine::recordedCalls(), expected);
    // No effect repeats within the frame, so nothing is merged and the backend saw the same six
    // calls, the failed play included.
    EXPECT_EQ(AudioEngine::getNullAudio()->calls(), expected);

    nlohmann::json dump = eng::statedump::collect()["sounds"];
    EXPECT_EQ(dump["backend"], "null");
    ASSERT_EQ(dump["calls"].size(), 6u);
    EXPECT_EQ(dump["calls"][1]["call"], "play");
    EXPECT_EQ(dump["calls"][1]["path"], "sounds/bg.wav");
    EXPECT_EQ(dump["calls"][1]["loop"], true);
    EXPECT_EQ(dump["calls"][2]["call"], "pause");
    EXPECT_EQ(dump["calls"][5]["call"], "stopAll");

    // A reset empties the record and takes the "sounds" section out of the dump altogether, rather
    // than leaving an empty list there.
    eng::lifecycle::resetAll();
    EXPECT_FALSE(eng::statedump::collect().contains("sounds"));
    eng::FileUtils::getInstance()->setSearchPaths({dir.str()});
    EXPECT_TRUE(AudioEngine::recordedCalls().empty());
}

TEST_F(AudioEngineTest, RecordIsBounded) {
    // Pausing an unknown id does nothing to a sound but is still recorded, which makes it a cheap
    // way to fill the record. The five calls past the limit are counted as dropped.
    for (size_t i = 0; i < AudioEngine::kMaxRecordedCalls + 5; ++i) {
        AudioEngine::pause(1);
    }
    EXPECT_EQ(AudioEngine::recordedCalls().size(), AudioEngine::kMaxRecordedCalls);
    EXPECT_EQ(AudioEngine::droppedCalls(), 5u);
    ASSERT_NE(AudioEngine::getNullAudio(), nullptr);
    // The null backend bounds its own list by a separate constant.
    EXPECT_EQ(AudioEngine::getNullAudio()->calls().size(), eng::NullAudio::kMaxCalls);
}

TEST_F(AudioEngineTest, ASoundsNameIsKeptOnceHoweverItIsPassed) {
    const std::string name = "sounds/a_name_longer_than_a_short_string.mp3";
    const std::string_view kept = eng::keptSoundName(name);
    EXPECT_EQ(kept, name);
    // Compares addresses, not text: a temporary string with the same characters must lead to the
    // storage kept by the first call. That storage has to outlive the temporary, which is gone
    // after this statement.
    EXPECT_EQ(eng::keptSoundName(std::string(name)).data(), kept.data());
    EXPECT_EQ(eng::keptSoundName(name.c_str()).data(), kept.data());
    EXPECT_TRUE(eng::keptSoundName("").empty());
    // The record's calls point at the kept name, not at the caller's string.
    AudioEngine::play2d(std::string(name));
    ASSERT_FALSE(AudioEngine::recordedCalls().empty());
    EXPECT_EQ(AudioEngine::recordedCalls().back().path.data(), kept.data());
}

// The real mixer, on SDL's silent driver: a machine without a sound device (and a
// driver name that does not exist) still gets a working mixer.
TEST_F(AudioEngineTest, MixerFallsBackToTheSilentDriver) {
    // Must be set before useSdlMixer, since SDL reads the variable when it opens its audio.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ASSERT_TRUE(AudioEngine::useSdlMixer());
    // The null accessor gives nullptr once another backend is in use, which is why other tests
    // check it before they dereference it.
    EXPECT_EQ(AudioEngine::getNullAudio(), nullptr);
    auto* mixer = dynamic_cast<eng::SdlMixerAudio*>(AudioEngine::getBackend());
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(mixer->driverName(), "dummy");
    EXPECT_EQ(eng::statedump::collect()["sounds"]["backend"], "sdl");

    int bg = AudioEngine::play2d("sounds/bg.wav", true);
    ASSERT_GT(bg, 0);
    EXPECT_EQ(AudioEngine::getState(bg), AudioState::Playing);
    AudioEngine::pause(bg);
    EXPECT_EQ(AudioEngine::getState(bg), AudioState::Paused);
    AudioEngine::resume(bg);
    EXPECT_EQ(AudioEngine::getState(bg), AudioState::Playing);

    int fx = AudioEngine::play2d("sounds/blast.wav");
    ASSERT_GT(fx, 0);
    EXPECT_NE(fx, bg);
    EXPECT_EQ(AudioEngine::getState(fx), AudioState::Playing);
    AudioEngine::pause(fx);
    EXPECT_EQ(AudioEngine::getState(fx), AudioState::Paused);

    // A new music track replaces the old one.
    int bg2 = AudioEngine::play2d("sounds/bg.wav", true);
    // There is one music track at a time, so starting the second ends the first and its id turns
    // into Error.
    EXPECT_EQ(AudioEngine::getState(bg), AudioState::Error);
    EXPECT_EQ(AudioEngine::getState(bg2), AudioState::Playing);

    AudioEngine::stopAll();
    EXPECT_EQ(AudioEngine::getState(bg2), AudioState::Error);
    EXPECT_EQ(AudioEngine::getState(fx), AudioState::Error);

    // A file that is not sound gives -1 and a log line.
    dir.write("sounds/bad.mp3", "not a sound");
    // From here the log holds just the two failures below, one loaded as an effect and one as
    // music, with one line each.
    eng::logcapture::clear();
    EXPECT_EQ(AudioEngine::play2d("sounds/bad.mp3"), -1);
    EXPECT_EQ(AudioEngine::play2d("sounds/bad.mp3", true), -1);
    EXPECT_EQ(eng::logcapture::lines().size(), 2u);
    // The environment belongs to the whole process, so the driver name would otherwise carry over
    // to later tests.
    unsetenv("SDL_AUDIODRIVER");
}

} // namespace

namespace {

// Takes its setup from the shared engine fixture instead of writing generated WAV files.
class PackagedSoundsTest : public testsupport::EngineTest {};

// The game's MP3 files decode: music as a looping track, effects on channels.
TEST_F(PackagedSoundsTest, MixerPlaysTheGamesMp3Files) {
    // A checkout without the sound files skips the test instead of failing it.
    if (!eng::FileUtils::getInstance()->isFileExist("sounds/blast.mp3")) {
        GTEST_SKIP() << "no packaged sounds yet";
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(AudioEngine::useSdlMixer());
    eng::logcapture::clear();
    int effect = AudioEngine::play2d("sounds/blast.mp3");
    EXPECT_GT(effect, 0);
    // The music file is checked separately, so the effect is still tested when the track is
    // absent.
    if (eng::FileUtils::getInstance()->isFileExist("sounds/bg_happy_jungle.mp3")) {
        int music = AudioEngine::play2d("sounds/bg_happy_jungle.mp3", true);
        ASSERT_GT(music, 0);
        EXPECT_EQ(AudioEngine::getState(music), AudioState::Playing);
    }
    // Loading problems are reported in the log, so an empty log means that both files were
    // accepted quietly.
    EXPECT_TRUE(eng::logcapture::lines().empty());
    AudioEngine::stopAll();
    unsetenv("SDL_AUDIODRIVER");
}

} // namespace
