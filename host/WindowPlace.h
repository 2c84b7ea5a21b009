#pragma once
// Where the desktop window was: its size and position when it was last closed,
// kept in "window.json" in the data folder ({"x", "y", "width", "height"}, window
// points, the size and position it had when not fullscreen). Written with the
// engine's atomic write; a missing file is a first run, a damaged one or one with
// values out of range is logged and ignored (the window opens centred at its
// default size), and is replaced at the next close.

#include <optional>
#include <string>

namespace host {

struct WindowPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

inline constexpr const char* kWindowPlaceFile = "window.json";

// The place saved in `folder`, or nothing.
std::optional<WindowPlace> loadWindowPlace(const std::string& folder);
// Saves `place` into `folder` (created when missing). False, with a log line, when
// it cannot.
bool saveWindowPlace(const std::string& folder, const WindowPlace& place);

} // namespace host
