// The pre-level booster popup, played with a finger on stepped frames: locks and
// their unlocking, buying and paying back, the video offer, and PLAY.

#include "game/screens/ShopFixture.h"

#include "data/SaveFile.h"
#include "flow/GameManager.h"
#include "screens/PopupSelectItem.h"

#include "engine/scene/Scene.h"

namespace {

using gametest::ShopFixture;
using host::SimulatedHost;

constexpr int kPrice = 200;

// The progress record as stored on disk.
strSaveData saveFileRecord() {
    return savefile::load(LevelManager::saveFilePath()).decoded.value;
}

class PopupSelectItemTest : public ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        startHost();
        screen = std::make_unique<gametest::RelayScreen>(&popup);
        // Scene 2 stands for the level in play: a bare scene we can recognise.
        scenetable::setFactory(2, [this] {
            levelScene = eng::Scene::create();
            return levelScene;
        });
    }

    // Creates the popup (as the map does) and opens it for level index `level`.
    PopupSelectItem* open(int level) {
        if (popup == nullptr) {
            popup = PopupSelectItem::create();
            scene->addChild(popup, 1000);
        }
        levels()->setTempLevel(level);
        popup->Show();
        step(30); // grown in
        return popup;
    }
    void unlockAll() {
        for (int i = 0; i < 4; ++i) {
            levels()->activeItem(i);
        }
    }
    void pressSlot(int slot) { press(popup->getToggle(slot)); }
    void pressClose() { press(popup->getMenu()->getChildByName("itemclose")); }
    void pressPlay() { press(popup->getMenu()->getChildByTag(PopupSelectItem::kTagPlay)); }
    std::string detail() const { return popup->getDetailLabel()->getString(); }
    bool videoOffered() const { return popup->getWatchVideoItem()->isVisible(); }
    // Asks for a rewarded video, as start-up does, and steps until it is ready.
    void waitForVideo() {
        AdmobHelper::getInstance()->loadRewardAd();
        for (int i = 0; i < 120 && !sim->isRewardLoaded(); ++i) {
            step();
        }
        ASSERT_TRUE(sim->isRewardLoaded());
    }

    std::unique_ptr<gametest::RelayScreen> screen;
    PopupSelectItem* popup = nullptr;
    eng::Scene* levelScene = nullptr;
};

TEST_F(PopupSelectItemTest, LaidOutAsTheMapShowsIt) {
    open(0);
    const eng::Size panel = popup->getFrameSize();
    EXPECT_EQ(popup->getFrameName(), std::optional<std::string>("box_shopcoin.png"));
    EXPECT_EQ(popup->getPopCloseType(), CLOSE_BY_BUTTON);
    EXPECT_EQ(popup->getMenu()->getParent(), popup->getFrame());
    EXPECT_EQ(popup->getMenu()->getLocalZOrder(), 100);
    EXPECT_EQ(popup->getLevelLabel()->getName(), "labellv");
    EXPECT_EQ(popup->getDetailLabel()->getName(), "lbdetail");
    EXPECT_EQ(popup->getMenu()->getChildByName("itemclose")->getPosition(),
              (eng::Vec2{panel.width - 150, panel.height - 150}));
    EXPECT_EQ(popup->getMenu()->getChildByTag(11)->getPosition(),
              (eng::Vec2{panel.width * 0.5f, panel.height * 0.27f}));
    const float slotWidth = popup->getToggle(0)->getContentSize().width;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        eng::MenuItemToggle* toggle = popup->getToggle(i);
        EXPECT_EQ(toggle->getTag(), i);
        EXPECT_EQ(toggle->getSubItems().size(), 2u);
        EXPECT_EQ(toggle->getPosition(), (eng::Vec2{(slotWidth + 50) * static_cast<float>(i) + 300,
                                                    panel.height * 0.62f}));
        EXPECT_EQ(popup->getPrice(i)->getString(), "200");
        EXPECT_EQ(popup->getPrice(i)->getLocalZOrder(), 4);
        EXPECT_FLOAT_EQ(popup->getLock(i)->getScale(), 1.5f);
        EXPECT_EQ(popup->getLock(i)->getLocalZOrder(), 5);
        EXPECT_EQ(popup->getCheck(i)->getLocalZOrder(), 3);
        EXPECT_FALSE(popup->getCheck(i)->isVisible());
    }
    EXPECT_EQ(playsOf("sounds/target_board.mp3"), 1);
}

TEST_F(PopupSelectItemTest, LevelOneHasEveryBoosterLockedAndNamesWhereTheFirstUnlocks) {
    waitForVideo();
    open(0);
    EXPECT_EQ(popup->getLevelLabel()->getString(), "LEVEL 1");
    EXPECT_EQ(detail(), "No item selected");
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(popup->getLock(i)->isVisible());
        EXPECT_FALSE(popup->getPrice(i)->isVisible());
    }
    pressSlot(0);
    EXPECT_EQ(detail(), "unlock at level 2");
    EXPECT_EQ(coins(), 1000);
    EXPECT_FALSE(popup->isItemSelected(0));
    EXPECT_EQ(popup->getToggle(0)->getSelectedIndex(), 0);
    EXPECT_FALSE(videoOffered()); // a locked booster is not offered for a video
    pressSlot(3);
    EXPECT_EQ(detail(), "unlock at level 5");
}

TEST_F(PopupSelectItemTest, LevelThreeUnlocksTheFirstTwoBoostersForGood) {
    open(2);
    EXPECT_EQ(popup->getLevelLabel()->getString(), "LEVEL 3");
    // Stored at once.
    const strSaveData stored = saveFileRecord();
    EXPECT_EQ(std::vector<bool>(stored.itemState, stored.itemState + 4),
              (std::vector<bool>{true, true, false, false}));

    // The lock waits a second, grows for one and fades for one; the price fades in
    // after two seconds.
    EXPECT_TRUE(popup->getLock(0)->isVisible());
    EXPECT_EQ(popup->getPrice(0)->getOpacity(), 0);
    step(150); // three seconds after opening
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(popup->getLock(i)->getScale(), 4.f);
        EXPECT_EQ(popup->getLock(i)->getOpacity(), 0);
        EXPECT_TRUE(popup->getPrice(i)->isVisible());
        EXPECT_EQ(popup->getPrice(i)->getOpacity(), 255);
    }
    for (int i = 2; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(popup->getLock(i)->getOpacity(), 255);
        EXPECT_FALSE(popup->getPrice(i)->isVisible());
    }

    // The next opening shows them plainly unlocked.
    pressClose();
    step(30);
    open(2);
    EXPECT_FALSE(popup->getLock(0)->isVisible());
    EXPECT_EQ(popup->getPrice(0)->getOpacity(), 255);
    EXPECT_EQ(section("boosterPopup").at("slots").at(1).at("unlocked"), true);
    EXPECT_EQ(section("boosterPopup").at("slots").at(2).at("unlocked"), false);
}

TEST_F(PopupSelectItemTest, TooFewCoinsOffersAVideoThatGrantsTheBoosterForFree) {
    setCoins(150);
    waitForVideo();
    open(2);
    pressSlot(0);
    EXPECT_EQ(detail(), "Not enough money");
    EXPECT_TRUE(videoOffered());
    EXPECT_FALSE(popup->isItemSelected(0));
    EXPECT_EQ(popup->getToggle(0)->getSelectedIndex(), 0); // sprang back

    press(popup->getWatchVideoItem());
    EXPECT_TRUE(popup->getIsVideoShowing());
    EXPECT_FALSE(videoOffered());
    EXPECT_TRUE(sim->isVideoPlaying());
    step(SimulatedHost::kVideoPlayFrames + 5); // the video plays to its end
    EXPECT_FALSE(popup->getIsVideoShowing());
    EXPECT_TRUE(popup->isItemSelected(0));
    EXPECT_TRUE(popup->isItemByVideo(0));
    EXPECT_TRUE(popup->getCheck(0)->isVisible());
    EXPECT_FALSE(popup->getPrice(0)->isVisible());
    EXPECT_EQ(detail(), "It can bomb the pets with- in a certain range.");
    EXPECT_EQ(coins(), 150);
    EXPECT_EQ(trackedCount("ActionName_SelectItem_WatchVideo"), 1);
    EXPECT_EQ(trackedCount("ActionName_SelectItem_VideoDone"), 1);

    // Tapping it keeps it; closing pays nothing back.
    pressSlot(0);
    EXPECT_TRUE(popup->isItemSelected(0));
    pressClose();
    step(30);
    EXPECT_EQ(coins(), 150);
}

TEST_F(PopupSelectItemTest, AVideoClosedEarlyGrantsNothing) {
    setCoins(150);
    waitForVideo();
    open(2);
    pressSlot(1);
    press(popup->getWatchVideoItem());
    press(popup->getWatchVideoItem()); // hidden now: one video only
    EXPECT_EQ(hostCalls("ShowRewardVideo"), 1);
    step(30);
    sim->cancelVideo();
    step(5);
    EXPECT_FALSE(popup->isItemSelected(1));
    EXPECT_FALSE(popup->getIsVideoShowing());
    EXPECT_EQ(popup->getVideoToggle(), nullptr);
    EXPECT_EQ(trackedCount("ActionName_SelectItem_VideoCancel"), 1);
    EXPECT_EQ(coins(), 150);
}

TEST_F(PopupSelectItemTest, AVideoReadyAfterTheTapStillBringsTheOffer) {
    setCoins(150);
    levels()->setTempLevel(2);
    popup = PopupSelectItem::create();
    scene->addChild(popup, 1000);
    popup->Show(); // asks for a video, which is not there yet
    EXPECT_EQ(hostCalls("LoadRewardAd"), 1);
    step(10);
    pressSlot(0);
    EXPECT_EQ(detail(), "Not enough money");
    EXPECT_FALSE(videoOffered());
    step(SimulatedHost::kAdLoadFrames);
    EXPECT_TRUE(videoOffered());
}

TEST_F(PopupSelectItemTest, BoostersBoughtAndThePopupClosedRestoreTheBalance) {
    unlockAll();
    open(6);
    pressSlot(0);
    pressSlot(2);
    EXPECT_EQ(coins(), 1000 - 2 * kPrice);
    EXPECT_EQ(detail(), "The number of pets will be reduced by one.");
    EXPECT_EQ(playsOf("sounds/booster_unlocked.mp3"), 2);
    // The check mark shrinks in over 0.15 s.
    EXPECT_FLOAT_EQ(popup->getCheck(2)->getScale(), 4.f);
    step(10);
    EXPECT_FLOAT_EQ(popup->getCheck(2)->getScale(), 1.f);
    EXPECT_EQ(popup->getCheck(2)->getOpacity(), 255);

    pressClose();
    EXPECT_EQ(coins(), 1000);
    EXPECT_FALSE(popup->isItemSelected(0));
    EXPECT_EQ(playsOf("sounds/target_board_gone.mp3"), 1);
    // Stored as paid back.
    EXPECT_EQ(saveFileRecord().currCoin, 1000);
}

// Every purchase is stored with the coins it took, until the level starts with it
// or it is paid back; the stored record always adds up to the balance before.
TEST_F(PopupSelectItemTest, PurchasesAreStoredWithTheirChargeUntilPlayOrRefund) {
    unlockAll();
    open(6);
    pressSlot(0);
    pressSlot(3);
    strSaveData stored = saveFileRecord();
    EXPECT_EQ(stored.currCoin, 600);
    EXPECT_EQ(stored.boostersBought, 0b1001);
    EXPECT_EQ(stored.boostersPaid, 2 * kPrice);
    pressSlot(0); // deselected: paid back
    stored = saveFileRecord();
    EXPECT_EQ(stored.currCoin, 800);
    EXPECT_EQ(stored.boostersBought, 0b1000);
    EXPECT_EQ(stored.boostersPaid, kPrice);
    pressPlay(); // taken into the level: final
    stored = saveFileRecord();
    EXPECT_EQ(stored.currCoin, 800);
    EXPECT_EQ(stored.boostersBought, 0);
    EXPECT_EQ(stored.boostersPaid, 0);
}

// Taps on a popup that shrinks away change nothing: the close has paid back what
// was bought, and a booster bought now would be paid back by nobody.
TEST_F(PopupSelectItemTest, TapsOnAClosingPopupBuyNothing) {
    unlockAll();
    open(6);
    pressSlot(1);
    pressClose();
    step(15);
    ASSERT_TRUE(popup->isClosing());
    pressSlot(0);
    pressPlay();
    EXPECT_EQ(coins(), 1000);
    EXPECT_FALSE(popup->isItemSelected(0));
    EXPECT_EQ(saveFileRecord().boostersBought, 0);
    step(30);
    open(6);
    EXPECT_EQ(coins(), 1000);
}

TEST_F(PopupSelectItemTest, ADoubleCloseRefundsOnce) {
    unlockAll();
    open(6);
    pressSlot(0);
    pressSlot(1);
    EXPECT_EQ(coins(), 600);
    pressClose();
    pressClose(); // the second tap lands while the popup shrinks
    popup->Hide();
    EXPECT_EQ(coins(), 1000);
    step(30);
    popup->Hide(); // and on a hidden popup
    EXPECT_EQ(coins(), 1000);
    EXPECT_EQ(playsOf("sounds/target_board_gone.mp3"), 1);
}

TEST_F(PopupSelectItemTest, DeselectingAPaidBoosterPaysItBack) {
    unlockAll();
    open(6);
    pressSlot(3);
    EXPECT_EQ(coins(), 800);
    EXPECT_EQ(detail(), "It will be multyply your score by 1.5X!");
    pressSlot(3);
    EXPECT_EQ(coins(), 1000);
    EXPECT_FALSE(popup->isItemSelected(3));
    EXPECT_EQ(detail(), "No item selected");
    EXPECT_TRUE(popup->getPrice(3)->isVisible());
    step(10); // the check mark grows out and goes
    EXPECT_FALSE(popup->getCheck(3)->isVisible());
}

TEST_F(PopupSelectItemTest, PlayStartsTheLevelWithTheChosenBoosters) {
    unlockAll();
    open(6);
    pressSlot(0);
    pressSlot(3);
    pressPlay();
    EXPECT_EQ(coins(), 600); // bought for good
    EXPECT_EQ(levels()->getCurrMapId(), 6);
    const bool* chosen = levels()->getItemSelecteds();
    EXPECT_EQ(std::vector<bool>(chosen, chosen + 4), (std::vector<bool>{true, false, false, true}));
    EXPECT_EQ(levels()->getCurrItems()[0], 2);
    EXPECT_EQ(levels()->getCurrItems()[1], 0);
    EXPECT_FALSE(levels()->getIsShowPopItem());
    EXPECT_TRUE(popup->getIsChangingScene());
    EXPECT_TRUE(popup->isClosing());
    const std::vector<std::string> actions = tracked();
    const std::vector<std::string> expected{"Action_Gp ActionName_SelectLevel_OpenLevel_0_To_10",
                                            "Action_Ux ActionName_SelectItem_Bomb",
                                            "Action_Ux ActionName_SelectItem_Score"};
    EXPECT_EQ(std::vector<std::string>(actions.end() - 3, actions.end()), expected);
    EXPECT_EQ(playsOf("sounds/bn_pressed.mp3"), 1);
    step();
    EXPECT_EQ(director->getRunningScene(), levelScene);
    EXPECT_EQ(GameManager::getInstance()->getCurrentSceneId(), 2);
}

TEST_F(PopupSelectItemTest, TheOpenLevelEventNamesTheLevelsTen) {
    const struct {
        int level;
        const char* action;
    } cases[] = {{9, "ActionName_SelectLevel_OpenLevel_0_To_10"},
                 {10, "ActionName_SelectLevel_OpenLevel_10_To_20"}};
    levels()->loadMapsFrom(gametest::levelTable(20));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        levels()->setTempLevel(c.level);
        PopupSelectItem* p = PopupSelectItem::create();
        scene->addChild(p);
        p->Show();
        p->onChangeScene();
        EXPECT_EQ(tracked().back(), std::string("Action_Gp ") + c.action);
    }
}

// The popup lives as long as the map: a booster the player watched a video for
// stays his, and is never charged, when he closes the popup and opens it again.
TEST_F(PopupSelectItemTest, ABoosterGrantedByAVideoStaysGrantedOnTheNextOpening) {
    setCoins(150);
    waitForVideo();
    open(2);
    pressSlot(0);
    press(popup->getWatchVideoItem());
    step(SimulatedHost::kVideoPlayFrames + 5);
    pressClose();
    step(30);
    setCoins(1000);
    open(2);
    EXPECT_TRUE(popup->isItemSelected(0));
    EXPECT_TRUE(popup->getCheck(0)->isVisible());
    EXPECT_EQ(detail(), PopupSelectItem::kSlots[0].description); // not "No item selected"
    pressSlot(0);
    EXPECT_EQ(coins(), 1000); // not charged
    pressPlay();
    EXPECT_TRUE(levels()->getItemSelecteds()[0]);
    EXPECT_EQ(coins(), 1000);
}

// An offer left open when the popup closed is not taken up by a video the player
// then watches elsewhere on the map (a gift box).
TEST_F(PopupSelectItemTest, AClosedPopupIgnoresVideosWatchedElsewhere) {
    setCoins(150);
    waitForVideo();
    open(2);
    pressSlot(0);
    EXPECT_TRUE(videoOffered());
    pressClose();
    step(30);
    screen->onRewarded();
    screen->onRewardedVideoAdClosed();
    EXPECT_FALSE(popup->isItemSelected(0));
    EXPECT_FALSE(popup->isItemByVideo(0));
}

// A booster unlocked on a later level is on offer when an earlier level is replayed.
TEST_F(PopupSelectItemTest, AnUnlockedBoosterOnAReplayedLevelIsOnOffer) {
    unlockAll();
    setCoins(150);
    waitForVideo();
    open(0);
    EXPECT_FALSE(popup->getLock(3)->isVisible());
    pressSlot(3);
    EXPECT_EQ(detail(), "Not enough money");
    EXPECT_TRUE(videoOffered());
    setCoins(1000);
    pressSlot(3);
    EXPECT_TRUE(popup->isItemSelected(3));
    EXPECT_EQ(coins(), 800);
}

TEST_F(PopupSelectItemTest, OutsideTouchesDoNotCloseIt) {
    open(2);
    addBackstop();
    tap({20, 20});
    EXPECT_TRUE(popup->isShow());
    EXPECT_FALSE(popup->isClosing());
    EXPECT_EQ(backstopTouches, 0);
}

TEST_F(PopupSelectItemTest, TheDumpShowsTheChoice) {
    unlockAll();
    open(4);
    pressSlot(1);
    const nlohmann::json dump = section("boosterPopup");
    EXPECT_EQ(dump.at("shown"), true);
    EXPECT_EQ(dump.at("level"), "LEVEL 5");
    EXPECT_EQ(dump.at("slots").at(1).at("selected"), true);
    EXPECT_EQ(dump.at("slots").at(1).at("price"), "");
    EXPECT_EQ(dump.at("slots").at(0).at("price"), "200");
    EXPECT_EQ(dump.at("videoOffer"), -1);
}

} // namespace
