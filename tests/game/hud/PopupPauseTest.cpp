/*
 * Drives the pause popup through its own buttons, with a counting listener in place of the HUD.
 * The two switches act at once: they change LevelManager and the stored settings, and the music
 * switch also steers the background track. The other buttons leave the popup: continue hides it
 * and tells the listener, while restart and quit replace the scene and tell it nothing.
 */
#include "game/hud/PopupFixture.h"

#include "hud/PopupPause.h"

#include "engine/services/UserDefault.h"

#include <gtest/gtest.h>

namespace {

// Only counts the calls, so a test can tell one resume from two.
class CountingPause : public EventPause {
public:
    void onResume() override { ++resumes; }
    void onPause() override { ++pauses; }
    int resumes = 0;
    int pauses = 0;
};

class PopupPauseTest : public gametest::PopupFixture {
protected:
    PopupPause* open(bool music = true, bool effects = true) {
        startLevel(5);
        // The settings are made before the popup is created, so its switches can start from them.
        levels()->setIsMusic(music);
        levels()->setIsEffect(effects);
        PopupPause* p = add(PopupPause::create());
        p->setEventHud(&hud);
        p->Show();
        step(31);
        return p;
    }
    eng::Node* button(PopupPause* p, const char* name) { return item(p->getMenu(), name); }
    static bool stored(const char* key) {
        return eng::UserDefault::getInstance()->getBoolForKey(key, false);
    }
    static std::vector<eng::AudioCall::Kind> audioKinds() {
        std::vector<eng::AudioCall::Kind> out;
        for (const auto& c : eng::AudioEngine::recordedCalls()) {
            out.push_back(c.kind);
        }
        return out;
    }
    CountingPause hud;
};

TEST_F(PopupPauseTest, SwitchesShowTheStoredSettingsStateZeroBeingOn) {
    for (bool music : {true, false}) {
        for (bool effects : {true, false}) {
            SCOPED_TRACE(std::string("music ") + (music ? "on" : "off") + ", effects " +
                         (effects ? "on" : "off"));
            PopupPause* p = open(music, effects);
            EXPECT_EQ(p->getMusicToggle()->getSelectedIndex(), music ? 0 : 1);
            EXPECT_EQ(p->getEffectToggle()->getSelectedIndex(), effects ? 0 : 1);
            EXPECT_EQ(p->getMusicToggle()->getName(), "itemmusic");
            EXPECT_EQ(p->getEffectToggle()->getName(), "itemeffect");
            // Each round needs a popup of its own, built under that round's settings.
            p->removeFromParent();
        }
    }
}

TEST_F(PopupPauseTest, EffectsSwitchIsStoredAtOnce) {
    PopupPause* p = open();
    press(p->getEffectToggle());
    EXPECT_EQ(p->getEffectToggle()->getSelectedIndex(), 1);
    EXPECT_FALSE(levels()->getIsEffect());
    EXPECT_FALSE(stored("iseffect"));
    EXPECT_EQ(tracked().back(), "Action_Ux/ActionName_Pause_Sound");
    press(p->getEffectToggle());
    EXPECT_TRUE(levels()->getIsEffect());
    EXPECT_TRUE(stored("iseffect"));
}

TEST_F(PopupPauseTest, MusicOffPausesTheTrackAndOnResumesIt) {
    PopupPause* p = open();
    GameManager::getInstance()->playBackground("sounds/bg_happy_whistler.mp3");
    const int track = GameManager::getInstance()->getBackgroundAudioId();
    // An id of 0 means that no track is playing, and then the switch would start the default track
    // instead of resuming this one.
    ASSERT_GT(track, 0);

    press(p->getMusicToggle());
    EXPECT_FALSE(levels()->getIsMusic());
    EXPECT_FALSE(stored("ismusic"));
    EXPECT_EQ(tracked().back(), "Action_Ux/ActionName_Pause_Music");
    ASSERT_FALSE(eng::AudioEngine::recordedCalls().empty());
    // The track is paused and not stopped. The same id in the Resume below shows that the old
    // track goes on and no new one is started.
    EXPECT_EQ(eng::AudioEngine::recordedCalls().back().kind, eng::AudioCall::Kind::Pause);
    EXPECT_EQ(eng::AudioEngine::recordedCalls().back().id, track);

    press(p->getMusicToggle());
    EXPECT_TRUE(levels()->getIsMusic());
    EXPECT_TRUE(stored("ismusic"));
    EXPECT_EQ(eng::AudioEngine::recordedCalls().back().kind, eng::AudioCall::Kind::Resume);
    EXPECT_EQ(eng::AudioEngine::recordedCalls().back().id, track);
}

TEST_F(PopupPauseTest, MusicOnWithNoTrackStartsTheDefaultTrack) {
    PopupPause* p = open(false, true);
    // With music off at the start there is no track to resume, so switching it on must play one.
    ASSERT_EQ(GameManager::getInstance()->getBackgroundAudioId(), 0);
    press(p->getMusicToggle());
    EXPECT_TRUE(levels()->getIsMusic());
    ASSERT_FALSE(played().empty());
    EXPECT_EQ(played().back(), "sounds/bg_happy_jungle.mp3");
    EXPECT_TRUE(GameManager::getInstance()->isBackgroundPlaying);
}

TEST_F(PopupPauseTest, ContinueTellsTheHudAndHides) {
    PopupPause* p = open();
    // Both taps land in one frame, before the popup has had time to shrink. The second must be
    // ignored, or the HUD would be resumed twice.
    doublePress(button(p, "resume"));
    EXPECT_EQ(hud.resumes, 1);
    EXPECT_EQ(tracked().back(), "Action_Ux/ActionName_Pause_Resume");
    EXPECT_TRUE(p->isClosing());
    step(31);
    EXPECT_FALSE(p->isShow());
    // Without a HUD it only hides.
    p->setEventHud(nullptr);
    p->Show();
    step(31);
    press(button(p, "resume"));
    // Still the 1 from the first part: the press found no listener and must cope with that.
    EXPECT_EQ(hud.resumes, 1);
    EXPECT_TRUE(p->isClosing());
}

TEST_F(PopupPauseTest, RestartAndQuitLeaveTheScene) {
    struct Case {
        const char* name;
        const char* action;
        bool showPopItem;
    };
    for (const Case& c : {Case{"restart", "ActionName_Pause_Restart", true},
                          Case{"quit", "ActionName_Pause_Menu", false}}) {
        SCOPED_TRACE(c.name);
        // The round before ended on the level map, so each round puts a new scene on stage for its
        // popup.
        scene = eng::Scene::create();
        director->replaceScene(scene);
        step();
        // Restart sets both of these values, so they are reset here; otherwise the quit round
        // would see what the restart round left behind.
        levels()->setIsShowPopItem(false);
        levels()->setTempLevel(-1);
        PopupPause* p = open();
        levels()->countUpScore(700);
        press(button(p, c.name));
        EXPECT_EQ(tracked().back(), std::string("Action_Ux/") + c.action);
        EXPECT_EQ(levels()->getIsShowPopItem(), c.showPopItem);
        // 5 is the level that open() started; -1 is the value set above, which quit must leave
        // alone.
        EXPECT_EQ(levels()->getTempLevel(), c.showPopItem ? 5 : -1);
        // Restart begins the level anew, so the 700 points drop to 0. Quit leaves the running
        // level's data as it is.
        EXPECT_EQ(levels()->getCurrentData().score, c.showPopItem ? 0 : 700);
        EXPECT_TRUE(p->isShow()); // it stays up while the scene goes
        EXPECT_EQ(hud.resumes, 0);
        step();
        EXPECT_TRUE(onMap());
    }
}

TEST_F(PopupPauseTest, TouchesOutsideTheButtonsAreClaimedAndIgnored) {
    addBackstop();
    PopupPause* p = open();
    tap({5, 5});
    tap({width() - 5, height() - 5});
    // The popup keeps these touches from the layer beneath, yet unlike a popup closed by an
    // outside touch it stays open.
    EXPECT_EQ(backstopTouches, 0);
    EXPECT_TRUE(p->isShow());
    EXPECT_FALSE(p->isClosing());
}

TEST_F(PopupPauseTest, ASwitchTappedWhileClosingKeepsTheStoredSetting) {
    PopupPause* p = open();
    press(button(p, "resume"));
    ASSERT_TRUE(p->isClosing());
    // Calls the item directly instead of tapping, so its callback runs whatever the touch handling
    // does during the closing.
    p->getEffectToggle()->activate(); // a finger lands on it as it shrinks
    // The switch has to show "on" as well: if it flipped while the setting stayed, the two would
    // disagree.
    EXPECT_EQ(p->getEffectToggle()->getSelectedIndex(), 0);
    EXPECT_TRUE(levels()->getIsEffect());
}

} // namespace
