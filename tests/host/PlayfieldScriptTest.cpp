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
    ASSERT_FALSE(state.is_discarded());
    EXPECT_EQ(state["game"]["counters"]["score"], 60);
    EXPECT_EQ(state["play"]["pets"].size(), 36u);
    std::ifstream shot(dir.str() + "/playfield-chain.png");
    EXPECT_TRUE(shot.good());
}

} // namespace
