// The main menu: its music by the screen the player comes from, the two switches,
// the play button's bounce and the start of the last level played.
#include "game/screens/ScreenFixture.h"

#include "flow/SceneTable.h"

#include "engine/services/UserDefault.h"
#include "engine/sprite/Sprite.h"

#include <functional>

namespace {

using eng::AudioCall;
using eng::Vec2;

// Plays the main menu with taps and counted frames, then checks its layout, sounds, stored
// switches, tracked events and scene changes. A test first sets the switches or saved progress,
// then calls show(0), because the menu reads them as it arrives. press() taps a button and step()
// lets frames pass; the outcome is read back from the game's managers and from the recorded calls.
// The audio log keeps growing, so a test notes its size before an action and hands that index to
// audioSince() to see only what followed.
class MenuSceneTest : public gametest::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // A level in play is another screen's work; any scene stands in for it here.
        scenetable::setFactory(2, [] { return eng::Scene::create(); });
    }
    MenuLayer* layer() const {
        MenuScene* s = menuScene();
        return s == nullptr ? nullptr : s->getMenuLayer();
    }
    // Needs the menu on screen, as layer() is null otherwise. Gives null when the tag is missing
    // or its node is no MenuItem, so callers can assert on it.
    eng::MenuItem* button(int tag) const {
        return dynamic_cast<eng::MenuItem*>(layer()->getMenu()->getChildByTag(tag));
    }
    // Taps where the layout formula puts the button, not where the node says it is, so a misplaced
    // button also fails the tests that press it.
    void press(int tag) { tap(MenuLayer::buttonPosition(tag, director->getWinSize())); }

    // The audio calls from `from` on, as "stop", "play FILE", "pause", "resume".
    static std::vector<std::string> audioSince(std::size_t from) {
        std::vector<std::string> out;
        const auto& calls = eng::AudioEngine::recordedCalls();
        for (std::size_t i = from; i < calls.size(); ++i) {
            const AudioCall& c = calls[i];
            if (c.kind == AudioCall::Kind::Play) {
                // A looping Play is background music and a one-shot is an effect; the prefix lets
                // a test tell them apart or filter one kind out.
                out.push_back((c.loop ? "play " : "effect ") + std::string(c.path));
            } else {
                out.push_back(eng::audioCallName(c.kind));
            }
        }
        return out;
    }
};

// One row of the music table. An empty `expected` means that no audio call other than an effect
// may happen while the menu arrives.
struct MusicCase {
    const char* name;
    int comingFrom;      // 3: start-up, 1: the map, 2: a level
    const char* playing; // the track playing before, or null
    bool musicOn;
    std::vector<std::string> expected;
};

TEST_F(MenuSceneTest, MusicFollowsTheScreenThePlayerComesFrom) {
    const std::string menu = "play sounds/bg_happy_jungle.mp3";
    const std::vector<MusicCase> cases = {
        {"at start-up the menu's track starts", 3, nullptr, true, {"stopAll", menu}},
        {"from a level the track starts again",
         2,
         "sounds/bg_heads_or_tails.mp3",
         true,
         {"stopAll", "stopAll", menu}},
        {"from a level the menu's own track also restarts",
         2,
         "sounds/bg_happy_jungle.mp3",
         true,
         {"stopAll", "stopAll", menu}},
        {"from the map with the track playing it runs on",
         1,
         "sounds/bg_happy_jungle.mp3",
         true,
         {}},
        {"from the map without a track nothing starts", 1, nullptr, true, {}},
        {"with music off nothing plays", 3, nullptr, false, {}},
        {"with music off nothing plays after a level either", 2, nullptr, false, {}},
    };
    for (const MusicCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once, so tearing down first keeps the pairs
        // balanced; the framework's own TearDown then ends the last case.
        TearDown(); // a fresh game for every case
        SetUp();
        // Set before any scene is shown, so the screen the player comes from and the menu both see
        // the same switch.
        levels()->setIsMusic(c.musicOn);
        if (c.comingFrom != 3) {
            show(c.comingFrom);
        }
        // Silences whatever the previous screen started, so that only `playing` decides what is
        // heard when the menu opens. These calls come before `before` is taken and are not
        // counted.
        game()->stopSound();
        if (c.playing != nullptr) {
            game()->playBackground(c.playing);
        }
        const std::size_t before = eng::AudioEngine::recordedCalls().size();
        show(0);
        ASSERT_NE(menuScene(), nullptr);
        std::vector<std::string> calls = audioSince(before);
        std::erase_if(calls, [](const std::string& s) { return s.starts_with("effect "); });
        EXPECT_EQ(calls, c.expected);
    }
}

TEST_F(MenuSceneTest, ButtonsStandWhereTheMenuPutsThemOnEveryWindow) {
    for (eng::Size frameSize : {eng::Size{768, 1024}, eng::Size{768, 1366}, eng::Size{768, 900}}) {
        SCOPED_TRACE(frameSize.height);
        // The frame size must change before show(0), so that the menu is laid out for it; width()
        // and height() are read afterwards for the same reason.
        director->setFrameSize(frameSize);
        show(0);
        const float w = width();
        const float h = height();
        const std::vector<std::pair<int, Vec2>> expected = {
            {MenuLayer::kTagPlay, {w / 2, h / 2}},     {MenuLayer::kTagEffects, {w - 100, 500}},
            {MenuLayer::kTagMusic, {w - 300, 500}},    {MenuLayer::kTagRate, {w - 500, 500}},
            {MenuLayer::kTagFacebook, {w - 700, 500}},
        };
        for (const auto& [tag, at] : expected) {
            ASSERT_NE(button(tag), nullptr) << tag;
            EXPECT_EQ(button(tag)->getPosition(), at) << tag;
        }
        EXPECT_FLOAT_EQ(button(MenuLayer::kTagFacebook)->getScale(), 0.68f);
        EXPECT_EQ(layer()->getMenu()->getPosition(), (Vec2{0, 0}));
        // The background stands on the bottom edge and fills the height.
        auto* background = dynamic_cast<eng::Sprite*>(layer()->getChildren().front());
        // The background has to be the first child, and the node checked at 0.8 of the height the
        // second; adding a child before them breaks these checks.
        ASSERT_NE(background, nullptr);
        EXPECT_EQ(background->getPosition(), (Vec2{w / 2, 0}));
        EXPECT_NEAR(background->getContentSize().height * background->getScale(), h, 0.01);
        EXPECT_EQ(layer()->getChildren()[1]->getPosition(), (Vec2{w / 2, h * 0.8f}));
    }
}

TEST_F(MenuSceneTest, TogglesShowAndWriteTheSwitches) {
    levels()->setIsMusic(true);
    levels()->setIsEffect(false);
    show(0);
    auto* effects = dynamic_cast<eng::MenuItemToggle*>(button(MenuLayer::kTagEffects));
    auto* music = dynamic_cast<eng::MenuItemToggle*>(button(MenuLayer::kTagMusic));
    ASSERT_NE(effects, nullptr);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(effects->getSelectedIndex(), 1); // off
    EXPECT_EQ(music->getSelectedIndex(), 0);   // on

    press(MenuLayer::kTagEffects);
    EXPECT_TRUE(levels()->getIsEffect());
    EXPECT_TRUE(eng::UserDefault::getInstance()->getBoolForKey("iseffect"));
    press(MenuLayer::kTagEffects);
    EXPECT_FALSE(levels()->getIsEffect());
    // The default passed is the opposite of the expected value, so a key that was never written
    // would fail here.
    EXPECT_FALSE(eng::UserDefault::getInstance()->getBoolForKey("iseffect", true));

    // Music off pauses the menu's track, on resumes it.
    const int track = game()->getBackgroundAudioId();
    std::size_t before = eng::AudioEngine::recordedCalls().size();
    press(MenuLayer::kTagMusic);
    EXPECT_FALSE(levels()->getIsMusic());
    EXPECT_FALSE(eng::UserDefault::getInstance()->getBoolForKey("ismusic", true));
    // The list is exact because the effects switch was left off above; with it on, the press would
    // add its own "effect" entry.
    EXPECT_EQ(audioSince(before), (std::vector<std::string>{"pause"}));
    before = eng::AudioEngine::recordedCalls().size();
    press(MenuLayer::kTagMusic);
    EXPECT_TRUE(levels()->getIsMusic());
    EXPECT_EQ(audioSince(before), (std::vector<std::string>{"resume"}));
    // The same audio id shows that the track was resumed, not started anew.
    EXPECT_EQ(game()->getBackgroundAudioId(), track);

    EXPECT_EQ(tracked(),
              (std::vector<std::string>{"ActionName_Setting_Sound", "ActionName_Setting_Sound",
                                        "ActionName_Setting_Music", "ActionName_Setting_Music"}));
}

TEST_F(MenuSceneTest, MusicOnWithoutATrackStartsTheMenuTrack) {
    levels()->setIsMusic(false); // so the menu starts no track
    show(0);
    press(MenuLayer::kTagMusic);
    EXPECT_TRUE(levels()->getIsMusic());
    // Holds a single entry, which also proves that show(0) started no track while music was off.
    EXPECT_EQ(tracksStarted(), (std::vector<std::string>{"sounds/bg_happy_jungle.mp3"}));
}

TEST_F(MenuSceneTest, RateAndFacebookOnlySoundThePress) {
    levels()->setIsEffect(true);
    show(0);
    const std::size_t before = eng::AudioEngine::recordedCalls().size();
    press(MenuLayer::kTagRate);
    press(MenuLayer::kTagFacebook);
    EXPECT_EQ(audioSince(before), (std::vector<std::string>{"effect sounds/bn_pressed.mp3",
                                                            "effect sounds/bn_pressed.mp3"}));
    EXPECT_TRUE(tracked().empty());
    // Still on the menu: neither button changes the scene, and the line above shows that neither
    // is tracked.
    EXPECT_EQ(game()->getCurrentSceneId(), 0);
}

TEST_F(MenuSceneTest, PlayBouncesAndOnlyTheLastTapOpensTheMapFourTenthsLater) {
    show(0);
    eng::MenuItem* play = button(MenuLayer::kTagPlay);
    press(MenuLayer::kTagPlay);
    step(12); // 0.2 s: mid-bounce
    EXPECT_NE(play->getScale(), 1.f);
    press(MenuLayer::kTagPlay); // the bounce starts again
    // The wait is 24 frames, 0.4 s at 60 a second. By now the first tap's wait would have run out,
    // so still being on the menu proves that the second tap replaced it.
    step(23);                   // 36 frames after the first tap, 23 after the second
    EXPECT_EQ(game()->getCurrentSceneId(), 0);
    step(); // 0.4 s after the second tap the map is asked for
    EXPECT_EQ(game()->getCurrentSceneId(), 1);
    // The scene id changes one frame before the scene itself, so the menu is still the one running
    // here.
    EXPECT_NE(menuScene(), nullptr);
    step(); // and arrives at the next frame
    EXPECT_NE(map(), nullptr);
    EXPECT_EQ(game()->previousSceneId, 0);
    // Both taps are tracked, though only one opens the map.
    EXPECT_EQ(tracked(),
              (std::vector<std::string>{"ActionName_Main_Play", "ActionName_Main_Play"}));
}

TEST_F(MenuSceneTest, PressBounceScalesInTenthsOfASecond) {
    show(0);
    eng::MenuItem* play = button(MenuLayer::kTagPlay);
    press(MenuLayer::kTagPlay);
    // The count is one because the bounce takes the pulse's place; two actions scaling the same
    // node would spoil the values below.
    EXPECT_EQ(play->getNumberOfRunningActions(), 1u); // the pulse stopped
    for (float scale : MenuLayer::kPressScales) {
        // Six frames are 0.1 s, the length of one scale step, so each check falls just as its
        // scale is reached.
        step(6);
        EXPECT_NEAR(play->getScale(), scale, 1e-3);
    }
}

TEST_F(MenuSceneTest, MenuClearsTheArrivalFlagsThenStartsTheLastLevelPlayed) {
    strSaveData s = strSaveData::fresh();
    s.isFresh = false;
    // The two levels differ on purpose: the checks below can then tell the last level played (4)
    // from the furthest playable one (6).
    s.playableId = 6;
    s.lastPlay = 4;
    writeProgress(s);
    // Raised after the record is written and before the menu opens, so the menu alone can account
    // for their being cleared.
    levels()->isLevelAdvanced = true;
    levels()->isNewLevelUnlocked = true;
    levels()->setIsShowPopItem(true);
    show(0);
    EXPECT_FALSE(levels()->isLevelAdvanced);
    EXPECT_FALSE(levels()->isNewLevelUnlocked);
    EXPECT_FALSE(levels()->getIsShowPopItem());
    EXPECT_EQ(levels()->getCurrMapId(), 4);
    EXPECT_EQ(levels()->getSaveData().playableId, 6);
    EXPECT_EQ(host->callsOf("ShowBanner").size(), 1u);

    // The map opens on it, quietly: no unlock effect, no walk, no booster popup.
    show(1);
    for (const auto& item : map()->getLevelItems()) {
        EXPECT_FALSE(item->isUnlocking()) << item->getLevel();
    }
    // Checked before any further frames are stepped: the marker already stands 200 above level 4,
    // where a walk would still be under way.
    EXPECT_EQ(map()->getMarker()->getPosition(),
              map()->itemForTag(4)->getPosition() + Vec2(0, 200));
    // Gives a delayed popup 1.5 s to appear before its absence is checked.
    step(90);
    EXPECT_FALSE(mapScene()->getItemPopup()->isShow());
}

} // namespace
