#pragma once
// The stored form of the progress record: "userdata.dat", one 820-byte little-endian
// block (isFresh, the boosters bought and not yet taken into a level (one byte of
// slots, two of coins paid; zero in profiles of older versions, which skip them as
// padding), coins, last level, playable level, 100 best scores, 100 star counts,
// 4 booster flags).

#include "data/GameData.h"

#include "engine/base/Parsed.h"
#include "engine/services/SaveWriter.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace savefile {

constexpr std::size_t kRecordSize = 820;
inline constexpr const char* kFileName = "userdata.dat";

using Bytes = std::array<std::uint8_t, kRecordSize>;

Bytes encode(const strSaveData& record);

// What reading a stored profile found: the record, one line per repair, and how many
// bytes it was decoded from (fields past them are not known). Bytes that are not a
// well-formed record (wrong size, values out of range) are not clean(); `value` then
// holds what could be kept of them.
struct Decoded : eng::Parsed<strSaveData> {
    std::size_t size = 0;
};

// Reads a stored profile of any length. Fields the bytes hold completely are taken
// (and brought into range); fields past the end keep the fresh profile's values.
Decoded decode(const std::uint8_t* data, std::size_t size);

// Missing: no file. Ok: a whole, well-formed record. Repaired: a file that is not a
// well-formed record (wrong size, values out of range, not a regular file); `decoded`
// holds what could be kept of it. Unreadable: a profile is there but cannot be read
// (permissions, an I/O error, a folder); it must never be written over.
enum class LoadStatus { Missing, Ok, Repaired, Unreadable };
struct Loaded {
    LoadStatus status = LoadStatus::Missing;
    Decoded decoded;
};
// Reads the profile at `path`. Only a regular file is read (never a pipe or a
// device, which could block or never end), and at most one byte more than a record of it.
Loaded load(const std::string& path);

// Where a launch found the progress it plays with.
enum class Source {
    Profile,      // the profile itself (repaired when it was damaged)
    Temporary,    // a whole record a save left before it could be renamed into place
    KeptOriginal, // the newest damaged original kept beside the profile, repaired
                  // (completed by what a damaged profile cut short still held)
    Fresh,        // nothing: a fresh profile
};
struct Recovered {
    Source source = Source::Fresh;
    std::string file; // the file it came from (empty for Fresh)
    Decoded decoded;
};
// What to play with when the profile at `path` is not a whole record (`current` is
// what load() found): a whole temporary record first (the newest), then the damaged
// profile repaired, then the newest kept original repaired, then a fresh profile. A
// damaged profile cut short (shorter than a record) is completed from the newest kept
// original: the fields it holds whole are the newer, the rest come from the original,
// and of the two the better score, stars, level and boosters are kept.
Recovered recover(const std::string& path, const Loaded& current);

// Writes the record to `path` through the engine's atomic write. On failure the
// previous file is left untouched, one line is logged and false is returned.
bool save(const std::string& path, const strSaveData& record);
// The same through the save writer: while a frame runs the record is written in the
// background and `done` hears the answer when the frame is about to be shown; else
// it is written at once and `done` hears before this returns.
void saveFromFrame(const std::string& path, const strSaveData& record, eng::savewriter::Done done);

// The progress a player made in a session that could not read its profile, added to
// the profile that can be read again: the stored record, plus the coins gained (or
// spent) since `sessionStart`, the better of each score and star, the further playable
// level, every booster unlocked in either.
strSaveData merge(const strSaveData& stored, const strSaveData& sessionStart,
                  const strSaveData& session);

} // namespace savefile
