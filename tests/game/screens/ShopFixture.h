#pragma once
// The booster popup and the coin shop in a scene of their own, over a small level
// table, with the simulated platform host (ads that load, videos that play, a store
// that answers) and a screen that hands the video events to the booster popup and
// announces them, as the level map does.
// Sounds are switched on, so every sound asked for is recorded.

#include "game/GameFixture.h"
#include "game/support/StageFixture.h"
#include "host/SimulatedHost.h"

#include "data/LevelManager.h"
#include "flow/SceneTable.h"
#include "platform/AdmobHelper.h"
#include "platform/NativeUtils.h"
#include "platform/VideoAdRelay.h"
#include "screens/PopupSelectItem.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/StateDump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gametest {

// The advertising listener of the screen the popups stand on: each event goes to the
// booster popup `*popup` (when there is one), then out as a notification.
class RelayScreen : public AdmobListener {
public:
    explicit RelayScreen(PopupSelectItem* const* popup) : popup(popup) {
        AdmobHelper::getInstance()->setListener(this);
    }
    ~RelayScreen() override { AdmobHelper::getInstance()->releaseListener(this); }
    void onRewarded() override {
        if (*popup != nullptr) {
            (*popup)->onVideoAdsCompleted(nullptr);
        }
        VideoAdRelay::rewarded();
    }
    void onRewardedVideoAdClosed() override {
        if (*popup != nullptr) {
            (*popup)->onVideoAdsClosed(nullptr);
        }
        VideoAdRelay::closed();
    }
    void onRewardedVideoAdLoaded() override {
        if (*popup != nullptr) {
            (*popup)->onVideoAdsLoaded(nullptr);
        }
        VideoAdRelay::loaded();
    }

private:
    PopupSelectItem* const* popup;
};

class ShopFixture : public StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        eng::logcapture::setEcho(false);
        levels()->loadMapsFrom(levelTable(10));
        levels()->setIsEffect(true);
        levels()->setIsMusic(true);
    }
    void TearDown() override {
        eng::logcapture::setEcho(true);
        StageFixture::TearDown();
    }
    void startHost(host::StoreOutcome store = host::StoreOutcome::Ok,
                   host::AdFill ads = host::AdFill::Fill) {
        sim = host::SimulatedHost::install({ads, store});
    }

    static LevelManager* levels() { return LevelManager::getInstance(); }
    static int coins() { return levels()->getSaveData().currCoin; }
    static void setCoins(int n) { levels()->addCoin(n - coins()); }

    // The middle of a node on the screen.
    static eng::Vec2 centreOf(const eng::Node* node) {
        const eng::Size s = node->getContentSize();
        return node->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    void press(const eng::Node* node) { tap(centreOf(node)); }

    // "category action" of every action tracked since the test began.
    static std::vector<std::string> tracked() {
        std::vector<std::string> out;
        for (const auto& e : NativeUtils::trackedActions().dump("category", "action")) {
            out.push_back(e.at("category").get<std::string>() + " " +
                          e.at("action").get<std::string>());
        }
        return out;
    }
    static int trackedCount(const std::string& action) {
        int n = 0;
        for (const std::string& t : tracked()) {
            n += t.ends_with(" " + action) ? 1 : 0;
        }
        return n;
    }
    static int playsOf(const std::string& path) {
        int n = 0;
        for (const eng::AudioCall& c : eng::AudioEngine::recordedCalls()) {
            n += c.kind == eng::AudioCall::Kind::Play && c.path.find(path) != std::string::npos;
        }
        return n;
    }
    // Host calls of `method` made so far (the simulated host's record).
    int hostCalls(const std::string& method) const {
        int n = 0;
        const nlohmann::json dump = sim->dump();
        for (const auto& c : dump.at("calls")) {
            n += c.at("method") == method;
        }
        return n;
    }
    static nlohmann::json section(const std::string& name) {
        return eng::statedump::collectSection(name).value_or(nlohmann::json());
    }

    host::SimulatedHost* sim = nullptr;
};

} // namespace gametest
