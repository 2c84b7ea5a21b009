#pragma once
// A stage for one in-game popup: the game's atlases and pet armatures, a level table
// started through LevelManager, a recording host (analytics and ads), a plain scene
// standing in for the level map (scene 1) and a record of the rescue notifications.
// Buttons are pressed through the real touch dispatcher.

#include "game/GameFixture.h"
#include "game/platform/RecordingHost.h"
#include "game/support/StageFixture.h"

#include "data/LevelManager.h"
#include "flow/GameManager.h"
#include "flow/SceneTable.h"
#include "platform/NativeUtils.h"
#include "popups/BasePopup.h"

#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/EventLog.h"
#include "engine/scene/Scene.h"
#include "engine/services/NotificationCenter.h"
#include "engine/ui/Menu.h"

#include <memory>
#include <string>
#include <vector>

namespace gametest {

class PopupFixture : public StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        host = std::make_unique<testsupport::RecordingHost>();
        for (const char* a :
             {"DogAnim.ExportJson", "PandaAnim.ExportJson", "PigAnim.ExportJson",
              "SquirrelAnim.ExportJson", "FrogAnim.ExportJson", "PenguinAnim.ExportJson"}) {
            eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(a);
        }
        scenetable::setFactory(1, [] {
            eng::Scene* map = eng::Scene::create();
            map->setName("levelmap");
            return map;
        });
        for (const char* name : {"saveme_playon", "saveme_skip", "saveme_close", "show_shop"}) {
            eng::NotificationCenter::getInstance()->addObserver(
                nullptr, [this, name](eng::Ref*) { posted.push_back(name); }, name);
        }
    }
    void TearDown() override {
        host.reset();
        StageFixture::TearDown();
    }

    LevelManager* levels() { return LevelManager::getInstance(); }
    // A table of `size` levels like `setup`, level `index` started.
    void startLevel(int index, const LevelSetup& setup = {}, int size = 20) {
        levels()->loadMapsFrom(levelTable(size, setup));
        levels()->playLevel(index);
    }
    void setCoins(int coins) { levels()->addCoin(coins - levels()->getSaveData().currCoin); }
    int coins() { return levels()->getSaveData().currCoin; }

    // Adds `popup` to the scene at a high drawing order, as its owner does.
    template <typename P> P* add(P* popup) {
        EXPECT_NE(popup, nullptr);
        if (popup) {
            scene->addChild(popup, 1000);
        }
        return popup;
    }

    // The menu item of `menu` named `name` (or tagged `tag`).
    static eng::Node* item(eng::Menu* menu, const std::string& name) {
        return menu ? menu->getChildByName(name) : nullptr;
    }
    static eng::Node* item(eng::Menu* menu, int tag) {
        return menu ? menu->getChildByTag(tag) : nullptr;
    }
    static eng::Vec2 centreOf(const eng::Node* node) {
        const eng::Size s = node->getContentSize();
        return node->convertToWorldSpace({s.width * 0.5f, s.height * 0.5f});
    }
    // A finger taps the node, delivered in the next frame.
    void press(const eng::Node* node) {
        ASSERT_NE(node, nullptr);
        tap(centreOf(node));
    }
    // Two taps on the node delivered in the same frame (a double tap).
    void doublePress(const eng::Node* node) {
        ASSERT_NE(node, nullptr);
        const eng::Vec2 at = centreOf(node);
        for (int i = 0; i < 2; ++i) {
            director->queueDesignTouch(eng::TouchPhase::Began, 1, at);
            director->queueDesignTouch(eng::TouchPhase::Ended, 1, at);
        }
        step();
    }

    // "category/action" of every action tracked, oldest first.
    std::vector<std::string> tracked() const {
        std::vector<std::string> out;
        for (const auto& e : NativeUtils::trackedActions().dump("category", "action")) {
            out.push_back(e["category"].get<std::string>() + "/" + e["action"].get<std::string>());
        }
        return out;
    }
    // Paths of every sound played, oldest first.
    static std::vector<std::string> played() {
        std::vector<std::string> out;
        for (const auto& c : eng::AudioEngine::recordedCalls()) {
            if (c.kind == eng::AudioCall::Kind::Play) {
                out.emplace_back(c.path);
            }
        }
        return out;
    }
    std::size_t hostCalls(const std::string& method) const { return host->callsOf(method).size(); }
    // The running scene is the level map (a switch lands with the next frame).
    bool onMap() const {
        return director->getRunningScene() && director->getRunningScene()->getName() == "levelmap";
    }

    std::unique_ptr<testsupport::RecordingHost> host;
    std::vector<std::string> posted;
};

} // namespace gametest
