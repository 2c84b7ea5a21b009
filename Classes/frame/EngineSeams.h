#pragma once
// Engine services the game reaches but which are still being written. Each function
// here becomes a one-line call of the engine service when it lands; until then it
// does the least that keeps the game running (see each note).

#include "engine/base/Value.h"

#include <string>

namespace seams {

// The engine's writable directory, ending in '/'. Until the file utilities land:
// the directory set with setWritablePath, else the working directory.
std::string writablePath();
void setWritablePath(const std::string& dir);

// A property-list file read into a map. Until the file utilities land: an empty map.
eng::ValueMap valueMapFromFile(const std::string& file);

// The key-value store. Until it lands: a map in memory.
bool storedBool(const std::string& key, bool fallback);
void storeBool(const std::string& key, bool value);

} // namespace seams
