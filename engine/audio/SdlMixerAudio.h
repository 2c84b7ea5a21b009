#pragma once
// Real playback through SDL2_mixer (MP3, OGG, WAV).
//
// A looping play is a music track (one at a time: a new one replaces the old, whose
// identifier becomes unknown); a play once is an effect on a free mixer channel
// (kChannels of them; with none free the play gives -1). An identifier whose sound
// has finished, or was replaced or stopped, reports Error. Decoded effects are
// cached by path while the backend is open.
//
// When there is no sound device, open() switches SDL to its silent "dummy" driver so
// the game still runs (and still reports states) without sound.

#include "engine/audio/AudioBackend.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

class SdlMixerAudio : public AudioBackend {
public:
    static constexpr int kChannels = 16;

    // Opens the mixer (falling back to the dummy driver); nullptr with one log line
    // when even that fails.
    static std::unique_ptr<SdlMixerAudio> open();
    ~SdlMixerAudio() override;

    int play(const std::string& name, const std::string& fullPath, bool loop,
             float volume) override;
    void stopAll() override;
    void pause(int id) override;
    void resume(int id) override;
    AudioState getState(int id) const override;

    // The SDL audio driver in use ("pulseaudio", "alsa", "dummy", ...).
    std::string driverName() const;

private:
    SdlMixerAudio() = default;
    Mix_Chunk* chunkFor(const std::string& fullPath);
    int channelOf(int id) const;

    std::map<std::string, Mix_Chunk*> chunks_;
    std::vector<int> channelOwner_; // identifier playing on each channel, 0 = none
    Mix_Music* music_ = nullptr;
    int musicId_ = 0;
    int nextId_ = 1;
};

} // namespace eng
