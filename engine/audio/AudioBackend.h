#pragma once
// What the audio engine plays through: a real mixer or the recording null backend.

#include <string>

namespace eng {

enum class AudioState {
    Error = -1,       // unknown identifier (never issued, stopped, or finished)
    Initializing = 0, // issued, not yet audible
    Playing = 1,
    Paused = 2,
};

const char* audioStateName(AudioState state);

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // `name` is the path the game asked for; `fullPath` is where it was found (empty
    // when it was not). Returns an identifier > 0, or -1 when nothing plays.
    virtual int play(const std::string& name, const std::string& fullPath, bool loop,
                     float volume) = 0;
    virtual void stopAll() = 0;
    virtual void pause(int id) = 0;
    virtual void resume(int id) = 0;
    virtual AudioState getState(int id) const = 0;
};

} // namespace eng
