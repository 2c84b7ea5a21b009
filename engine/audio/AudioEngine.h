#pragma once
// The game's audio engine: play a file once or looping at a volume, stop everything,
// pause and resume by identifier, ask the state of an identifier.
//
// Paths are resolved through FileUtils (search paths); a file that is nowhere gives
// -1 and one log line. Identifiers are > 0 and never reused within a run, so 0 and -1
// are always unknown (state Error).
//
// The same effect (a play once of one path) started again in the same frame is not
// started twice: the later calls give the first call's identifier, so ten pets
// bursting together make one blast, not ten in phase that clip the mix. Frames are
// the director's (before any frame runs, everything counts as one frame).
//
// The backend is the NullAudio recorder until a host switches to the real mixer with
// useSdlMixer() (tests and headless runs keep the recorder). Every call, whatever the
// backend, is recorded (up to kMaxRecordedCalls) and shown in the state dump section
// "sounds" ({"backend", "calls": [{"call", "id", "frame", and for a play "path",
// "loop", "volume"}]}, "frame" being the director's finished frames at the call).
// lifecycle::resetAll() closes the backend and forgets the record.

#include "engine/audio/AudioBackend.h"
#include "engine/audio/NullAudio.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioEngine {
public:
    static constexpr size_t kMaxRecordedCalls = 10000;

    // Volume is clamped to 0..1. Returns the identifier, or -1 when nothing plays.
    // An effect already started this frame is not started again (its identifier).
    static int play2d(const std::string& path, bool loop = false, float volume = 1.f);
    static void stopAll();
    static void pause(int id);
    static void resume(int id);
    static AudioState getState(int id);

    // Switches to the SDL2_mixer backend; false (one log line, the recorder stays)
    // when no mixer can be opened at all.
    static bool useSdlMixer();
    static void setBackend(std::unique_ptr<AudioBackend> backend);
    static AudioBackend* getBackend();
    // The current backend when it is the recorder, else nullptr.
    static NullAudio* getNullAudio();

    // Every call since the last reset, oldest first.
    static const std::vector<AudioCall>& recordedCalls();
    // Calls not kept because the record was full.
    static size_t droppedCalls();

    // Closes the backend (the recorder takes over again) and forgets the record.
    static void end();
};

} // namespace eng
