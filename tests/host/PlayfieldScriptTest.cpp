// The first level played through the script driver by the real executable: the
// pets drop, settle, and a chain of three is drawn, released and scored
// (samples/scripts/playfield.script holds the checks).
#include "support/TestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Plays samples/scripts/NAME.script headless in `dir` and reads the dump it wrote.
nlohmann::json playAndRead(const testsupport::TempDir& dir, const std::string& name,
                           const std::string& dumpFile) {
    const char* bin = std::getenv("CARROWDEEN_BIN");
    EXPECT_NE(bin, nullptr) << "CARROWDEEN_BIN is not set";
    // EXPECT_NE only records the failure, and ASSERT_NE cannot be used in a function that returns
    // a value, so this check keeps the null pointer out of the string concatenation below. The
    // null JSON it returns is not an object, which stops the caller at its own ASSERT_TRUE.
    if (bin == nullptr) {
        return nullptr;
    }
    const std::string script =
        std::string(CARROWDEEN_TEST_DATA) + "/../../samples/scripts/" + name + ".script";
    std::string output;
    // Each script gets its own data folder, such as data-bonus_tapped, so two runs in one `dir`
    // share no saved progress and can be compared.
    const int code =
        testsupport::runCommand("cd '" + dir.str() + "' && '" + bin + "' --headless --script '" +
                                    script + "' --data-dir '" + dir.str() + "/data-" + name +
                                    "' --resources '" + testsupport::resourcesPath() + "'",
                                output);
    EXPECT_EQ(code, 0) << output;
    std::ifstream in(dir.str() + "/" + dumpFile);
    // With exceptions turned off, a missing or malformed dump parses to a discarded value, which
    // also fails the caller's is_object check instead of throwing.
    return nlohmann::json::parse(in, nullptr, false);
}

// The state without what counts frames (or the touches a tap adds).
void dropFrameCounts(nlohmann::json& j) {
    if (j.is_object()) {
        // Erasing a key that an object lacks does nothing, so one list serves every level of the
        // state.
        for (const char* key : {"frame", "frames", "time", "totalFrames", "touchesDelivered"}) {
            j.erase(key);
        }
    }
    // Objects and arrays are both walked, so counts nested inside array elements go too; plain
    // values end the recursion.
    if (j.is_structured()) {
        for (auto& v : j) {
            dropFrameCounts(v);
        }
    }
}

TEST(PlayfieldScript, ATapInTheWinBonusEndsItSoonerWithTheSameOutcome) {
    testsupport::TempDir dir;
    nlohmann::json untapped = playAndRead(dir, "bonus_untapped", "bonus-untapped.json");
    nlohmann::json tapped = playAndRead(dir, "bonus_tapped", "bonus-tapped.json");
    ASSERT_TRUE(untapped.is_object());
    ASSERT_TRUE(tapped.is_object());
    // The frame and touch counts have to be read before dropFrameCounts erases them. If the
    // untapped run ended at frame 1500 and the tapped one at 800, 700 frames were saved.
    const int saved = untapped["frame"].get<int>() - tapped["frame"].get<int>();
    EXPECT_GT(saved, 600) << "the tap should save well over ten seconds of the bonus";
    EXPECT_EQ(tapped["director"]["touchesDelivered"].get<int>(),
              untapped["director"]["touchesDelivered"].get<int>() + 2); // the tap's down and up
    dropFrameCounts(untapped);
    dropFrameCounts(tapped);
    // The narrower parts are compared before the whole state, so a mismatch points to the part
    // that differs.
    EXPECT_EQ(untapped["game"]["counters"], tapped["game"]["counters"]);
    EXPECT_EQ(untapped["play"], tapped["play"]);
    EXPECT_EQ(untapped["popups"], tapped["popups"]);
    EXPECT_EQ(untapped, tapped) << "apart from the frame counts, the two states are the same";
}

TEST(PlayfieldScript, TheFirstLevelPlaysAChainOfThree) {
    const char* bin = std::getenv("CARROWDEEN_BIN");
    ASSERT_NE(bin, nullptr) << "CARROWDEEN_BIN is not set";
    testsupport::TempDir dir;
    const std::string script =
        std::string(CARROWDEEN_TEST_DATA) + "/../../samples/scripts/playfield.script";
    std::string output;
    const int code =
        testsupport::runCommand("cd '" + dir.str() + "' && '" + bin + "' --headless --script '" +
                                    script + "' --data-dir '" + dir.str() + "/data' --resources '" +
                                    testsupport::resourcesPath() + "'",
                                output);
    ASSERT_EQ(code, 0) << output;
    std::ifstream in(dir.str() + "/playfield-state.json");
    nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
    // Indexing a discarded value throws, so this has to pass before the lookups below.
    ASSERT_FALSE(state.is_discarded());
    EXPECT_EQ(state["game"]["counters"]["score"], 60);
    EXPECT_EQ(state["play"]["pets"].size(), 36u);
    std::ifstream shot(dir.str() + "/playfield-chain.png");
    // This shows only that the screenshot exists and opens; its pixels are not examined.
    EXPECT_TRUE(shot.good());
}

} // namespace
