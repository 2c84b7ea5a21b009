/*
 * Turns the progress record into a fixed block of bytes and back, and finds something usable when
 * the stored block is damaged. Loading reads the file and decodes it field by field, noting every
 * repair, and the presence of notes decides between Ok and Repaired. When the result is not Ok,
 * recovery takes it and looks through leftover temporary files, the damaged profile and kept
 * originals, loading each candidate the same way. Saving encodes first and hands the bytes to an
 * atomic write, at once or through the save writer. Nothing here keeps state between calls.
 */
#include "data/SaveFile.h"

#include "engine/base/Log.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/FileUtils.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <utility>

namespace savefile {

namespace {

// Bytes 1 to 3 were padding, written as zero, and are still skipped by older
// readers: they keep the boosters bought in the pre-level popup and not yet taken
// into a level (byte 1: one bit per booster; bytes 2-3: the coins paid, 16 bits).
constexpr std::size_t kBoughtOffset = 1;
constexpr std::size_t kPaidOffset = 2;
// One bit per booster: four boosters give (1 << 4) - 1 = 15, so a larger stored byte has bits no
// booster owns.
constexpr int kBoughtMask = (1 << kBoosterCount) - 1;
constexpr int kPaidMax = 0xffff;
constexpr std::size_t kCoinOffset = 4;
constexpr std::size_t kLastPlayOffset = 8;
constexpr std::size_t kPlayableOffset = 12;
// The offsets follow from the array sizes: 100 scores of 4 bytes run from 16 to 416, 100 star
// counts from there to 816, and 4 booster bytes end the record at 820. Changing the level or
// booster count moves everything behind it and breaks stored profiles.
constexpr std::size_t kHighScoreOffset = 16;
constexpr std::size_t kStarOffset = 416;
constexpr std::size_t kItemOffset = 816;

// Writes the low byte first whatever the machine's own byte order: 300 becomes 2c 01 00 00. The
// caller must leave room for four bytes at `at`.
void putInt(Bytes& out, std::size_t at, int value) {
    auto u = static_cast<std::uint32_t>(value);
    out[at] = static_cast<std::uint8_t>(u & 0xff);
    out[at + 1] = static_cast<std::uint8_t>((u >> 8) & 0xff);
    out[at + 2] = static_cast<std::uint8_t>((u >> 16) & 0xff);
    out[at + 3] = static_cast<std::uint8_t>((u >> 24) & 0xff);
}

// Does no bounds check, so callers ask has() first. Each byte is widened to unsigned before the
// shift, because shifting a high byte by 24 as an int could overflow.
int getInt(const std::uint8_t* in, std::size_t at) {
    std::uint32_t u = static_cast<std::uint32_t>(in[at]) |
                      (static_cast<std::uint32_t>(in[at + 1]) << 8) |
                      (static_cast<std::uint32_t>(in[at + 2]) << 16) |
                      (static_cast<std::uint32_t>(in[at + 3]) << 24);
    return static_cast<int>(u);
}

// Reads the bytes of a stored record, tracking which fields are present and
// bringing each into its range.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size, Decoded& out)
        : data_(data), size_(size), out_(out) {}

    // True only when the whole field lies within the bytes; a field cut in the middle counts as
    // absent.
    bool has(std::size_t at, std::size_t width) const { return at + width <= size_; }

    // A negative `index` marks a single field and leaves out the brackets. The note is what later
    // makes load() report the record as Repaired.
    void flag(const char* field, int index, int value, int kept) {
        char line[160];
        if (index < 0) {
            std::snprintf(line, sizeof line, "%s %d out of range, using %d", field, value, kept);
        } else {
            std::snprintf(line, sizeof line, "%s[%d] %d out of range, using %d", field, index,
                          value, kept);
        }
        out_.note(line);
    }

    // Any nonzero byte reads as true, but one above 1 is noted as damage. An absent byte gives the
    // fallback without a note, since decode() has already noted the wrong size.
    bool readBool(std::size_t at, const char* field, int index, bool fallback) {
        if (!has(at, 1)) {
            return fallback;
        }
        std::uint8_t b = data_[at];
        if (b > 1) {
            flag(field, index, b, 1);
        }
        return b != 0;
    }

    // Values outside the range go to the nearest bound: with 0 to 3, a 7 becomes 3 and a -2
    // becomes 0. The fallback serves only for absent fields.
    int readRanged(std::size_t at, const char* field, int index, int lo, int hi, int fallback) {
        if (!has(at, 4)) {
            return fallback;
        }
        int v = getInt(data_, at);
        if (v < lo) {
            flag(field, index, v, lo);
            return lo;
        }
        if (v > hi) {
            flag(field, index, v, hi);
            return hi;
        }
        return v;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    Decoded& out_;
};

// As the upper bound for scores this can't be exceeded by an int, so only negative scores are
// repaired.
constexpr int kIntMax = 0x7fffffff;

// A profile cut short after `size` bytes, completed from a kept original.
strSaveData completeCutShort(const strSaveData& cut, std::size_t size, const strSaveData& kept) {
    // `size` tells fields really read from those decode() filled with fresh values, which must not
    // replace the kept ones. With 418 bytes, every score is held but star[0], ending at 420, is
    // not.
    auto holds = [size](std::size_t at, std::size_t width) { return at + width <= size; };
    strSaveData out = kept;
    if (holds(0, 1)) {
        out.isFresh = cut.isFresh && kept.isFresh;
    }
    if (holds(kCoinOffset, 4)) {
        out.currCoin = cut.currCoin; // the newer balance
    }
    if (holds(kPlayableOffset, 4)) {
        out.playableId = std::max(cut.playableId, kept.playableId);
    }
    if (holds(kLastPlayOffset, 4)) {
        out.lastPlay = cut.lastPlay;
    }
    // Clamped after both fields are settled, because a cut can fall between them: 12 bytes hold
    // the last level played but not the playable level, which then comes from the original.
    out.lastPlay = std::clamp(out.lastPlay, 0, out.playableId);
    for (int i = 0; i < kMaxLevels; ++i) {
        const auto at = static_cast<std::size_t>(i) * 4;
        if (holds(kHighScoreOffset + at, 4)) {
            out.highScore[i] = std::max(cut.highScore[i], kept.highScore[i]);
        }
        if (holds(kStarOffset + at, 4)) {
            out.star[i] = std::max(cut.star[i], kept.star[i]);
        }
    }
    for (int i = 0; i < kBoosterCount; ++i) {
        if (holds(kItemOffset + static_cast<std::size_t>(i), 1)) {
            out.itemState[i] = cut.itemState[i] || kept.itemState[i];
        }
    }
    return out;
}

} // namespace

Bytes encode(const strSaveData& record) {
    Bytes out{};
    out[0] = record.isFresh ? 1 : 0;
    // With no booster bought, bytes 1 to 3 stay zero and the price is dropped, as decode() rejects
    // a price without boosters. A price of 300 is stored as 2c 01; one above 65535 is stored as
    // 65535.
    if ((record.boostersBought & kBoughtMask) != 0) {
        const int paid = std::clamp(record.boostersPaid, 0, kPaidMax);
        out[kBoughtOffset] = static_cast<std::uint8_t>(record.boostersBought & kBoughtMask);
        out[kPaidOffset] = static_cast<std::uint8_t>(paid & 0xff);
        out[kPaidOffset + 1] = static_cast<std::uint8_t>((paid >> 8) & 0xff);
    }
    putInt(out, kCoinOffset, record.currCoin);
    putInt(out, kLastPlayOffset, record.lastPlay);
    putInt(out, kPlayableOffset, record.playableId);
    for (int i = 0; i < kMaxLevels; ++i) {
        putInt(out, kHighScoreOffset + 4 * static_cast<std::size_t>(i), record.highScore[i]);
        putInt(out, kStarOffset + 4 * static_cast<std::size_t>(i), record.star[i]);
    }
    for (int i = 0; i < kBoosterCount; ++i) {
        out[kItemOffset + static_cast<std::size_t>(i)] = record.itemState[i] ? 1 : 0;
    }
    return out;
}

Decoded decode(const std::uint8_t* data, std::size_t size) {
    Decoded d;
    const strSaveData fresh = strSaveData::fresh();
    d.value = fresh;
    d.size = size;
    // A wrong size is only noted, and decoding goes on with whatever fields fit. This note has to
    // come first, because load() rewrites the first entry for a file that is too long.
    if (size != kRecordSize) {
        char line[96];
        std::snprintf(line, sizeof line, "size %zu bytes instead of %zu", size, kRecordSize);
        d.note(line);
    }
    Reader r(data, size, d);
    strSaveData& s = d.value;
    s.isFresh = r.readBool(0, "isFresh", -1, fresh.isFresh);
    if (r.has(kBoughtOffset, 3)) {
        const int bought = data[kBoughtOffset];
        const int paid = data[kPaidOffset] | (data[kPaidOffset + 1] << 8);
        // Mask and price are accepted or refused together; a refused pair leaves both at the fresh
        // profile's values.
        if (bought > kBoughtMask) {
            r.flag("boostersBought", -1, bought, 0);
        } else if (bought == 0 && paid != 0) {
            r.flag("boostersPaid", -1, paid, 0);
        } else {
            s.boostersBought = bought;
            s.boostersPaid = paid;
        }
    }
    // A negative balance is never written by the game; the fresh balance replaces it.
    if (r.has(kCoinOffset, 4)) {
        int coins = getInt(data, kCoinOffset);
        if (coins < 0) {
            r.flag("coins", -1, coins, fresh.currCoin);
            coins = fresh.currCoin;
        }
        s.currCoin = coins;
    }
    // Scores and stars are read before the playable level, although they lie behind it in the
    // record, because rebuilding that level needs them.
    for (int i = 0; i < kMaxLevels; ++i) {
        auto at = static_cast<std::size_t>(i) * 4;
        s.highScore[i] = r.readRanged(kHighScoreOffset + at, "highScore", i, 0, kIntMax, 0);
        s.star[i] = r.readRanged(kStarOffset + at, "star", i, 0, 3, 0);
    }
    // An impossible playable level is rebuilt from what the record shows was played:
    // the level after the last one won, or the last one scored on.
    if (r.has(kPlayableOffset, 4)) {
        int playable = getInt(data, kPlayableOffset);
        if (playable < 0 || playable >= kMaxLevels) {
            int rebuilt = 0;
            // Stars on level index 4 point to 5, and a score without stars on index 7 points to 7,
            // so the larger, 7, is taken. Stars on the last index, 99, stay at 99.
            for (int i = 0; i < kMaxLevels; ++i) {
                if (s.star[i] > 0) {
                    rebuilt = std::max(rebuilt, std::min(i + 1, kMaxLevels - 1));
                } else if (s.highScore[i] > 0) {
                    rebuilt = std::max(rebuilt, i);
                }
            }
            r.flag("playableId", -1, playable, rebuilt);
            playable = rebuilt;
        }
        s.playableId = playable;
    }
    // The last level played is one the player could play.
    if (r.has(kLastPlayOffset, 4)) {
        int last = getInt(data, kLastPlayOffset);
        // Checked against the playable level as repaired above, so the order of these two blocks
        // matters: a last level of 12 with 7 playable becomes 7.
        if (last < 0 || last > s.playableId) {
            int kept = std::clamp(last, 0, s.playableId);
            r.flag("lastPlay", -1, last, kept);
            last = kept;
        }
        s.lastPlay = last;
    }
    for (int i = 0; i < kBoosterCount; ++i) {
        s.itemState[i] =
            r.readBool(kItemOffset + static_cast<std::size_t>(i), "itemState", i, false);
    }
    return d;
}

Loaded load(const std::string& path) {
    Loaded result;
    result.decoded.value = strSaveData::fresh();
    // One byte more than a record, so that a longer file is noticed.
    using Status = eng::FileUtils::ReadStatus;
    const eng::FileUtils::FileStart read = eng::FileUtils::readFileStart(path, kRecordSize + 1);
    switch (read.status) {
    case Status::Missing:
        result.status = LoadStatus::Missing;
        return result;
    case Status::NotRegular:
        // The decoded size stays 0 here, so recover() treats this like a profile cut short before
        // its first byte and prefers a kept original.
        result.status = LoadStatus::Repaired;
        result.decoded.note(read.error);
        return result;
    case Status::Folder:
    case Status::TooLarge:
    case Status::Failed:
        result.status = LoadStatus::Unreadable;
        result.decoded.problems.push_back(read.error);
        return result;
    case Status::Ok:
        break;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(read.bytes.data());
    result.decoded = decode(bytes, read.bytes.size());
    // decode() saw at most 821 bytes and named that size; the line is replaced by one with the
    // size the read reported for the file.
    if (read.bytes.size() > kRecordSize && !result.decoded.problems.empty()) {
        char line[96];
        std::snprintf(line, sizeof line, "size %llu bytes instead of %zu",
                      static_cast<unsigned long long>(read.size), kRecordSize);
        result.decoded.problems.front() = line;
    }
    result.status = result.decoded.clean() ? LoadStatus::Ok : LoadStatus::Repaired;
    return result;
}

Recovered recover(const std::string& path, const Loaded& current) {
    Recovered found;
    // A whole temporary record is a save that was cut off just before its rename.
    for (const std::string& temp : eng::atomicfile::leftovers(path)) {
        Loaded t = load(temp);
        // Only a whole, well-formed temporary counts. One that was itself cut off while being
        // written loads as Repaired and is passed over.
        if (t.status == LoadStatus::Ok) {
            found.source = Source::Temporary;
            found.file = temp;
            found.decoded = std::move(t.decoded);
            return found;
        }
    }
    const bool cutShort =
        current.status == LoadStatus::Repaired && current.decoded.size < kRecordSize;
    // A damaged profile of full length or more still holds every field, each brought into range,
    // so it is used before any kept original.
    if (current.status == LoadStatus::Repaired && !cutShort) {
        found.source = Source::Profile;
        found.file = path;
        found.decoded = current.decoded;
        return found;
    }
    for (const std::string& kept : eng::atomicfile::keptCopies(path)) {
        Loaded k = load(kept);
        // Kept originals may be damaged themselves, so a repaired one is accepted too. For a
        // missing or unreadable profile the original is used as it is, with nothing to complete it
        // from.
        if (k.status == LoadStatus::Ok || k.status == LoadStatus::Repaired) {
            found.source = Source::KeptOriginal;
            found.file = kept;
            found.decoded = std::move(k.decoded);
            if (cutShort) {
                found.decoded.value = completeCutShort(current.decoded.value, current.decoded.size,
                                                       found.decoded.value);
            }
            return found;
        }
    }
    // No original could be loaded, so the short profile is used alone, with fresh values for the
    // fields it lacks.
    if (cutShort) {
        found.source = Source::Profile;
        found.file = path;
        found.decoded = current.decoded;
        return found;
    }
    found.decoded.value = strSaveData::fresh();
    return found;
}

bool save(const std::string& path, const strSaveData& record) {
    const Bytes bytes = encode(record);
    return eng::atomicfile::write(path, bytes.data(), bytes.size());
}

void saveFromFrame(const std::string& path, const strSaveData& record, eng::savewriter::Done done) {
    // The record is encoded within this call, so changes made to it afterwards do not reach this
    // save.
    const Bytes bytes = encode(record);
    eng::savewriter::write(path, bytes.data(), bytes.size(), std::move(done));
}

strSaveData merge(const strSaveData& stored, const strSaveData& sessionStart,
                  const strSaveData& session) {
    strSaveData out = stored;
    // Only the session's change is carried over: 500 stored, 200 at the start and 260 now give
    // 560. The sum is made in long long so that it can't overflow before it is clamped.
    long long coins =
        static_cast<long long>(stored.currCoin) + session.currCoin - sessionStart.currCoin;
    out.currCoin = static_cast<int>(std::clamp<long long>(coins, 0, INT_MAX));
    out.isFresh = stored.isFresh && session.isFresh;
    out.playableId = std::max(stored.playableId, session.playableId);
    // Limited by the merged playable level, which may be further than the session's own.
    out.lastPlay = std::clamp(session.lastPlay, 0, out.playableId);
    for (int i = 0; i < kMaxLevels; ++i) {
        out.highScore[i] = std::max(stored.highScore[i], session.highScore[i]);
        out.star[i] = std::max(stored.star[i], session.star[i]);
    }
    for (int i = 0; i < kBoosterCount; ++i) {
        out.itemState[i] = stored.itemState[i] || session.itemState[i];
    }
    // Boosters the stored profile had bought and never taken into a level are paid
    // back now; those of this session stay on credit as they are.
    out.currCoin = static_cast<int>(std::clamp<long long>(
        static_cast<long long>(out.currCoin) + stored.boostersPaid, 0, INT_MAX));
    // Both fields come from the session, replacing the stored purchase just paid back; left in
    // place, it could be paid back a second time.
    out.boostersBought = session.boostersBought;
    out.boostersPaid = session.boostersPaid;
    return out;
}

} // namespace savefile
