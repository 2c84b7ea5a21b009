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

#include <map>
#include <string>
#include <vector>

namespace eng {

struct AudioCall {
    enum class Kind { Play, StopAll, Pause, Resume };
    Kind kind = Kind::Play;
    std::string path; // Play only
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

    const std::vector<AudioCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

private:
    std::vector<AudioCall> calls_;
    std::map<int, AudioState> states_;
    int nextId_ = 1;
};

} // namespace eng
