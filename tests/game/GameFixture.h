/*
 * Gives game tests a fixture that resets the engine around each test, helpers that read and patch
 * binary files, and builders for level tables. Tests alter a LevelSetup and pass it to levelTable,
 * which turns it into the map a level loader takes.
 */
#pragma once
// A clean engine and game per test, with a temporary writable directory.

#include "support/TestSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace gametest {

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The pool is drained before the reset, here and in TearDown, so waiting objects are
        // released while the engine's shared state still stands.
        eng::AutoreleasePool::current().drain();
        eng::lifecycle::resetAll();
        eng::logcapture::clear();
        // Must follow resetAll, which drops the writable path. A test that calls resetAll itself
        // has to call useDataDir again.
        useDataDir();
    }
    // Points the engine's writable directory at the test's temporary directory.
    void useDataDir() { eng::FileUtils::getInstance()->setWritablePath(dir.str()); }
    void TearDown() override {
        eng::AutoreleasePool::current().drain();
        eng::lifecycle::resetAll();
    }

    std::string file(const std::string& name) const { return (dir.path() / name).string(); }

    testsupport::TempDir dir;
};

// A file that is missing or cannot be opened gives an empty vector, not an error.
inline std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline void putInt(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t v) {
    // Stored lowest byte first, whatever the machine's own order: 1000 (0x3E8) becomes E8 03 00
    // 00. The caller must make sure that at + 3 lies inside the vector, since the index is not
    // checked.
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(u >> (8 * i));
    }
}

inline std::int32_t getInt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) {
        u |= static_cast<std::uint32_t>(bytes[at + static_cast<std::size_t>(i)]) << (8 * i);
    }
    return static_cast<std::int32_t>(u);
}

// One level of a level table, as "maps.plist" holds it.
struct LevelSetup {
    int totalstep = 20;
    int maptype = 0;
    int timetype = 1;
    int totalpetcolor = 4;
    int neededscore = 1000;
    int totalneededpetcolor = 0;
    int petcolor[3] = {0, 0, 0};
    int neededcolor[3] = {0, 0, 0};
    int totalpet = 30;
    int traptype = 1;
    int trapcount = 2;
};

inline eng::ValueMap levelEntry(const LevelSetup& l) {
    eng::ValueMap m;
    m["totalstep"] = l.totalstep;
    m["maptype"] = l.maptype;
    m["timetype"] = l.timetype;
    m["totalpetcolor"] = l.totalpetcolor;
    m["totalpet"] = l.totalpet;
    // The same for every level: LevelSetup has no field for it.
    m["starscore"] = 5;
    m["neededscore"] = l.neededscore;
    m["totalneededpetcolor"] = l.totalneededpetcolor;
    for (int i = 0; i < 3; ++i) {
        m["petcolor" + std::to_string(i)] = l.petcolor[i];
        m["neededcolor" + std::to_string(i)] = l.neededcolor[i];
    }
    m["traptype"] = l.traptype;
    m["trapcount"] = l.trapcount;
    return m;
}

// A table of `size` levels, every one as `setup`.
inline eng::ValueMap levelTable(int size, const LevelSetup& setup = {}, int entries = -1) {
    eng::ValueMap table;
    table["size"] = size;
    // A separate entry count allows a table whose size does not match its content: size 5 with
    // entries 3 holds only map1 to map3.
    int n = entries < 0 ? size : entries;
    for (int i = 1; i <= n; ++i) {
        // Keys count from 1, so the level with index 10 is "map11".
        table["map" + std::to_string(i)] = levelEntry(setup);
    }
    return table;
}

} // namespace gametest
