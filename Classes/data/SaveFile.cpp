#include "data/SaveFile.h"

#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace savefile {

namespace {

constexpr std::size_t kCoinOffset = 4;
constexpr std::size_t kLastPlayOffset = 8;
constexpr std::size_t kPlayableOffset = 12;
constexpr std::size_t kHighScoreOffset = 16;
constexpr std::size_t kStarOffset = 416;
constexpr std::size_t kItemOffset = 816;

long gWriteLimit = -1;
bool gWriteLimitResetRegistered = false;

void putInt(Bytes& out, std::size_t at, int value) {
    auto u = static_cast<std::uint32_t>(value);
    out[at] = static_cast<std::uint8_t>(u & 0xff);
    out[at + 1] = static_cast<std::uint8_t>((u >> 8) & 0xff);
    out[at + 2] = static_cast<std::uint8_t>((u >> 16) & 0xff);
    out[at + 3] = static_cast<std::uint8_t>((u >> 24) & 0xff);
}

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

    bool has(std::size_t at, std::size_t width) const { return at + width <= size_; }

    void flag(const char* field, int index, int value, int kept) {
        char line[160];
        if (index < 0) {
            std::snprintf(line, sizeof line, "%s %d out of range, using %d", field, value, kept);
        } else {
            std::snprintf(line, sizeof line, "%s[%d] %d out of range, using %d", field, index,
                          value, kept);
        }
        out_.problems.emplace_back(line);
        out_.repaired = true;
    }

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

constexpr int kIntMax = 0x7fffffff;

} // namespace

Bytes encode(const strSaveData& record) {
    Bytes out{};
    out[0] = record.isFresh ? 1 : 0;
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
    d.record = fresh;
    if (size != kRecordSize) {
        char line[96];
        std::snprintf(line, sizeof line, "size %zu bytes instead of %zu", size, kRecordSize);
        d.problems.emplace_back(line);
        d.repaired = true;
    }
    Reader r(data, size, d);
    strSaveData& s = d.record;
    s.isFresh = r.readBool(0, "isFresh", -1, fresh.isFresh);
    // A negative balance is never written by the game; the fresh balance replaces it.
    if (r.has(kCoinOffset, 4)) {
        int coins = getInt(data, kCoinOffset);
        if (coins < 0) {
            r.flag("coins", -1, coins, fresh.currCoin);
            coins = fresh.currCoin;
        }
        s.currCoin = coins;
    }
    s.lastPlay = r.readRanged(kLastPlayOffset, "lastPlay", -1, 0, kMaxLevels - 1, 0);
    s.playableId = r.readRanged(kPlayableOffset, "playableId", -1, 0, kMaxLevels - 1, 0);
    for (int i = 0; i < kMaxLevels; ++i) {
        auto at = static_cast<std::size_t>(i) * 4;
        s.highScore[i] = r.readRanged(kHighScoreOffset + at, "highScore", i, 0, kIntMax, 0);
        s.star[i] = r.readRanged(kStarOffset + at, "star", i, 0, 3, 0);
    }
    for (int i = 0; i < kBoosterCount; ++i) {
        s.itemState[i] =
            r.readBool(kItemOffset + static_cast<std::size_t>(i), "itemState", i, false);
    }
    return d;
}

Loaded load(const std::string& path) {
    Loaded result;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        const int error = errno;
        result.decoded.record = strSaveData::fresh();
        if (error == ENOENT || error == ENOTDIR) { // nothing there
            result.status = LoadStatus::Missing;
        } else {
            result.status = LoadStatus::Unreadable;
            result.decoded.problems.emplace_back(std::strerror(error));
        }
        return result;
    }
    // Read one byte more than a record, so that a longer file is noticed.
    std::uint8_t bytes[kRecordSize + 1];
    std::size_t size = 0;
    std::size_t n = 0;
    while (size < sizeof bytes && (n = std::fread(bytes + size, 1, sizeof bytes - size, f)) > 0) {
        size += n;
    }
    bool readError = std::ferror(f) != 0;
    long total = static_cast<long>(size);
    if (size > kRecordSize && std::fseek(f, 0, SEEK_END) == 0) {
        total = std::ftell(f);
    }
    std::fclose(f);
    result.decoded = decode(bytes, size);
    if (size > kRecordSize && !result.decoded.problems.empty()) {
        char line[96];
        std::snprintf(line, sizeof line, "size %ld bytes instead of %zu", total, kRecordSize);
        result.decoded.problems.front() = line;
    }
    if (readError) {
        result.decoded.problems.emplace_back("read error");
        result.decoded.repaired = true;
    }
    result.status = result.decoded.repaired ? LoadStatus::Repaired : LoadStatus::Ok;
    return result;
}

bool save(const std::string& path, const strSaveData& record) {
    const Bytes bytes = encode(record);
    const std::string temp = path + kTempSuffix;
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (f == nullptr) {
        eng::logf("data", "cannot write %s: %s", temp.c_str(), std::strerror(errno));
        return false;
    }
    std::size_t toWrite = bytes.size();
    bool limited = false;
    if (gWriteLimit >= 0 && static_cast<std::size_t>(gWriteLimit) < toWrite) {
        toWrite = static_cast<std::size_t>(gWriteLimit);
        limited = true;
    }
    bool ok = std::fwrite(bytes.data(), 1, toWrite, f) == toWrite && !limited;
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(::fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        eng::logf("data", "saving the profile failed; %s is unchanged", path.c_str());
        std::remove(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        eng::logf("data", "cannot replace %s: %s", path.c_str(), std::strerror(errno));
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

namespace testing {
void failWritesAfter(long bytes) {
    gWriteLimit = bytes;
    if (!gWriteLimitResetRegistered) {
        gWriteLimitResetRegistered = true;
        eng::lifecycle::onReset([] {
            gWriteLimit = -1;
            gWriteLimitResetRegistered = false;
        });
    }
}
} // namespace testing

} // namespace savefile
