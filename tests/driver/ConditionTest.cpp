// Conditions over the state dump: paths, sizes, comparisons, and what a failed
// condition says.
#include "driver/Condition.h"
#include "driver/Script.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The shapes are chosen to be confusable: play has a real key named size (77) beside an array of 2
// pets, and labels is an object whose key "12" looks like an array index.
const nlohmann::json kState = nlohmann::json::parse(R"({
  "frame": 120,
  "time": 2.0,
  "game": {"progress": {"currCoin": 250, "star": [3, 1, 0]}, "isMusic": true,
           "tempLevel": null},
  "runningScene": {"class": "GameplayScene", "id": 2},
  "play": {"pets": [{"id": 4, "color": 2}, {"id": 9, "color": 5}], "size": 77},
  "hud": {"labels": {"12": "Level 3"}}
})");

// Supplies the dump one top-level section at a time. An empty optional means the section does not
// exist, which the popups row expects to become a failed condition with its own message.
std::optional<nlohmann::json> section(const std::string& name) {
    if (!kState.contains(name)) {
        return std::nullopt;
    }
    return kState[name];
}

// Borrows the script parser by prefixing "expect ", so each row is written exactly as in a script.
// A text that does not parse is recorded as a failure and gives a default condition, since
// commands[0] would not exist.
driver::Condition parse(const std::string& text) {
    driver::ParseResult r = driver::parseScript("expect " + text);
    EXPECT_TRUE(r.usable()) << text;
    return r.usable() ? r.value.commands[0].condition : driver::Condition{};
}

struct Case {
    const char* condition;
    bool holds;
    // Searched for inside the evaluation's detail, so a row can quote just a part, such as "is
    // 120" out of "frame is 120".
    const char* detail;
};

class ConditionHolds : public ::testing::TestWithParam<Case> {};

TEST_P(ConditionHolds, AsTheDumpSays) {
    const Case& c = GetParam();
    driver::Evaluation e = driver::evaluate(parse(c.condition), section);
    EXPECT_EQ(e.holds, c.holds) << c.condition << ": " << e.detail;
    EXPECT_NE(e.detail.find(c.detail), std::string::npos) << e.detail;
}

// Indices count from 0, so star.3 on a three-entry array must fail with an explanation. A value of
// another kind is simply unequal: id 2 against "2" fails == and passes !=.
INSTANTIATE_TEST_SUITE_P(
    Table, ConditionHolds,
    ::testing::Values(
        Case{"frame == 120", true, "frame is 120"}, Case{"frame != 120", false, "is 120"},
        Case{"frame < 121", true, ""}, Case{"frame <= 119", false, "frame is 120"},
        Case{"time > 1.5", true, ""}, Case{"time >= 2", true, ""},
        Case{"time == 2", true, ""}, // a whole number equals the same float
        Case{"game.progress.currCoin == 250", true, ""},
        Case{"game.progress.star.0 == 3", true, ""}, Case{"game.progress.star.size == 3", true, ""},
        Case{"game.progress.star.3 == 0", false, "has 3 entries, no index 3"},
        Case{"game.isMusic == true", true, ""}, Case{"game.isMusic != false", true, ""},
        Case{"game.isMusic > false", false, "cannot be ordered"},
        Case{"game.tempLevel == null", true, ""},
        Case{"runningScene.class == \"GameplayScene\"", true, ""},
        Case{"runningScene.class < \"Map\"", true, ""}, // byte order
        Case{"runningScene.class.size == 13", true, ""},
        Case{"runningScene.id == \"2\"", false, "runningScene.id is 2"}, // kinds differ
        Case{"runningScene.id != \"2\"", true, ""}, Case{"play.pets.size == 2", true, ""},
        Case{"play.pets.1.id == 9", true, ""},
        Case{"play.size == 77", true, ""}, // a key named size wins
        Case{"hud.labels.12 == \"Level 3\"", true, ""}, Case{"hud.labels.size == 1", true, ""},
        Case{"popups.win.shown == true", false, "the dump has no section \"popups\""},
        Case{"game.nothing.deeper == 1", false, "game (object) has no key \"nothing\""},
        Case{"frame.value == 1", false, "frame (number) has no key \"value\""}));

} // namespace
