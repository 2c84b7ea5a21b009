#pragma once
// Runs a parsed script (Script.h) against the game, through the same paths a
// player's finger and the platform host use.
//
// Frames: the runner never runs the frame loop itself; it asks its FrameHost for
// one frame at a time (headless: the director stepped by exactly 1/60 s; in a
// window: events, the frame, presenting, pacing), so a script plays the same in
// both. Touch commands queue their touch and then run one frame, so the touch has
// been delivered when the next line runs: `tap` and `press` take two frames, `drag`
// one frame per point. `until` checks before each frame it runs.
//
// Failure: the first command that fails stops the run; the result names the
// script line and what went wrong (for a condition, the value found). A failed run
// leaves the game as it is, so the host can still write the final state.
//
// Later commands slot in as a CommandKind and a case in execute(): a key (the Back
// key) is a FrameHost call like the touches; recording a session is the reverse of
// parsing, one Command per finger event.

#include "driver/Recorder.h"
#include "driver/Script.h"

#include "engine/base/Geometry.h"
#include "engine/input/Touch.h"

#include <string>

namespace driver {

class FrameHost {
public:
    virtual ~FrameHost() = default;
    // Runs one frame of exactly 1/60 s. False when the host has stopped (its window
    // was closed); the run then fails.
    virtual bool step() = 0;
    // Writes a PNG of the frame on show to `path`. False (and `error`) when it cannot.
    virtual bool screenshot(const std::string& path, std::string& error) = 0;
    // Presses `key` for the next frame. The default presses the Back key straight
    // into the game (frame/BackKey.h) and has no F11 (false, `error`); a window sends
    // both through its own key events.
    virtual bool key(Key key, std::string& error);
    // The window loses (false) or gets back (true) the focus. The default has no
    // window: false and `error`.
    virtual bool focus(bool gained, std::string& error);
};

struct RunResult {
    bool ok = true;
    int line = 0;        // the failing command's line (0: from the command line)
    std::string message; // "NAME:LINE: COMMAND: reason"
};

class ScriptRunner {
public:
    // `scriptName` names the script in failure messages (its file name).
    ScriptRunner(FrameHost& host, std::string scriptName);

    // Runs every command in order; stops at the first that fails.
    RunResult run(const Script& script);
    // Runs one command. False and `reason` when it fails.
    bool execute(const Command& command, std::string& reason);
    // Commands that ran are told to `recorder` (null: none), so a recording of the
    // session holds them.
    void setRecorder(Recorder* recorder) { recorder_ = recorder; }

private:
    bool perform(const Command& command, std::string& reason);
    bool stepFrames(int count, std::string& reason);
    // A touch of finger `finger` at `point` (resolved now), then one frame.
    bool touch(eng::TouchPhase phase, const Point& point, std::string& reason, int finger = 0);
    bool resolve(const Point& point, eng::Vec2& out, std::string& reason) const;
    bool press(const Command& command, std::string& reason);
    bool until(const Command& command, std::string& reason);
    bool expect(const Command& command, std::string& reason) const;
    bool level(const Command& command, std::string& reason);
    bool scene(const Command& command, std::string& reason);
    bool host(const Command& command, std::string& reason);
    bool cheat(const Command& command, std::string& reason);
    bool dump(const Command& command, std::string& reason) const;

    FrameHost& host_;
    std::string name_;
    Recorder* recorder_ = nullptr;
};

} // namespace driver
