#pragma once
// An audio backend that plays nothing and records every call, for tests and headless
// runs.
//
// Simulated states: a play of a file that was found gives a new identifier in state
// Playing; pause / resume move it between Playing and Paused; stopAll forgets every
// identifier (their state becomes Error). Sounds have no length here, so a sound that
// was played once stays Playing until stopAll: a headless run never sees it finish.
// A play of a file that was not found is recorded with id -1.

#include "engine/audio/AudioBackend.h"

#include <string>
#include <string_view>
#include <vector>

namespace eng {

// A sound's name kept for the rest of the process: a game plays a handful of files, so
// a record of calls holds views of these names and copies no string. The first call
// with a name stores it; later calls only look it up.
std::string_view keptSoundName(std::string_view name);

struct AudioCall {
    enum class Kind { Play, StopAll, Pause, Resume };
    Kind kind = Kind::Play;
    std::string_view path; // Play only: the name played (recorded through keptSoundName)
    bool loop = false;
    float volume = 1.f;
    int id = -1; // Play: the identifier given; Pause / Resume: the identifier asked for

    bool operator==(const AudioCall&) const = default;
};

const char* audioCallName(AudioCall::Kind kind);

class NullAudio : public AudioBackend {
public:
    int play(const std::string& name, const std::string& fullPath, bool loop,
             float volume) override;
    void stopAll() override;
    void pause(int id) override;
    void resume(int id) override;
    AudioState getState(int id) const override;

    // Every call, oldest first, up to kMaxCalls (later ones are not kept).
    static constexpr std::size_t kMaxCalls = 10000;
    const std::vector<AudioCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

    NullAudio();

private:
    void record(const AudioCall& call);

    // The record's whole bound is reserved up front (its pages are only touched as
    // calls come), so recording on the frame path never grows it.
    std::vector<AudioCall> calls_;
    // Identifiers from liveFrom_ up to nextId_ are playing unless listed as paused;
    // stopAll moves liveFrom_ past every one issued.
    std::vector<int> paused_;
    int liveFrom_ = 1;
    int nextId_ = 1;
};

} // namespace eng
