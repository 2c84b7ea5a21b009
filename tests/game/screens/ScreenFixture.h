#pragma once
// The menu and the map as the game shows them: the packaged assets, the penguin
// armature, a recording host (rewarded video ready or not), a progress record
// written before the game reads it, and the real scene table behind
// GameManager::runSceneWithID.

#include "game/GameFixture.h"
#include "game/platform/RecordingHost.h"
#include "game/support/StageFixture.h"

#include "data/LevelManager.h"
#include "data/SaveFile.h"
#include "flow/GameManager.h"
#include "screens/MenuScene.h"
#include "screens/SelectLevelScene.h"

#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/services/FileUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace gametest {

class ScreenFixture : public StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        host = std::make_unique<testsupport::RecordingHost>();
        eng::ArmatureDataManager::getInstance()->addArmatureFileInfo("PenguinAnim.ExportJson");
    }

    // The player's progress, stored before the game first reads it.
    void writeProgress(const strSaveData& record) {
        const savefile::Bytes bytes = savefile::encode(record);
        gametest::writeBytes(eng::FileUtils::getInstance()->getWritablePath() + savefile::kFileName,
                             {bytes.begin(), bytes.end()});
    }
    // A player who has opened levels up to `playable`, the current level being `current`.
    void progressAt(int playable, int current, int coins = 1000) {
        strSaveData s = strSaveData::fresh();
        s.isFresh = false;
        s.playableId = playable;
        s.lastPlay = current;
        s.currCoin = coins;
        for (int i = 0; i < playable && i < kMaxLevels; ++i) {
            s.star[i] = 1 + i % 3;
        }
        writeProgress(s);
        levels()->playLevel(current);
    }

    LevelManager* levels() { return LevelManager::getInstance(); }
    GameManager* game() { return GameManager::getInstance(); }

    // Switches to scene `id` through the game's own table and lets it arrive.
    void show(int id) {
        game()->runSceneWithID(id);
        step();
    }
    SelectLevelScene* mapScene() const {
        return dynamic_cast<SelectLevelScene*>(director->getRunningScene());
    }
    SelectLevelLayer* map() const {
        SelectLevelScene* s = mapScene();
        return s == nullptr ? nullptr : s->getLevelLayer();
    }
    MenuScene* menuScene() const { return dynamic_cast<MenuScene*>(director->getRunningScene()); }

    // The analytics actions tracked so far, in order.
    std::vector<std::string> tracked() const {
        std::vector<std::string> out;
        for (const auto& call : host->callsOf("googleTracking")) {
            out.push_back(call.args[3].get<std::string>());
        }
        return out;
    }
    // Background tracks started so far.
    static std::vector<std::string> tracksStarted() {
        std::vector<std::string> out;
        for (const eng::AudioCall& c : eng::AudioEngine::recordedCalls()) {
            if (c.kind == eng::AudioCall::Kind::Play && c.loop) {
                out.emplace_back(c.path);
            }
        }
        return out;
    }

    // A touch from `from` to `to` in `moves` equal moves, one frame each, then lifted.
    void drag(eng::Vec2 from, eng::Vec2 to, int moves = 1) {
        director->queueDesignTouch(eng::TouchPhase::Began, 1, from);
        step();
        for (int i = 1; i <= moves; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(moves);
            director->queueDesignTouch(eng::TouchPhase::Moved, 1, from + (to - from) * f);
            step();
        }
        director->queueDesignTouch(eng::TouchPhase::Ended, 1, to);
        step();
    }

    std::unique_ptr<testsupport::RecordingHost> host;
};

} // namespace gametest
