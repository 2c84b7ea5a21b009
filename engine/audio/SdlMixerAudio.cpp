/*
 * Plays effects and music through the mixer and finds them again by number. play() hands out
 * identifiers from one rising counter, so an effect and a music track never share one. pause(),
 * resume() and getState() compare the identifier with musicId_ first, then search channelOwner_
 * for its channel. open() has to succeed before any of this, as it sizes that table; the
 * destructor stops the sounds, frees their data and then closes the mixer.
 */
#include "engine/audio/SdlMixerAudio.h"

#include "engine/base/Log.h"

#include <filesystem>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdlib>

namespace eng {

namespace {

bool openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // SDL counts how often a subsystem is started. Undoing the start lets a second attempt
        // pick its driver afresh instead of keeping the one already running.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

int mixVolume(float volume) {
    // Rounds to the mixer's 0 to 128 scale: 0.5 gives 64, 0.3 gives 38.4 and so 38.
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

} // namespace

std::unique_ptr<SdlMixerAudio> SdlMixerAudio::open() {
    if (!openDevice()) {
        logf("audio", "no sound device (%s); playing silently", SDL_GetError());
        // SDL reads this variable when audio starts, so it is set before the second attempt; the 1
        // overwrites a driver already named there.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!openDevice()) {
            logf("audio", "cannot open the audio mixer: %s", SDL_GetError());
            return nullptr;
        }
    }
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
        logf("audio", "MP3 decoding unavailable: %s", Mix_GetError());
    }
    std::unique_ptr<SdlMixerAudio> audio(new SdlMixerAudio());
    int channels = Mix_AllocateChannels(kChannels);
    audio->channelOwner_.assign(static_cast<size_t>(std::max(channels, 0)), 0);
    return audio;
}

SdlMixerAudio::~SdlMixerAudio() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) {
        Mix_FreeMusic(music_);
    }
    for (auto& [path, chunk] : chunks_) {
        Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
        SDL_Quit(); // nobody else uses SDL: free what it keeps between subsystems
    }
}

std::string SdlMixerAudio::driverName() const {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

Mix_Chunk* SdlMixerAudio::chunkFor(const std::string& fullPath) {
    auto it = chunks_.find(fullPath);
    if (it != chunks_.end()) {
        return it->second;
    }
    // The file is opened and closed here: the mixer's own file handling leaks the
    // handle when a file cannot be decoded.
    // Only a regular file: a pipe in a sound's place must not stop the game.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fullPath, ec)) {
        logf("audio", "cannot play %s: not a regular file", fullPath.c_str());
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromFile(fullPath.c_str(), "rb");
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
    if (rw) {
        SDL_RWclose(rw);
    }
    if (!chunk) {
        logf("audio", "cannot decode %s: %s", fullPath.c_str(), Mix_GetError());
        return nullptr;
    }
    // Only a successful load is stored, so a file that failed is tried again at its next play.
    chunks_[fullPath] = chunk;
    return chunk;
}

int SdlMixerAudio::play(const std::string& name, const std::string& fullPath, bool loop,
                        float volume) {
    if (fullPath.empty()) {
        return -1;
    }
    if (loop) {
        Mix_HaltMusic();
        if (music_) {
            Mix_FreeMusic(music_);
            music_ = nullptr;
        }
        // Cleared before loading, so the old track's identifier is unknown even when the new one
        // fails.
        musicId_ = 0;
        music_ = Mix_LoadMUS(fullPath.c_str());
        if (!music_) {
            logf("audio", "cannot decode %s: %s", name.c_str(), Mix_GetError());
            return -1;
        }
        Mix_VolumeMusic(mixVolume(volume));
        if (Mix_PlayMusic(music_, -1) != 0) {
            logf("audio", "cannot play %s: %s", name.c_str(), Mix_GetError());
            // music_ stays loaded here; the next looping play or the destructor frees it.
            return -1;
        }
        musicId_ = nextId_++;
        return musicId_;
    }
    Mix_Chunk* chunk = chunkFor(fullPath);
    if (!chunk) {
        return -1;
    }
    int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0 || channel >= static_cast<int>(channelOwner_.size())) {
        logf("audio", "no free channel for %s", name.c_str());
        if (channel >= 0) {
            // This channel has no entry in channelOwner_, so its sound could not be found again;
            // it is stopped instead.
            Mix_HaltChannel(channel);
        }
        return -1;
    }
    Mix_Volume(channel, mixVolume(volume));
    int id = nextId_++;
    // Overwrites the identifier of the finished effect that had this channel, which channelOf()
    // then no longer finds.
    channelOwner_[static_cast<size_t>(channel)] = id;
    return id;
}

void SdlMixerAudio::stopAll() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    musicId_ = 0;
    std::fill(channelOwner_.begin(), channelOwner_.end(), 0);
}

int SdlMixerAudio::channelOf(int id) const {
    // 0 marks an unowned channel, so searching for it would match an idle one.
    if (id <= 0) {
        return -1;
    }
    for (size_t c = 0; c < channelOwner_.size(); ++c) {
        if (channelOwner_[c] == id) {
            return static_cast<int>(c);
        }
    }
    return -1;
}

void SdlMixerAudio::pause(int id) {
    if (id > 0 && id == musicId_) {
        Mix_PauseMusic();
    } else if (int c = channelOf(id); c >= 0) {
        Mix_Pause(c);
    }
}

void SdlMixerAudio::resume(int id) {
    if (id > 0 && id == musicId_) {
        Mix_ResumeMusic();
    } else if (int c = channelOf(id); c >= 0) {
        Mix_Resume(c);
    }
}

AudioState SdlMixerAudio::getState(int id) const {
    if (id > 0 && id == musicId_) {
        if (!Mix_PlayingMusic()) {
            return AudioState::Error;
        }
        return Mix_PausedMusic() ? AudioState::Paused : AudioState::Playing;
    }
    int c = channelOf(id);
    if (c < 0) {
        return AudioState::Error;
    }
    if (Mix_Paused(c)) {
        return AudioState::Paused;
    }
    // A finished effect keeps its entry until the channel is reused, so the mixer is asked whether
    // it still sounds.
    return Mix_Playing(c) ? AudioState::Playing : AudioState::Error;
}

} // namespace eng
