// The playfield of a level: its start, the container, traps, the sweep with its
// replacement rule, the win bonus, "5 MOVES LEFT!!!", the replay bonus and the
// gameplay scene's advertising listener.

#include "game/gameplay/PlayfieldFixture.h"

#include "flow/GameManager.h"
#include "flow/SceneTable.h"
#include "gameplay/GameplayRules.h"
#include "platform/AdmobHelper.h"

#include "engine/armature/Armature.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/StateDump.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"

#include "game/platform/RecordingHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using eng::Vec2;
using gameplayrules::Replacement;

class PlayfieldTest : public gametest::PlayfieldFixture {
protected:
    int countPets(ePetType type) const {
        int n = 0;
        for (const auto& p : layer->getPets()) {
            n += p->getPetType() == type ? 1 : 0;
        }
        return n;
    }
    // Pets committed to the win bonus (chosen to become bombs, or bombs going off).
    int committed() const {
        int n = 0;
        for (const auto& p : layer->getPets()) {
            n += p->getIsBombEffect() ? 1 : 0;
        }
        return n;
    }
};

TEST_F(PlayfieldTest, SceneTwoIsALevelInPlay) {
    eng::Scene* s = scenetable::create(2);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->typeName(), "GameplayScene");
}

TEST_F(PlayfieldTest, ChildrenSitAtTheirDrawingOrders) {
    play({.trapcount = 0});
    EXPECT_EQ(hud->getParent(), layer);
    EXPECT_EQ(hud->getLocalZOrder(), 2000);
    EXPECT_EQ(hud->getListener(), layer);
    EXPECT_EQ(layer->getWorld(), gameScene->getPhysicsWorld());
    EXPECT_FLOAT_EQ(gameScene->getPhysicsWorld()->getGravity().y, -2400.f);
    std::vector<std::string> below;
    for (eng::Node* c : layer->getChildren()) {
        if (c->getLocalZOrder() < 0) {
            below.push_back(c->typeName() + "@" + std::to_string(c->getLocalZOrder()));
        }
    }
    EXPECT_EQ(below, (std::vector<std::string>{"Sprite@-100", "LayerColor@-99"}));
}

TEST_F(PlayfieldTest, FortyPetsDropThreeAndAHalfSecondsAfterCreationAndSettleInTheFunnel) {
    struct Case {
        const char* name;
        int traptype;
        int trapcount;
    };
    for (const Case& c : {Case{"plain", 0, 0}, Case{"logs", 1, 2}, Case{"wheels", 2, 2}}) {
        SCOPED_TRACE(c.name);
        play({.totalpet = 40, .traptype = c.traptype, .trapcount = c.trapcount});
        step(208); // 3.5 s after creation less a frame or two
        EXPECT_TRUE(layer->getPets().empty());
        step(3);
        ASSERT_EQ(layer->getPets().size(), 40u);
        EXPECT_EQ(countPets(TYPE_NORMAL), 40);
        const float w = width(), h = height();
        for (const auto& p : layer->getPets()) {
            // Above the screen (dropped pets that overlap push each other apart).
            EXPECT_GE(p->getPositionY(), h - 100.f);
        }
        step(6 * 60);
        int resting = 0;
        for (const auto& p : layer->getPets()) {
            EXPECT_GT(p->getPositionX(), 0.f);
            EXPECT_LT(p->getPositionX(), w);
            EXPECT_GT(p->getPositionY(), 250.f);
            EXPECT_LT(p->getPositionY(), h); // on the screen, none left the box
            resting += p->getBody()->isResting() ? 1 : 0;
        }
        EXPECT_GE(resting, 36);
        EXPECT_EQ(layer->getTraps().size(), static_cast<std::size_t>(c.trapcount));
        for (eng::Sprite* trap : layer->getTraps()) {
            EXPECT_GT(trap->getPositionY(), 250.f);
            EXPECT_LT(trap->getPositionY(), h + 1.f);
        }
    }
}

// The pets built in the frames before the drop play exactly as pets made at the drop
// would: the same field, pet by pet (place, colour, id, look, animation, order among
// the bodies), seconds after the drop and after replacements, whether the shelf was
// full or emptied before it could build anything.
TEST_F(PlayfieldTest, PetsBuiltAheadPlayAsPetsMadeWhenTheyDrop) {
    gametest::PlayLevel level;
    level.totalpet = 60;
    level.totalpetcolor = 5;
    auto field = [&](bool buildAhead) {
        srand48(0);
        play(level);
        if (!buildAhead) {
            layer->getShelf().clear();
        }
        step(gametest::PlayfieldFixture::kStartFrames - 4);
        EXPECT_FALSE(layer->isStarted());
        const std::size_t before = layer->getShelf().size();
        if (buildAhead) {
            EXPECT_EQ(layer->getShelf().missing(), 0u) << "the shelf is full before the drop";
        }
        step(4); // the drop
        EXPECT_TRUE(layer->isStarted());
        if (buildAhead) {
            EXPECT_EQ(before - layer->getShelf().size(), 60u)
                << "every pet dropped was built ahead";
        } else {
            EXPECT_EQ(before, 0u);
        }
        step(180);
        for (int i = 0; i < 6; ++i) {
            layer->createPet(i % 2 ? TYPE_BIG : TYPE_NORMAL, {0.f, 0.f});
        }
        layer->createPet(TYPE_BOMB, {700.f, 900.f});
        step(120);
        nlohmann::json pets = layer->dumpState().at("pets");
        const int firstId = layer->getPets().front()->getId();
        std::vector<std::pair<uint64_t, std::size_t>> bodies;
        std::size_t k = 0;
        for (const auto& pet : layer->getPets()) {
            nlohmann::json& entry = pets.at(k);
            entry["id"] = entry.at("id").get<int>() - firstId;
            const eng::Armature* look = pet->getDisplay();
            entry["look"] = look->getArmatureName();
            entry["movement"] = look->getAnimation()->getCurrentMovementID();
            entry["frame"] = look->getAnimation()->getCurrentFrame();
            entry["scale"] = look->getScale();
            entry["rotation"] = pet->getRotation();
            bodies.emplace_back(pet->getBody()->getSerial(), k++);
        }
        std::sort(bodies.begin(), bodies.end());
        nlohmann::json order = nlohmann::json::array();
        for (const auto& [serial, index] : bodies) {
            order.push_back(index);
        }
        return nlohmann::json{{"pets", pets}, {"bodyOrder", order}};
    };
    const nlohmann::json ahead = field(true);
    const nlohmann::json atTheDrop = field(false);
    EXPECT_EQ(ahead.at("pets").size(), 67u);
    EXPECT_EQ(ahead, atTheDrop);
}

TEST_F(PlayfieldTest, APetDroppedAnywhereAppearsInTheBandAboveTheScreen) {
    play({});
    const float w = width(), h = height();
    for (int i = 0; i < 200; ++i) {
        const Vec2 at = layer->createPet(TYPE_NORMAL, {0, 0})->getPosition();
        EXPECT_GE(at.x, 100.f);
        EXPECT_LE(at.x, w - 301.f);
        EXPECT_GE(at.y, h);
        EXPECT_LE(at.y, h + 199.f);
    }
    EXPECT_EQ(layer->createPet(TYPE_BIG, {5, 0})->getPosition(), (Vec2{5, 0}));
}

TEST_F(PlayfieldTest, TrapPositionsMirrorOnTheOtherSide) {
    play({});
    const float w = width();
    EXPECT_EQ(GameplayLayer::getTrapPos(-1, 0), (Vec2{300, 650}));
    EXPECT_EQ(GameplayLayer::getTrapPos(1, 0), (Vec2{w - 300, 650}));
    EXPECT_EQ(GameplayLayer::getTrapPos(-1, 2), (Vec2{w - 300, 1200}));
    EXPECT_EQ(GameplayLayer::getTrapPos(1, 3), (Vec2{300, 1200}));
    EXPECT_EQ(GameplayLayer::getTrapPos(7, 1), (Vec2{300, 1200}));
}

TEST_F(PlayfieldTest, ReplacementRule) {
    struct Case {
        int normals, bigs;
        Replacement made;
    };
    for (const Case& c : {
             Case{3, 0, {3, 0}},  // every normal pet comes back as one
             Case{2, 2, {6, 1}},  // T = 10
             Case{8, 0, {4, 1}},  // T = 8
             Case{11, 0, {7, 1}}, // T = 11
             Case{12, 0, {4, 2}}, // T = 12
             Case{7, 0, {7, 0}},  // below 8 units, no big pet
             Case{0, 0, {0, 0}},  // bombs and colour changers alone
         }) {
        EXPECT_EQ(gameplayrules::replacementFor(c.normals, c.bigs), c.made)
            << c.normals << " normals, " << c.bigs << " bigs";
    }
}

TEST_F(PlayfieldTest, TheSweepReplacesWhatItDestroyed) {
    struct Case {
        std::vector<ePetType> marked;
        int normalsMade, bigsMade;
    };
    for (const Case& c : {Case{{TYPE_NORMAL, TYPE_NORMAL, TYPE_NORMAL}, 3, 0},
                          Case{{TYPE_NORMAL, TYPE_NORMAL, TYPE_BIG, TYPE_BIG}, 6, 1},
                          Case{{TYPE_BOMB, TYPE_COLOR}, 0, 0}}) {
        playStarted({});
        for (ePetType t : c.marked) {
            placePet(t, {700, 900})->setIsDelete(true);
        }
        step();
        EXPECT_EQ(countPets(TYPE_NORMAL), c.normalsMade);
        EXPECT_EQ(countPets(TYPE_BIG), c.bigsMade);
        EXPECT_EQ(layer->getPets().size(), static_cast<std::size_t>(c.normalsMade + c.bigsMade));
    }
}

TEST_F(PlayfieldTest, DestructionWaitsByChainPosition) {
    for (int tag : {0, 1, 2, 5}) {
        EXPECT_FLOAT_EQ(gameplayrules::destructionDelay(tag), std::max(0, tag - 1) * 0.15f);
    }
    playStarted({});
    Pet* first = placePet(TYPE_NORMAL, {400, 900});
    Pet* fifth = placePet(TYPE_NORMAL, {900, 900});
    first->setTag(0);
    fifth->setTag(5);
    eng::RefPtr<Pet> keepFirst(first), keepFifth(fifth);
    first->setIsDelete(true);
    fifth->setIsDelete(true);
    int firstGone = -1, fifthGone = -1;
    for (int f = 0; f < 90; ++f) {
        step();
        if (firstGone < 0 && first->getParent() == nullptr) {
            firstGone = f;
        }
        if (fifthGone < 0 && fifth->getParent() == nullptr) {
            fifthGone = f;
        }
    }
    EXPECT_LE(firstGone, 1);                   // at once
    EXPECT_NEAR(fifthGone - firstGone, 36, 1); // 0.6 s later
}

// ---- the win bonus ----

TEST_F(PlayfieldTest, AMoveLevelWonWithTwelveMovesLeftRunsWavesOfFiveFiveAndTwo) {
    playStarted({.totalstep = 12, .totalpet = 40});
    winNow();
    std::vector<int> waveFrames, waveSizes;
    int popupFrame = -1;
    int lastStep = current().step;
    for (int f = 0; f < 30 * 60 && popupFrame < 0; ++f) {
        step();
        if (current().step != lastStep) {
            waveFrames.push_back(f);
            waveSizes.push_back(lastStep - current().step);
            lastStep = current().step;
        }
        if (hud->getIsShowGameWin()) {
            popupFrame = f;
        }
    }
    EXPECT_EQ(waveSizes, (std::vector<int>{5, 5, 2}));
    ASSERT_EQ(waveFrames.size(), 3u);
    EXPECT_NEAR(waveFrames[1] - waveFrames[0], 270, 2); // 3 s + 1.5 s
    EXPECT_NEAR(waveFrames[2] - waveFrames[1], 270, 2);
    EXPECT_NEAR(popupFrame - waveFrames[2], 228, 2); // D = 2 × 0.15 + 3.5 s
    EXPECT_TRUE(hud->getIsShowTargetComplete());
    EXPECT_NE(hud->getChildByTag(GameplayLayer::kTagCompletion), nullptr);
}

TEST_F(PlayfieldTest, TheWinBonusTurnsChosenPetsIntoBombsThatGoOff) {
    playStarted({.totalstep = 3, .totalpet = 40});
    winNow();
    step(245); // the first wave
    EXPECT_EQ(committed(), 3);
    const int scoreBefore = current().score;
    step(60 + 25); // 1, 1.15 and 1.3 s later the chosen pets have become bombs
    EXPECT_EQ(countPets(TYPE_BOMB), 3);
    EXPECT_EQ(countPets(TYPE_BOMB), committed());
    step(3 * 60);
    EXPECT_EQ(countPets(TYPE_BOMB), 0);
    EXPECT_GT(current().score, scoreBefore + 300);
}

// Seven seconds of a 75-second level are a whole tenth yet less than a tenth of the
// level's seconds in units: they still make one unit, so the bonus ends with the win
// popup instead of waiting for ever.
TEST_F(PlayfieldTest, ATimedLevelWonWithAWholeTenthLeftStillEnds) {
    playStarted({.totalstep = 75, .timetype = 0, .totalpet = 40});
    hud->setTimeLeft(7.5f);
    winNow();
    step();
    ASSERT_EQ(current().playTime, 7);
    EXPECT_EQ(gameplayrules::winBudgetUnits(levels()->getMapData(), current()), 1);
    step(12 * 60);
    EXPECT_EQ(current().playTime, 0);
    EXPECT_TRUE(hud->getIsShowGameWin());
}

TEST_F(PlayfieldTest, ATimedLevelOfSixtySecondsWonWithTwentyFiveLeftConvertsFive) {
    // The HUD's clock starts from the seconds left when the pets drop and runs them
    // down; the level is won with 25 (or, without a clock, 26) seconds on it.
    play({.totalstep = 60, .timetype = 0, .totalpet = 40});
    levels()->setPlayTime(26);
    step(kStartFrames);
    winNow();
    step();
    EXPECT_EQ(gameplayrules::winBudgetUnits(levels()->getMapData(), current()), 5);
    step(240);
    EXPECT_EQ(committed(), 5);
    EXPECT_EQ(current().playTime, 0);
    step(5 * 60);
    EXPECT_TRUE(hud->getIsShowGameWin());
}

TEST_F(PlayfieldTest, AWinWithNoBudgetAndNoBombsShowsThePopupThreeAndAHalfSecondsAfterTheWave) {
    playStarted({.totalstep = 2, .totalpet = 40});
    levels()->countUpStep();
    levels()->countUpStep();
    winNow();
    int popupFrame = -1;
    for (int f = 0; f < 20 * 60 && popupFrame < 0; ++f) {
        step();
        if (hud->getIsShowGameWin()) {
            popupFrame = f;
        }
    }
    // The first wave comes when winTimer (4 s) runs out; the popup 3.5 s after it.
    EXPECT_NEAR(popupFrame, 240 + 210, 2);
    EXPECT_EQ(committed(), 0);
}

TEST_F(PlayfieldTest, BombsOnTheFieldAtTheWinGoOffInTheFirstWave) {
    playStarted({.totalstep = 8, .totalpet = 20});
    Pet* bomb = placePet(TYPE_BOMB, {700, 1500});
    eng::RefPtr<Pet> keep(bomb);
    winNow();
    step(241);
    EXPECT_TRUE(bomb->getIsBombEffect());
    EXPECT_EQ(current().step, 8); // the budget waits for the next wave
    EXPECT_EQ(committed(), 1);
    step(100);
    EXPECT_EQ(bomb->getParent(), nullptr);
    step(200);
    EXPECT_LT(current().step, 8);
}

// The win bonus draws only among pets that can still become bombs: a wave that finds
// fewer converts fewer and still spends its budget, so the level ends.
TEST_F(PlayfieldTest, AWinWithFewerPetsThanTheWaveWantsStillEnds) {
    struct Case {
        const char* name;
        int totalpet;
        int firstWave;
    };
    for (const Case& c : {Case{"empty field", 0, 0}, Case{"three pets", 3, 3}}) {
        SCOPED_TRACE(c.name);
        playStarted({.totalstep = 7, .totalpet = c.totalpet});
        winNow();
        step(241);
        EXPECT_EQ(committed(), c.firstWave);
        EXPECT_EQ(current().step, 2);
        step(15 * 60);
        EXPECT_EQ(current().step, 0);
        EXPECT_TRUE(hud->getIsShowGameWin());
    }
}

// A level whose budget never ends it (neither moves nor seconds) counts its bonus in
// moves, so its win still ends in the popup.
TEST_F(PlayfieldTest, AWinOnALevelWithoutABudgetKindStillEnds) {
    playStarted({.totalstep = 3, .timetype = 2, .totalpet = 30});
    winNow();
    step(241);
    EXPECT_EQ(committed(), 3);
    EXPECT_EQ(current().step, 0);
    step(5 * 60);
    EXPECT_TRUE(hud->getIsShowGameWin());
}

// A timed level shorter than ten seconds: a tenth of it is less than one second; the
// win bonus still divides safely and spends at least a second per bomb.
TEST_F(PlayfieldTest, ATimedLevelOfFewerThanTenSecondsStillEndsItsWin) {
    for (int seconds : {0, 1, 5, 9}) {
        SCOPED_TRACE(seconds);
        play({.totalstep = seconds, .timetype = 0, .totalpet = 30});
        levels()->setPlayTime(4);
        step(kStartFrames);
        winNow();
        step(20 * 60);
        EXPECT_EQ(current().playTime, 0);
        EXPECT_TRUE(hud->getIsShowGameWin());
    }
}

// ---- five moves left ----

TEST_F(PlayfieldTest, FiveMovesLeftIsShownOncePerLevelOnMoveLevelsOnly) {
    playStarted({.totalstep = 6, .totalpet = 10});
    EXPECT_EQ(hud->getChildByName(GameplayLayer::kNameFiveMoves), nullptr);
    levels()->countUpStep();
    step();
    eng::Node* label = hud->getChildByName(GameplayLayer::kNameFiveMoves);
    ASSERT_NE(label, nullptr);
    step(3 * 60);
    levels()->addStep(1);
    step();
    levels()->countUpStep();
    step();
    int labels = 0;
    for (eng::Node* c : hud->getChildren()) {
        labels += c->getName() == GameplayLayer::kNameFiveMoves ? 1 : 0;
    }
    EXPECT_EQ(labels, 1);

    playStarted({.totalstep = 5, .timetype = 0, .totalpet = 10});
    step(60);
    EXPECT_EQ(hud->getChildByName(GameplayLayer::kNameFiveMoves), nullptr);
}

// ---- the replay bonus ----

TEST_F(PlayfieldTest, AReplayOfferedByTheLosePopupGivesFiveMovesAndThirtySecondsOnce) {
    eng::UserDefault::getInstance()->setIntegerForKey("replaylevel", 0);
    play({.totalstep = 20});
    EXPECT_EQ(current().step, 25);
    EXPECT_EQ(current().playTime, 50);
    EXPECT_EQ(eng::UserDefault::getInstance()->getIntegerForKey("replaylevel", 7), -1);
    play({.totalstep = 20});
    EXPECT_EQ(current().step, 20);
    EXPECT_EQ(current().playTime, 20);
}

TEST_F(PlayfieldTest, AReplayOfAnotherLevelGivesNothing) {
    eng::UserDefault::getInstance()->setIntegerForKey("replaylevel", 3);
    play({.totalstep = 20}, 1);
    EXPECT_EQ(current().step, 20);
    EXPECT_EQ(eng::UserDefault::getInstance()->getIntegerForKey("replaylevel", 7), -1);
}

// ---- pause and the out-of-moves popup ----

TEST_F(PlayfieldTest, PauseStopsTheTickButThePetsKeepFalling) {
    playStarted({.totalpet = 5});
    layer->onPause();
    EXPECT_TRUE(layer->getIsPaused());
    const float y = layer->getPets()[0]->getPositionY();
    levels()->countUpStep();
    levels()->addStep(-14); // 5 moves left: the tick would show the label
    step(30);
    EXPECT_LT(layer->getPets()[0]->getPositionY(), y);
    EXPECT_EQ(hud->getChildByName(GameplayLayer::kNameFiveMoves), nullptr);
    layer->onResume();
    EXPECT_FALSE(layer->getIsPaused());
    step();
    EXPECT_NE(hud->getChildByName(GameplayLayer::kNameFiveMoves), nullptr);
}

TEST_F(PlayfieldTest, ATimedLevelOutOfSecondsRaisesTheOutOfMovesPopup) {
    play({.totalstep = 30, .timetype = 0, .totalpet = 5});
    levels()->setPlayTime(1); // the HUD's clock runs the last second out
    step(kStartFrames + 90);
    if (current().playTime > 0) {
        levels()->setPlayTime(0); // a HUD without a clock
        step();
    }
    EXPECT_TRUE(hud->getIsShowGameOver());
    EXPECT_TRUE(layer->getIsPaused());
    hud->onSaveMeAnswer(SaveMeAnswer::PlayOn); // the rescue, paid
    EXPECT_FALSE(layer->getIsPaused());
}

TEST_F(PlayfieldTest, SkippingALostLevelStartsTheNextOneAndGoesToTheMap) {
    playStarted({.totalstep = 1, .totalpet = 5}, 5);
    levels()->playLevel(4); // the level in play is index 4 of six
    levels()->countUpScore(40);
    hud->onSaveMeAnswer(SaveMeAnswer::Skip); // the rescue's skip, paid
    EXPECT_EQ(levels()->getCurrMapId(), 5);
    // The map is built at once and takes the advance over (its marker walks on).
    EXPECT_EQ(GameManager::getInstance()->getCurrentSceneId(), 1);
    EXPECT_TRUE(levels()->getIsShowPopItem());
    EXPECT_EQ(levels()->getTempLevel(), 5);
    EXPECT_EQ(levels()->getSaveData().highScore[4], 40);
    EXPECT_EQ(levels()->getSaveData().star[4], 0);
    EXPECT_EQ(levels()->getSaveData().lastPlay, 5);
}

// The out-of-moves popup's answers reach the HUD straight from the popup, never the
// playfield through the notification centre, and the HUD hears the level's videos from
// the scene: nothing of a level observes those notifications.
TEST_F(PlayfieldTest, NoAnswerAndNoVideoEventGoesThroughTheNotificationCentre) {
    auto* centre = eng::NotificationCenter::getInstance();
    const char* names[] = {
        "saveme_close",          "saveme_playon",           "saveme_skip",          "show_shop",
        "notifi_videoadsloaded", "notifi_videoadsrewarded", "notifi_videoadsclosed"};
    play({});
    for (const char* n : names) {
        EXPECT_EQ(centre->observerCount(n), 0u) << n;
    }
}

// ---- the scene and rewarded videos ----

class GameplaySceneAdsTest : public gametest::PlayfieldFixture {
protected:
    void SetUp() override {
        PlayfieldFixture::SetUp();
        host = std::make_unique<testsupport::RecordingHost>();
        notifications = std::make_unique<testsupport::VideoAdNotifications>();
    }
    std::unique_ptr<testsupport::RecordingHost> host;
    std::unique_ptr<testsupport::VideoAdNotifications> notifications;
};

TEST_F(GameplaySceneAdsTest, RewardedVideoEventsBecomeNotificationsAndACloseLoadsTheNext) {
    play({});
    EXPECT_EQ(AdmobHelper::getInstance()->getListener(), gameScene);
    ASSERT_FALSE(host->callsOf("ShowBanner").empty());
    EXPECT_EQ(host->callsOf("ShowBanner").back().args, nlohmann::json::array({false}));
    const std::size_t loadsBefore = host->callsOf("LoadRewardAd").size();

    gameScene->onRewarded();
    gameScene->onRewardedVideoAdClosed();
    EXPECT_EQ(notifications->posted,
              (std::vector<std::string>{"notifi_videoadsrewarded", "notifi_videoadsclosed"}));
    EXPECT_EQ(host->callsOf("LoadRewardAd").size(), loadsBefore + 1);

    notifications->posted.clear();
    gameScene->onRewardedVideoAdClosed(); // a cancelled video
    EXPECT_EQ(notifications->posted, (std::vector<std::string>{"notifi_videoadsclosed"}));
    EXPECT_EQ(host->callsOf("LoadRewardAd").size(), loadsBefore + 2);
    gameScene->onRewardedVideoAdLoaded();
    EXPECT_EQ(notifications->posted.back(), "notifi_videoadsloaded");
}

TEST_F(GameplaySceneAdsTest, ASceneReplacedAfterTheNextRegisteredLeavesTheNextRegistered) {
    play({});
    GameplayScene* first = gameScene;
    play({}); // the next scene registers before the first is destroyed
    EXPECT_EQ(AdmobHelper::getInstance()->getListener(), gameScene);
    EXPECT_NE(first, gameScene);
    step(2);
    EXPECT_EQ(AdmobHelper::getInstance()->getListener(), gameScene);
    director->replaceScene(eng::Scene::create());
    step(2);
    EXPECT_EQ(AdmobHelper::getInstance()->getListener(), nullptr);
}

// ---- the state dump ----

TEST_F(PlayfieldTest, ThePlaySectionListsPetsChainTrapsTimersAndFlags) {
    playStarted({.totalpet = 4, .traptype = 2, .trapcount = 2});
    nlohmann::json play = eng::statedump::collect()["play"];
    ASSERT_EQ(play["pets"].size(), 4u);
    EXPECT_EQ(play["pets"][0]["type"], "normal");
    EXPECT_EQ(play["pets"][0]["state"], "normal");
    EXPECT_LT(play["pets"][0]["id"], play["pets"][1]["id"]);
    EXPECT_EQ(play["traps"].size(), 2u);
    EXPECT_EQ(play["traps"][0]["side"], -1);
    EXPECT_EQ(play["chain"], nlohmann::json::array());
    EXPECT_EQ(play["started"], true);
    EXPECT_TRUE(play.contains("tutTimer"));
    EXPECT_EQ(play["isPaused"], false);
}

} // namespace
