#pragma once
// The stored form of the progress record: "userdata.dat", one 820-byte little-endian
// block (isFresh, 3 bytes of padding, coins, last level, playable level, 100 best
// scores, 100 star counts, 4 booster flags).

#include "data/GameData.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace savefile {

constexpr std::size_t kRecordSize = 820;
inline constexpr const char* kFileName = "userdata.dat";
// A damaged profile is kept beside the good one under this suffix.
inline constexpr const char* kBadSuffix = ".bad";
// Saves go to this file first and are then renamed over the profile.
inline constexpr const char* kTempSuffix = ".tmp";

using Bytes = std::array<std::uint8_t, kRecordSize>;

Bytes encode(const strSaveData& record);

// What reading a stored profile found.
struct Decoded {
    strSaveData record;
    // True when the bytes were not a well-formed record (wrong size, values out of
    // range); `record` then holds what could be kept of them.
    bool repaired = false;
    // One line per problem, for the log.
    std::vector<std::string> problems;
};

// Reads a stored profile of any length. Fields the bytes hold completely are taken
// (and brought into range); fields past the end keep the fresh profile's values.
Decoded decode(const std::uint8_t* data, std::size_t size);

// Unreadable: a profile is there but cannot be opened; it must not be written over.
enum class LoadStatus { Missing, Ok, Repaired, Unreadable };
struct Loaded {
    LoadStatus status = LoadStatus::Missing;
    Decoded decoded;
};
// Reads the profile at `path`.
Loaded load(const std::string& path);

// Writes the record to `path` atomically: a temporary file in the same directory,
// flushed to disk, then renamed over `path`. On failure the previous file is left
// untouched and false is returned.
bool save(const std::string& path, const strSaveData& record);

namespace testing {
// Makes the next saves write at most `bytes` bytes before failing, as a full disk
// would; a negative value turns this off.
void failWritesAfter(long bytes);
} // namespace testing

} // namespace savefile
