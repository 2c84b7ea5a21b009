// carrowdeen --autoplay end to end: the bot wins the first levels through the
// finger's path, reports each level as a JSON line, and plays the same game for the
// same seed (CTest sets CARROWDEEN_BIN).
#include "support/TestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using testsupport::TempDir;

// The bot's report lines for `args`, run headless in a folder of its own.
std::vector<nlohmann::json> autoplay(const std::string& args, std::string& output) {
    const char* bin = std::getenv("CARROWDEEN_BIN");
    // ADD_FAILURE marks the test as failed without leaving the function, so an unset variable ends
    // in an empty list and the callers stop at their size check.
    if (!bin) {
        ADD_FAILURE() << "CARROWDEEN_BIN is not set";
        return {};
    }
    // The data folder and the report are given as relative names, so the cd puts both in this
    // folder. Two calls share no profile or report, which the same-seed comparisons rely on.
    TempDir dir;
    const int code = testsupport::runCommand(
        "cd '" + dir.str() + "' && '" + bin + "' --headless --data-dir data --resources '" +
            testsupport::resourcesPath() + "' --autoplay --autoplay-out report.jsonl " + args,
        output);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns one.
    // The report is still read after a bad exit code.
    EXPECT_EQ(code, 0) << output;
    std::vector<nlohmann::json> lines;
    std::ifstream in(dir.str() + "/report.jsonl");
    for (std::string line; std::getline(in, line);) {
        // Parsing without exceptions keeps a malformed line in the list as a discarded value, so
        // it still counts towards the size.
        lines.push_back(nlohmann::json::parse(line, nullptr, false));
    }
    return lines;
}

TEST(Autoplay, WinsTheFirstLevelsWithRealChainsAndReportsEachLevel) {
    std::string output;
    std::vector<nlohmann::json> levels = autoplay("--level 0 --autoplay-levels 3", output);
    ASSERT_EQ(levels.size(), 3u) << output;
    for (int i = 0; i < 3; ++i) {
        const nlohmann::json& r = levels[static_cast<std::size_t>(i)];
        EXPECT_EQ(r["level"], i);
        EXPECT_EQ(r["end"], "won") << r.dump();
        EXPECT_GE(r["stars"].get<int>(), 1);
        EXPECT_GT(r["score"].get<int>(), 0);
        // With no chains the loop below would pass without checking anything.
        ASSERT_FALSE(r["chains"].empty());
        for (const nlohmann::json& length : r["chains"]) {
            EXPECT_GE(length.get<int>(), 3); // only chains the game destroys count
        }
    }
}

TEST(Autoplay, FromTheMenuItGoesThroughTheMapAndTheBoosterPopupToTheNextLevel) {
    std::string output;
    // No --level here, so the bot has to find its own way in from the opening screen.
    std::vector<nlohmann::json> levels = autoplay("--autoplay-levels 2", output);
    ASSERT_EQ(levels.size(), 2u) << output;
    EXPECT_EQ(levels[0]["level"], 0);
    EXPECT_EQ(levels[0]["end"], "won") << levels[0].dump();
    EXPECT_EQ(levels[1]["level"], 1); // reached by the win popup's next and the map
    EXPECT_EQ(levels[1]["end"], "won") << levels[1].dump();
}

TEST(Autoplay, TheSameSeedPlaysTheSameGameAndAnotherSeedAnother) {
    std::string output;
    std::vector<nlohmann::json> a = autoplay("--level 4 --seed 7", output);
    std::vector<nlohmann::json> b = autoplay("--level 4 --seed 7", output);
    std::vector<nlohmann::json> c = autoplay("--level 4 --seed 8", output);
    ASSERT_EQ(a.size(), 1u) << output;
    ASSERT_EQ(c.size(), 1u) << output;
    // Whole reports are compared, so a field that differs between equal runs, such as a wall-clock
    // time, would break this. It also covers the size of b.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a[0]["seed"], 7);
    // Compares the chains alone, since the seed field would make the whole reports differ anyway.
    EXPECT_NE(a[0]["chains"], c[0]["chains"]);
}

// The mean is weighted by chain, not by level: chains 3 and 5 in one level and 4 in another give
// 12 / 3 = 4. No chains at all give 0.
double meanChain(const std::vector<nlohmann::json>& levels) {
    double sum = 0;
    int n = 0;
    for (const nlohmann::json& r : levels) {
        for (const nlohmann::json& length : r["chains"]) {
            sum += length.get<int>();
            ++n;
        }
    }
    return n > 0 ? sum / n : 0.0;
}

TEST(Autoplay, TheExpertPlansLongerChainsThanTheNoviceWhoLetsGoAfterFourPets) {
    std::string output;
    std::vector<nlohmann::json> novice =
        autoplay("--level 0 --autoplay-levels 3 --seed 5 --autoplay-skill novice", output);
    std::vector<nlohmann::json> expert =
        autoplay("--level 0 --autoplay-levels 3 --seed 5 --autoplay-skill expert", output);
    ASSERT_EQ(novice.size(), 3u) << output;
    ASSERT_EQ(expert.size(), 3u) << output;
    for (const nlohmann::json& r : novice) {
        EXPECT_EQ(r["skill"], "novice");
        for (const nlohmann::json& length : r["chains"]) {
            EXPECT_GE(length.get<int>(), 3);
            EXPECT_LE(length.get<int>(), 4) << r.dump();
        }
    }
    for (const nlohmann::json& r : expert) {
        EXPECT_EQ(r["skill"], "expert");
        EXPECT_EQ(r["end"], "won") << r.dump();
    }
    // Levels and seed are the same for both, so the skill makes the difference. The margin is a
    // full pet: a novice mean of 3.5 needs an expert mean above 4.5.
    EXPECT_GT(meanChain(expert), meanChain(novice) + 1.0);
}

TEST(Autoplay, EverySkillPlaysTheSameGameForTheSameSeed) {
    for (const char* skill : {"novice", "casual", "expert"}) {
        SCOPED_TRACE(skill);
        std::string output;
        const std::string args = std::string("--level 9 --seed 4 --autoplay-skill ") + skill;
        std::vector<nlohmann::json> a = autoplay(args, output);
        std::vector<nlohmann::json> b = autoplay(args, output);
        ASSERT_EQ(a.size(), 1u) << output;
        EXPECT_EQ(a, b);
    }
}

TEST(Autoplay, RefusesAnUnknownSkill) {
    std::string output;
    const char* bin = std::getenv("CARROWDEEN_BIN");
    ASSERT_NE(bin, nullptr);
    // Started directly, because autoplay() expects exit code 0 and a report.
    EXPECT_EQ(testsupport::runCommand(std::string("'") + bin +
                                          "' --headless --level 0 --autoplay --autoplay-skill pro",
                                      output),
              2);
    EXPECT_NE(output.find("--autoplay-skill"), std::string::npos) << output;
}

TEST(Autoplay, RunsHeadlessOnly) {
    std::string output;
    const char* bin = std::getenv("CARROWDEEN_BIN");
    ASSERT_NE(bin, nullptr);
    EXPECT_EQ(testsupport::runCommand(std::string("'") + bin + "' --autoplay --level 0", output),
              2);
    // The unknown skill also exits with 2, so the message is what tells this refusal apart.
    EXPECT_NE(output.find("--autoplay runs headless only"), std::string::npos) << output;
}

} // namespace
