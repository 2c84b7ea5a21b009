#pragma once
// A HUD in a scene of its own, over a level of a small level table, with a test
// double of the playfield as its EventHud listener and a recording platform host
// (analytics, interstitials, rewarded videos). Sounds are switched on, so every
// sound the HUD asks for is recorded.

#include "game/GameFixture.h"
#include "game/platform/RecordingHost.h"
#include "game/support/StageFixture.h"

#include "base/AnimatePacker.h"
#include "data/LevelManager.h"
#include "hud/HudLayer.h"

#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace gametest {

// The playfield as the HUD sees it: answers as told and writes down what it hears.
class PlayfieldDouble : public EventHud {
public:
    bool onUseItem(int item, eng::Vec2) override {
        heard.push_back("onUseItem " + std::to_string(item));
        return acceptDrops;
    }
    void onItemMove(int item, eng::Vec2 at) override {
        heard.push_back("onItemMove " + std::to_string(item));
        lastMove = at;
        if (hud && hud->getDraggedItem()) {
            spriteWhenMoveHeard = hud->getDraggedItem()->getPosition();
        }
    }
    void onItemUp() override { heard.push_back("onItemUp"); }
    void onPause() override { heard.push_back("onPause"); }
    void onResume() override { heard.push_back("onResume"); }
    bool isGameOverOrWin() override { return gameOverOrWin; }
    void onReOrder() override { heard.push_back("onReOrder"); }

    HudLayer* hud = nullptr;
    bool acceptDrops = false;
    bool gameOverOrWin = false;
    std::vector<std::string> heard;
    eng::Vec2 lastMove;
    eng::Vec2 spriteWhenMoveHeard;
};

// Which boosters the player took into the level (0 bomb, 1 colour, 2, 3 score x1.5).
struct Taken {
    bool bomb = false;
    bool color = false;
    bool fewerColors = false;
    bool scoreBoost = false;
};

// A pet level of `goals` goals (pig, dog, penguin; 5, 10, 15 of each) on moves or seconds.
inline LevelSetup petLevel(int goals, int timetype = 1) {
    LevelSetup l;
    l.maptype = 1;
    l.timetype = timetype;
    l.totalneededpetcolor = goals;
    const int colors[3] = {0, 2, 4};
    for (int i = 0; i < 3; ++i) {
        l.petcolor[i] = colors[i];
        l.neededcolor[i] = i < goals ? 5 + 5 * i : 0;
    }
    return l;
}
// A score level of 60 moves or seconds.
inline LevelSetup scoreLevel(int timetype, int neededscore = 1000) {
    LevelSetup l;
    l.maptype = 0;
    l.timetype = timetype;
    l.totalstep = 60;
    l.neededscore = neededscore;
    return l;
}

class HudFixture : public StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        host = std::make_unique<testsupport::RecordingHost>();
        auto* armatures = eng::ArmatureDataManager::getInstance();
        for (const char* name :
             {"PigAnim", "PandaAnim", "DogAnim", "SquirrelAnim", "PenguinAnim", "FrogAnim"}) {
            armatures->addArmatureFileInfo(std::string(name) + ".ExportJson");
        }
        AnimatePacker::getInstance()->loadAnimations("anim_lamp.xml");
        levels()->setIsEffect(true);
        levels()->setIsMusic(true);
    }

    static LevelManager* levels() { return LevelManager::getInstance(); }

    // Plays level `index` of a table where every level is `setup`, with `taken`
    // boosters, and puts a new HUD (not started) into the scene.
    HudLayer* makeHud(const LevelSetup& setup, int index = 4, Taken taken = {}) {
        levels()->loadMapsFrom(levelTable(index + 1, setup));
        levels()->playLevel(index);
        const bool chosen[4] = {taken.bomb, taken.color, taken.fewerColors, taken.scoreBoost};
        levels()->setItemSelecteds(chosen);
        hud = HudLayer::create();
        EXPECT_NE(hud, nullptr);
        hud->setListener(&playfield);
        playfield.hud = hud;
        scene->addChild(hud, 10);
        return hud;
    }
    HudLayer* startedHud(const LevelSetup& setup, int index = 4, Taken taken = {}) {
        makeHud(setup, index, taken);
        step();
        hud->start();
        return hud;
    }

    eng::Label* label(int tag) const { return dynamic_cast<eng::Label*>(hud->getChildByTag(tag)); }
    eng::MenuItem* button(int tag) const {
        return dynamic_cast<eng::MenuItem*>(hud->getMenu()->getChildByTag(tag));
    }
    // The middle of a button on the screen.
    eng::Vec2 centreOf(eng::Node* node) const {
        const eng::Size s = node->getContentSize();
        return node->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    void press(int buttonTag) { tap(centreOf(button(buttonTag))); }

    void touch(eng::TouchPhase phase, eng::Vec2 at, int id = 1) {
        director->queueDesignTouch(phase, id, at);
        step();
    }

    // Sounds played since the test began (file names), and tracked analytics actions.
    std::vector<std::string> sounds() const {
        std::vector<std::string> out;
        for (const eng::AudioCall& c : eng::AudioEngine::recordedCalls()) {
            if (c.kind == eng::AudioCall::Kind::Play) {
                out.emplace_back(c.path);
            }
        }
        return out;
    }
    int playsOf(const std::string& path) const {
        int n = 0;
        for (const std::string& s : sounds()) {
            n += s.find(path) != std::string::npos ? 1 : 0;
        }
        return n;
    }
    std::vector<std::string> tracked() const {
        std::vector<std::string> out;
        for (const auto& c : host->callsOf("googleTracking")) {
            out.push_back(c.args[2].get<std::string>() + " " + c.args[3].get<std::string>());
        }
        return out;
    }

    std::unique_ptr<testsupport::RecordingHost> host;
    PlayfieldDouble playfield;
    HudLayer* hud = nullptr;
};

} // namespace gametest
