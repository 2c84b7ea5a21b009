#pragma once
// Records a session as a script of the script driver, so it can be played again
// (`--script FILE`) to the same state, frame for frame. A player can send one with a
// bug report.
//
// What is recorded: every finger event as the input step takes it from the queue (the
// mouse in a window, `--touches`, a script's touches and presses), stamped with the
// frames completed before it, and the commands a script ran that change the game
// other than by touch (`level`, `scene`, `host`, `cheat`). Events of the platform
// host (ad and store answers) are written as comments: the simulated host gives the
// same answers again on replay.
//
// The recording is `frames N` gaps, `touch PHASE X Y [FINGER]` lines (several may share a
// frame) and the commands, and it ends with the frames up to the last one. Replaying
// needs the same window size, seed and host flags; the first lines say which.

#include "driver/Script.h"

#include "engine/base/Geometry.h"
#include "engine/input/Touch.h"

#include <cstdint>
#include <string>
#include <vector>

namespace driver {

class Recorder {
public:
    // `header`: comment lines naming what a replay needs (the host writes them).
    explicit Recorder(std::string header);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Starts taking finger events from the director (until destroyed).
    void attach();
    // A command of a script ran now; those that change the game are kept.
    void note(const Command& command);

    // The recording as script text, ending after `finalFrame` frames; `hostEvents`
    // is the host section's "events" list of the state dump (may be null).
    std::string text(std::uint64_t finalFrame, const nlohmann::json& hostEvents) const;
    // Writes text() to `path` (atomically). False and `error` when it cannot.
    bool write(const std::string& path, std::string& error) const;

private:
    static void onTouch(void* context, eng::TouchPhase phase, int id, eng::Vec2 design,
                        std::uint64_t frame);

    struct Entry {
        std::uint64_t frame = 0;
        std::string line;
    };
    std::string header_;
    std::vector<Entry> entries_;
    bool attached_ = false;
};

} // namespace driver
