// Scripts run in process against real engine nodes, real popups, real pets and the
// real level manager, a frame at a time.
#include "game/GameFixture.h"
#include "game/support/ScriptFrames.h"
#include "game/support/StageFixture.h"

#include "driver/GameState.h"
#include "driver/ScriptRunner.h"

#include "app/GameStateDump.h"
#include "data/LevelManager.h"
#include "flow/GameManager.h"
#include "flow/SceneTable.h"
#include "gameplay/Pet.h"
#include "popups/BasePopup.h"

#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using eng::Vec2;

// The director stepped by exactly 1/60 s, as the headless host does.
using Frames = gametest::ScriptFrames;

// Conditions in a script read sections of the game state dump, so the fixture registers those
// sections before a test runs a script. Each test gets a fresh fixture and with it a fresh frame
// counter.
class ScriptRunnerTest : public gametest::StageFixture {
protected:
    void SetUp() override {
        gametest::StageFixture::SetUp();
        registerGameStateDump();
        driver::registerStateSections();
    }

    // Parses the text and runs it with a new runner, while the frame stepper is shared, so a
    // second call in the same test goes on from the frames already run. The name given here is
    // what failure messages begin with, as in "test.script:2:".
    driver::RunResult run(const std::string& text) {
        // The check is an EXPECT because an ASSERT cannot be used in a function that returns a
        // value. The streamed text is evaluated only on failure, so the first problem is read only
        // when the script was not usable.
        driver::ParseResult parsed = driver::parseScript(text);
        EXPECT_TRUE(parsed.usable())
            << parsed.problems.front().line << ": " << parsed.problems.front().message;
        driver::ScriptRunner runner(frames, "test.script");
        return runner.run(parsed.value);
    }

    // Its count adds up over the run calls of one test: a run of 2 frames followed by one of 30
    // leaves it at 32.
    Frames frames;
};

// ---------------------------------------------------------------- press

// A button menu over the whole screen holding one 200 x 100 button, "play", tag 5,
// at (400, 400), and what the case does to it before the press.
struct PressCase {
    const char* name;
    // Goes after "press " in the script: a name, "#" with a tag, or a path with slashes.
    const char* selector;
    // A plain function pointer, so the lambdas in the table must not capture anything and get all
    // they touch as arguments.
    void (*arrange)(eng::Menu* menu, eng::MenuItem* button, BasePopup* popup);
    // How often the button's callback must run: 1 when the press gets through, 0 when something
    // blocks it.
    int activations;
};

class PressTest : public ScriptRunnerTest, public ::testing::WithParamInterface<PressCase> {};

// Builds the same menu and popup for every case, lets the case change them, and then presses
// through a one-line script. The callback count tells a press that got through from one that was
// blocked.
TEST_P(PressTest, ActivatesOnlyWhatAFingerWould) {
    const PressCase& c = GetParam();
    int activations = 0;
    // The callback holds a reference to the local counter, so the button must not be activated
    // after this test body ends.
    eng::MenuItem* button = eng::MenuItem::create([&](eng::Ref*) { ++activations; });
    button->setContentSize({200, 100});
    // With the anchor in its middle, the button covers x from 300 to 500 and y from 350 to 450.
    button->setAnchorPoint({0.5f, 0.5f});
    button->setPosition(400, 400);
    button->setName("play");
    button->setTag(5);
    eng::Menu* menu = eng::Menu::create(button);
    // Puts the menu's origin on the scene's, so the button's position is the same in both.
    menu->setPosition(0, 0);
    menu->setName("menu");
    scene->addChild(menu);
    BasePopup* popup = BasePopup::create();
    // The popup is in the scene in every case, above the menu by its order of 100. The cases that
    // never call Show prove that its mere presence does not block the button.
    scene->addChild(popup, 100);
    step();
    c.arrange(menu, button, popup);
    step(40); // a popup shown above has finished opening

    driver::RunResult r = run(std::string("press ") + c.selector + "\n");
    // A blocked press is still a successful script line: for a hidden or disabled button the run
    // is ok and only the count stays 0. The line fails when the selector matches no node.
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(activations, c.activations);
}

void leaveAsIs(eng::Menu*, eng::MenuItem*, BasePopup*) {}

// The first three rows reach the same button by name, by tag and by path. Its name is "play", so
// the last part of "menu/MenuItem" has to match on something other than the name. The other rows
// change one thing each, on the button, on its menu or on the popup.
INSTANTIATE_TEST_SUITE_P(
    Table, PressTest,
    ::testing::Values(
        PressCase{"VisibleButtonByName", "play", leaveAsIs, 1},
        PressCase{"VisibleButtonByTag", "#5", leaveAsIs, 1},
        PressCase{"VisibleButtonByPath", "menu/MenuItem", leaveAsIs, 1},
        PressCase{"HiddenButton", "play",
                  [](eng::Menu*, eng::MenuItem* b, BasePopup*) { b->setVisible(false); }, 0},
        PressCase{"ButtonInAHiddenMenu", "play",
                  [](eng::Menu* m, eng::MenuItem*, BasePopup*) { m->setVisible(false); }, 0},
        PressCase{"DisabledButton", "play",
                  [](eng::Menu*, eng::MenuItem* b, BasePopup*) { b->setEnabled(false); }, 0},
        PressCase{"ButtonOfADisabledMenu", "play",
                  [](eng::Menu* m, eng::MenuItem*, BasePopup*) { m->setEnabled(false); }, 0},
        PressCase{"ButtonUnderAnOpenPopupsCurtain", "play",
                  [](eng::Menu*, eng::MenuItem*, BasePopup* p) { p->Show(); }, 0},
        PressCase{"ButtonAfterThePopupClosed", "play",
                  [](eng::Menu*, eng::MenuItem*, BasePopup* p) {
                      // Show and Hide come in the same frame. The 40 frames stepped afterwards
                      // give the popup time to go away before the press, which must then get
                      // through.
                      p->Show();
                      p->Hide();
                  },
                  1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptRunnerTest, PressWithNothingMatchingFailsNamingTheSelector) {
    driver::RunResult r = run("frames 1\npress PopupWin/#3\nframes 5\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.line, 2);
    EXPECT_NE(r.message.find("test.script:2: press PopupWin/#3: no node matches"),
              std::string::npos)
        << r.message;
    EXPECT_EQ(frames.count, 1); // the run stopped at the failing line
}

// ---------------------------------------------------------------- touches and pets

class TouchLog : public ScriptRunnerTest {
protected:
    // Adds a listener that writes down every touch phase it gets. The callbacks hold this fixture,
    // so they may only run while it is alive.
    void SetUp() override {
        ScriptRunnerTest::SetUp();
        eng::TouchListener* l = eng::TouchListener::create();
        l->setSwallowTouches(true);
        l->onTouchBegan = [this](eng::Touch* t) {
            record("began", t);
            return true;
        };
        l->onTouchMoved = [this](eng::Touch* t) { record("moved", t); };
        l->onTouchEnded = [this](eng::Touch* t) { record("ended", t); };
        l->onTouchCancelled = [this](eng::Touch* t) { record("cancelled", t); };
        director->getTouchDispatcher()->addListener(l, -1);
    }
    // Turns one event into text such as "1 began 10 20". Coordinates are rounded to whole numbers,
    // so the tests can compare whole strings.
    void record(const char* phase, eng::Touch* t) {
        char line[96];
        // The frame being run: the frames run before it, plus one.
        std::snprintf(line, sizeof line, "%d %s %.0f %.0f", frames.count + 1, phase,
                      t->getLocation().x, t->getLocation().y);
        seen.emplace_back(line);
    }
    // Events in the order they were delivered, which lets a test compare the sequence and the
    // frame numbers at once.
    std::vector<std::string> seen;
};

// A tap takes two frames, 1 and 2. A drag through three points takes four, 3 to 6: it begins at
// the first point, moves to the other two, and ends at the last point in a frame of its own. The
// down and the cancel take one frame each, 7 and 8.
TEST_F(TouchLog, EachTouchIsDeliveredInTheFrameAfterItsLine) {
    driver::RunResult r = run("tap 10 20\n"
                              "drag 1 1 2 2 3 3\n"
                              "down 5 5\ncancel 6 6\n");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(seen, (std::vector<std::string>{"1 began 10 20", "2 ended 10 20", "3 began 1 1",
                                              "4 moved 2 2", "5 moved 3 3", "6 ended 3 3",
                                              "7 began 5 5", "8 cancelled 6 6"}));
}

// Pets are addressed by id, and the touch must land where the pet is now in the scene, not where
// it was created or where it lies inside its parent.
TEST_F(TouchLog, PetPointsAreThePetsCurrentCentre) {
    for (const char* file :
         {"PandaAnim.ExportJson", "PigAnim.ExportJson", "DogAnim.ExportJson",
          "SquirrelAnim.ExportJson", "PenguinAnim.ExportJson", "FrogAnim.ExportJson"}) {
        ASSERT_TRUE(eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(file));
    }
    // The parent is moved off the origin so that a pet's local position and its place in the scene
    // differ. Without this offset a missing conversion would go unnoticed.
    eng::Node* field = eng::Node::create();
    field->setPosition(100, 50);
    scene->addChild(field);
    std::vector<Pet*> pets;
    for (int i = 0; i < 3; ++i) {
        // The pets start at x 0, 200 and 400, and their ids follow the order of creation, from 1.
        pets.push_back(Pet::create(Vec2{200.f * i, 300.f}, TYPE_NORMAL));
        field->addChild(pets.back());
    }
    EXPECT_EQ(pets[0]->getId(), 1);
    EXPECT_EQ(pets[1]->getId(), 2);
    EXPECT_EQ(pets[2]->getId(), 3);
    pets[1]->setBody(nullptr); // held still, so its centre is known
    pets[1]->setPosition(500, 600);

    driver::RunResult r = run("tap pet 2\n");
    ASSERT_TRUE(r.ok) << r.message;
    // Pet 2 is at (500, 600) in a parent at (100, 50), which gives (600, 650). Its place of
    // creation, (200, 300), would have given (300, 350).
    EXPECT_EQ(seen, (std::vector<std::string>{"1 began 600 650", "2 ended 600 650"}));

    r = run("tap pet 9\n");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("no pet 9"), std::string::npos) << r.message;

    // Ids never repeat within a run, and start again after a reset.
    field->removeChild(pets[0]);
    EXPECT_EQ(Pet::create(Vec2{}, TYPE_NORMAL)->getId(), 4);
}

// Resets the engine in the middle of the test, so it does its own set-up and clean-up instead of
// using the fixture.
TEST(PetIds, StartAgainAfterAnEngineReset) {
    testsupport::TempDir dir;
    testsupport::resetEngine(dir.str());
    // The first id is taken as found and the second compared with it. Only after the second reset
    // must the number be exactly 1.
    const int first = Pet::create(Vec2{}, TYPE_BOMB)->getId();
    EXPECT_EQ(Pet::create(Vec2{}, TYPE_BOMB)->getId(), first + 1);
    // Nothing else holds these pets, so draining the pool deletes them before the engine they were
    // made in is reset.
    eng::AutoreleasePool::current().drain();
    testsupport::resetEngine(dir.str());
    EXPECT_EQ(Pet::create(Vec2{}, TYPE_BOMB)->getId(), 1);
    eng::AutoreleasePool::current().drain();
    eng::lifecycle::resetAll();
}

// ---------------------------------------------------------------- conditions

TEST_F(ScriptRunnerTest, UntilStepsUntilItHoldsAndExpectChecksNow) {
    // The wait ends on the first frame where the condition holds, frame 12, and 12 frames of 1/60
    // s make the 0.2 s that the last line expects.
    driver::RunResult r = run("until frame >= 12\nexpect frame == 12\nexpect time == 0.2\n");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(frames.count, 12);
    r = run("until frame >= 12\n"); // already holds: no frame
    EXPECT_EQ(frames.count, 12);
}

TEST_F(ScriptRunnerTest, AFailedConditionNamesItsLineAndTheValueFound) {
    driver::RunResult r = run("frames 2\n\n# wait\nexpect frame == 3\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.line, 4);
    EXPECT_EQ(r.message, "test.script:4: expect frame == 3: does not hold: frame is 2");

    r = run("until runningScene.class == \"GameplayScene\" 30\n");
    EXPECT_FALSE(r.ok);
    // The 2 frames are from the first run. The wait then uses its whole limit of 30 before it
    // gives up.
    EXPECT_EQ(frames.count, 2 + 30);
    EXPECT_NE(r.message.find("did not hold within 30 frames: runningScene.class is \"Scene\""),
              std::string::npos)
        << r.message;

    r = run("expect play.pets.size == 30\n");
    // A section that does not exist gets a message of its own, so a mistyped name is not taken for
    // a value that differs.
    EXPECT_NE(r.message.find("the dump has no section \"play\""), std::string::npos) << r.message;
}

// ---------------------------------------------------------------- levels and scenes

class LevelScene : public eng::Scene {
public:
    static LevelScene* create() { return eng::createAutoreleased<LevelScene>(); }
    // This is the text that runningScene.class gives in a condition, and it tells this scene from
    // the fixture's, which reports "Scene".
    std::string typeName() const override { return "LevelScene"; }
};

class LevelStart : public ScriptRunnerTest {
protected:
    // Loads a table of five levels built from the default set-up. Level indexes start at 0, so 4
    // is the last valid one.
    void SetUp() override {
        ScriptRunnerTest::SetUp();
        gametest::LevelSetup setup;
        LevelManager::getInstance()->loadMapsFrom(gametest::levelTable(5, setup));
    }
};

TEST_F(LevelStart, StartsTheLevelWithItsBoostersAndSwitchesToTheGameplayScene) {
    // Scene id 2 is the one a level switches to. The small stand-alone scene takes its place, so
    // the test needs no full gameplay scene.
    scenetable::setFactory(2, [] { return LevelScene::create(); });
    // In "level 3 1 2" the 3 is the level index, and 1 and 2 are the boosters to select. So
    // itemSelecteds is false at 0 and true at 1 and 2.
    driver::RunResult r = run("level 3 1 2\n"
                              "until runningScene.class == \"LevelScene\" 5\n"
                              "expect runningScene.id == 2\n"
                              "expect game.currMapId == 3\n"
                              "expect game.tempLevel == 3\n"
                              "expect game.progress.lastPlay == 3\n"
                              "expect game.itemSelecteds.0 == false\n"
                              "expect game.itemSelecteds.1 == true\n"
                              "expect game.itemSelecteds.2 == true\n"
                              "expect game.currItems.1 == 2\n"
                              "expect game.counters.step == 20\n");
    EXPECT_TRUE(r.ok) << r.message;
    // The switch is complete after a single frame, well inside the limit of 5 given to the wait.
    EXPECT_EQ(frames.count, 1);
}

TEST_F(LevelStart, FailsCleanlyWhenTheLevelOrItsSceneIsMissing) {
    scenetable::setFactory(2, {}); // a build without its gameplay scene
    driver::RunResult r = run("level 1\n");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("level 1: scene 2 could not be created"), std::string::npos)
        << r.message;
    // A level whose scene cannot be made must leave the running scene in place.
    EXPECT_EQ(director->getRunningScene(), scene);

    // Index 5 is the first one past the end of a table of five, so this checks the bound itself.
    r = run("level 5\n");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("no level index 5 (the level table holds 5 levels)"),
              std::string::npos)
        << r.message;
}

// Here the script names the scene id itself, with no level involved. The game manager's
// currentSceneId must follow the switch.
TEST_F(LevelStart, SceneSwitchesByIdThroughTheGameManager) {
    scenetable::setFactory(1, [] { return LevelScene::create(); });
    driver::RunResult r = run("scene 1\nframes 1\nexpect runningScene.class == \"LevelScene\"\n"
                              "expect game.currentSceneId == 1\n");
    EXPECT_TRUE(r.ok) << r.message;
    scenetable::setFactory(0, {}); // a screen that cannot be built
    r = run("scene 0\n");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("scene 0 could not be created"), std::string::npos);
}

// ---------------------------------------------------------------- cheats

struct CheatCase {
    // One script line without its line break; the test adds the break and the check.
    const char* script;
    const char* check; // a condition that holds afterwards
};

class CheatTest : public LevelStart, public ::testing::WithParamInterface<CheatCase> {};

// Runs the cheat and its check as one script, with no line in between that steps frames. The table
// row decides both, and the log is then searched for the cheat's own line.
TEST_P(CheatTest, SetsTheValueAndLogsOneLine) {
    LevelManager::getInstance()->playLevel(0);
    // Cleared after the level has started, so only what the script logs is counted.
    eng::logcapture::clear();
    driver::RunResult r = run(std::string(GetParam().script) + "\nexpect " + GetParam().check);
    EXPECT_TRUE(r.ok) << r.message;
    int cheatLines = 0;
    for (const std::string& line : eng::logcapture::lines()) {
        // Searching backwards from position 0 can only match at the start of the line, so text
        // that merely contains the prefix further on is not counted.
        cheatLines += line.rfind("[script] cheat", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(cheatLines, 1);
}

// The second row uses the largest 32-bit signed number, to show that it arrives without overflow
// or rounding. Power is checked by its number at 30 and by the full flag at 61. The last row
// relies on the default level, where meeting the goals means a score of 1000.
INSTANTIATE_TEST_SUITE_P(
    Table, CheatTest,
    ::testing::Values(CheatCase{"cheat coins 40", "game.progress.currCoin == 40"},
                      CheatCase{"cheat coins 2147483647", "game.progress.currCoin == 2147483647"},
                      CheatCase{"cheat moves 3", "game.counters.step == 3"},
                      CheatCase{"cheat time 9", "game.counters.playTime == 9"},
                      CheatCase{"cheat score 1234", "game.counters.score == 1234"},
                      CheatCase{"cheat power 30", "game.counters.power == 30"},
                      CheatCase{"cheat power 61", "game.counters.isPowerFull == true"},
                      CheatCase{"cheat goals", "game.counters.score == 1000"}));

// Replaces the fixture's table with one level that wants 12 pets of colour 3 and 7 of colour 5.
// The counters are indexed by goal, not by colour, so the script looks at petCount.0 and
// petCount.1.
TEST_F(LevelStart, CheatGoalsFillsEveryColourGoal) {
    gametest::LevelSetup setup;
    setup.maptype = 1;
    setup.totalneededpetcolor = 2;
    setup.petcolor[0] = 3;
    setup.neededcolor[0] = 12;
    setup.petcolor[1] = 5;
    setup.neededcolor[1] = 7;
    LevelManager* levels = LevelManager::getInstance();
    levels->loadMapsFrom(gametest::levelTable(1, setup));
    levels->playLevel(0);
    // Shows that the level is not already won, so the win at the end must come from the cheat.
    EXPECT_FALSE(levels->IsGameWin());
    driver::RunResult r = run("cheat goals\nexpect game.counters.petCount.0 == 12\n"
                              "expect game.counters.petCount.1 == 7\n");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(levels->IsGameWin());
}

TEST_F(LevelStart, CheatCoinsSavesTheProfileAsAddCoinDoes) {
    ASSERT_TRUE(run("cheat coins 77\n").ok);
    // The game starts again from what is on disk.
    LevelManager::getInstance()->loadDataUser();
    // The value was read back from storage by the load above, so 77 here proves that the cheat
    // saved it and did not just change it in memory.
    EXPECT_EQ(LevelManager::getInstance()->getSaveData().currCoin, 77);
}

// ---------------------------------------------------------------- host and dumps

TEST_F(ScriptRunnerTest, HostCallbacksReachTheGameAndAreLogged) {
    eng::logcapture::clear();
    // A call that nobody in the game listens for is still a success; the log line tells the two
    // outcomes apart.
    driver::RunResult r = run("host nativeRewarded\nhost nativeAdLoaded banner-1\n"
                              "host nativePurchaseItem pack1 false\n");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(eng::logcapture::contains("[script] host nativeRewarded delivered; nobody"));
    EXPECT_TRUE(eng::logcapture::contains("[script] host nativePurchaseItem delivered"));
}

TEST_F(ScriptRunnerTest, DumpWritesTheWholeStateNow) {
    const std::string path = (dataDir().path() / "mid.json").string();
    // Two more frames run after the dump, so the file must say frame 3. A state written at the end
    // of the run would say 5.
    driver::RunResult r = run("frames 3\ndump " + path + "\nframes 2\n");
    ASSERT_TRUE(r.ok) << r.message;
    std::ifstream in(path);
    // With exceptions turned off, broken text gives a discarded value, which the next line turns
    // into a test failure.
    nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(state.is_discarded());
    EXPECT_EQ(state["frame"], 3);
    EXPECT_EQ(state["scene"]["type"], "Scene");
    for (const char* section :
         {"time", "runningScene", "log", "notifications", "sounds", "analytics", "director"}) {
        EXPECT_TRUE(state.contains(section)) << section;
    }

    // A folder that cannot be: its parent is a file.
    r = run("dump " + path + "/y.json\n");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("could not write the state"), std::string::npos) << r.message;
}

} // namespace
