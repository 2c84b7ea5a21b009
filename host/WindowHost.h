#pragma once
// The desktop window host, and the display flags it shares with the headless run.
//
// The window: resizable (default 768 × 1024 pixels), the director's frame follows
// its size; the left mouse button is a finger (button down / motion / up become
// touch began / moved / ended, mapped through the game's view, bars and all);
// frames run in real time (each advances the game by the time that passed, see
// engine/core/FrameClock.h; a --script's frames advance exactly one animation
// interval each, as headless), paced by vsync where the driver offers it, else at
// most one per animation interval. --frames N (N > 0) closes it after N frames.
//
// Keys: Escape and the mouse's back button are the Back key (HostOptions::appBack);
// F11 toggles fullscreen (the game's frame stays letterboxed). Losing the focus or
// being minimised sends the game to the background, the focus back (or restoring)
// brings it back. Closing the window, or the game asking to quit, sends the game to
// the background and ends the run cleanly. The window opens where it was last
// closed (WindowPlace.h; --window sets the size), with the game's title and the dog
// pet as its icon; the state dump has a "window" section.
//
// --screenshot FILE saves the run's last frame as PNG, in a window or headless
// (headless then draws with the offscreen SDL renderer instead of the null one).

#include "host/HostOptions.h"

#include <CLI/CLI.hpp>

#include <string>

namespace host {

// Adds --window WxH, --screenshot FILE and --verbose, stored in `options`.
void addDisplayOptions(CLI::App& app, HostOptions& options);

// A check for a flag naming a folder or file: an empty value is refused.
CLI::Validator nonEmptyPath();

// Checks the paths of a run before anything starts: the resources folder must hold
// the game's assets (hd/maps.plist and anims/), and the folders that --state-out,
// --screenshot and --record write into must exist (nothing is created for them). On a problem
// prints one line naming the flag, prefixed by `program`, and returns false.
bool checkRunPaths(const HostOptions& options, const char* program);

// Parses "WxH" (each 16 to 8192 pixels). False for anything else.
bool parseWindowSize(const std::string& text, eng::Size& out);

} // namespace host
