// The coin shop with the simulated store: packages bought, failed and cancelled,
// packages still owned at opening, each purchase credited exactly once.

#include "game/screens/ShopFixture.h"

#include "platform/HostCallbacks.h"
#include "popups/PopupCoinShop.h"
#include "popups/PopupEffect.h"

#include "engine/label/Label.h"
#include "engine/services/NotificationCenter.h"

namespace {

using gametest::ShopFixture;
using host::SimulatedHost;
using host::StoreOutcome;

const std::string kCoin1 = "com.tolvinar.pondervale.packagecoin1";
const std::string kCoin2 = "com.tolvinar.pondervale.packagecoin2";
const std::string kCoin3 = "com.tolvinar.pondervale.packagecoin3";

class PopupCoinShopTest : public ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        eng::NotificationCenter::getInstance()->addObserver(
            nullptr, [this](eng::Ref*) { ++moneyUpdates; }, kUpdateMoneyNotification);
    }
    void TearDown() override {
        watch.reset();
        ShopFixture::TearDown();
    }

    PopupCoinShop* makeShop() {
        shop = PopupCoinShop::create();
        scene->addChild(shop, 1000);
        watch = shop;
        return shop;
    }
    // Opens the shop and waits for the store's answer to its query.
    void open() {
        if (shop == nullptr) {
            makeShop();
        }
        shop->Show();
        step(SimulatedHost::kStoreFrames + 1);
    }
    eng::Node* package(int index) const { return shop->getMenu()->getChildByTag(index); }
    // Buys package `index` with a finger and waits for the store's answer.
    void buy(int index) {
        press(package(index));
        step(SimulatedHost::kStoreFrames + 1);
    }
    int showers() const {
        int n = 0;
        for (eng::Node* child : shop->getChildren()) {
            n += dynamic_cast<PopupEffect*>(child) != nullptr && child->getName() == "pe";
        }
        return n;
    }
    std::string money() const { return shop->getMoneyLabel()->getString(); }
    nlohmann::json owned() const { return sim->dump().at("store").at("owned"); }
    // Buys `ids` through the store for a requester that is gone before the answers
    // come: the store keeps them as owned, as purchases the game never heard of.
    void ownWithoutCredit(const std::vector<std::string>& ids) {
        for (const std::string& id : ids) {
            auto gone = std::make_unique<IAPRequester>();
            IAPInventory::getInstance()->purchaseItem(id, true, nullptr, *gone);
        }
        step(SimulatedHost::kStoreFrames + 1);
    }

    PopupCoinShop* shop = nullptr;
    eng::RefPtr<PopupCoinShop> watch;
    int moneyUpdates = 0;
};

TEST_F(PopupCoinShopTest, ShowsFourPackagesWithFixedPricesAndTheCoinCount) {
    startHost();
    open();
    EXPECT_EQ(shop->getFrameName(), std::optional<std::string>("box_shopcoin.png"));
    EXPECT_EQ(shop->getPopCloseType(), CLOSE_BY_BUTTON);
    EXPECT_EQ(money(), "1000");
    EXPECT_EQ(shop->getChildByName("lbmoney"), shop->getMoneyLabel());
    const char* prices[] = {"$0.99", "$3.99", "$7.99", "$19.99"};
    const char* amounts[] = {"1000", "4400", "9000", "22000"};
    const eng::Size panel = shop->getFrameSize();
    const float height = package(0)->getContentSize().height;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        eng::Node* button = package(i);
        EXPECT_EQ(PopupCoinShop::priceText(i), prices[i]);
        EXPECT_EQ(button->getName(), PopupCoinShop::productId(i));
        EXPECT_EQ(
            button->getPosition(),
            (eng::Vec2{panel.width * 0.5f, panel.height - 380 - height * static_cast<float>(i)}));
        std::vector<std::string> texts;
        for (eng::Node* child : button->getChildren()) {
            if (auto* label = dynamic_cast<eng::Label*>(child)) {
                texts.push_back(label->getString());
            }
        }
        EXPECT_EQ(texts, (std::vector<std::string>{amounts[i], prices[i]}));
    }
    EXPECT_EQ(shop->getMenu()->getChildByName("itemclose")->getPosition(),
              (eng::Vec2{panel.width - 150, panel.height - 150}));
    EXPECT_EQ(playsOf("sounds/target_board.mp3"), 1);
}

TEST_F(PopupCoinShopTest, OnlyTheCloseButtonClosesIt) {
    startHost();
    open();
    addBackstop();
    tap({20, 20});
    tap({width() - 20, 400});
    EXPECT_TRUE(shop->isShow());
    EXPECT_FALSE(shop->isClosing());
    EXPECT_EQ(backstopTouches, 0);
    press(shop->getMenu()->getChildByName("itemclose"));
    EXPECT_TRUE(shop->isClosing());
    step(30);
    EXPECT_FALSE(shop->isShow());
    EXPECT_EQ(playsOf("sounds/target_board_gone.mp3"), 1);
}

TEST_F(PopupCoinShopTest, ABoughtPackageIsCreditedConsumedAndCelebrated) {
    const eng::logging::ScopedDebug debugLines; // the lines checked are debug lines
    startHost();
    open();
    buy(1);
    EXPECT_EQ(coins(), 1000 + 4400);
    EXPECT_EQ(money(), "5400");
    EXPECT_EQ(moneyUpdates, 1);
    EXPECT_EQ(showers(), 1);
    EXPECT_EQ(trackedCount("ActionName_Shop_Pack2"), 1);
    EXPECT_EQ(hostCalls("purchaseIAPItem"), 1);
    EXPECT_EQ(hostCalls("consumeIAPItem"), 1);
    EXPECT_EQ(owned(), nlohmann::json::array()); // the store no longer holds it
    EXPECT_TRUE(eng::logcapture::contains("PopupCoinShop::onPurchaseDone " + kCoin2));

    // The shower ends on its own; the shop pays nothing more for it.
    step(4 * 60);
    EXPECT_EQ(showers(), 0);
    EXPECT_EQ(coins(), 5400);
}

TEST_F(PopupCoinShopTest, FailedAndCancelledPurchasesCreditNothing) {
    const eng::logging::ScopedDebug debugLines; // the lines checked are debug lines
    for (StoreOutcome outcome : {StoreOutcome::Fail, StoreOutcome::Cancel}) {
        SCOPED_TRACE(outcome == StoreOutcome::Fail ? "failed" : "cancelled");
        eng::logcapture::clear();
        startHost(outcome);
        open();
        buy(0);
        EXPECT_EQ(coins(), 1000);
        EXPECT_EQ(moneyUpdates, 0);
        EXPECT_EQ(showers(), 0);
        EXPECT_EQ(hostCalls("consumeIAPItem"), 0);
        EXPECT_EQ(owned(), nlohmann::json::array());
        EXPECT_TRUE(eng::logcapture::contains("PopupCoinShop::onPurchaseDone " + kCoin1));
        shop->Hide();
        step(31);
    }
}

TEST_F(PopupCoinShopTest, PackagesStillOwnedAtOpeningAreConsumedAndCreditedInTableOrder) {
    const eng::logging::ScopedDebug debugLines; // the lines checked are debug lines
    startHost();
    ownWithoutCredit({kCoin3, kCoin1});
    ASSERT_EQ(owned(), nlohmann::json::array({kCoin1, kCoin3}));
    EXPECT_EQ(coins(), 1000);

    open();
    EXPECT_EQ(coins(), 1000 + 1000 + 9000);
    EXPECT_EQ(moneyUpdates, 2);
    EXPECT_EQ(showers(), 2);
    std::vector<std::string> credited;
    for (const std::string& t : tracked()) {
        if (t.find("ActionName_Shop_") != std::string::npos) {
            credited.push_back(t);
        }
    }
    EXPECT_EQ(credited, (std::vector<std::string>{"Action_Ux ActionName_Shop_Pack1",
                                                  "Action_Ux ActionName_Shop_Pack3"}));
    EXPECT_EQ(owned(), nlohmann::json::array());
    EXPECT_TRUE(eng::logcapture::contains("PopupCoinShop::onQueryDone"));
}

TEST_F(PopupCoinShopTest, APurchaseIsCreditedOnceHoweverOftenTheShopOpens) {
    startHost();
    open();
    buy(0);
    EXPECT_EQ(coins(), 2000);
    step(4 * 60); // the coin shower, which takes every touch, is over
    for (int i = 0; i < 3; ++i) {
        press(shop->getMenu()->getChildByName("itemclose"));
        step(31);
        open();
    }
    EXPECT_EQ(hostCalls("queryIAPItems"), 4);
    EXPECT_EQ(coins(), 2000);
    EXPECT_EQ(moneyUpdates, 1);
}

TEST_F(PopupCoinShopTest, RepeatedOrStaleStoreAnswersCreditNothingMore) {
    startHost();
    open();
    shop->Hide();
    step(31);
    shop->Show();                 // a new query is on its way
    shop->onSelected(package(0)); // and a purchase, while the panel still grows
    // The store answers by hand, before the simulated store would.
    HostCallbacks::nativePurchaseItem(kCoin1, true);
    ASSERT_EQ(coins(), 2000);
    // The same purchase answered again, and an answer for a purchase never asked for.
    HostCallbacks::nativePurchaseItem(kCoin1, true);
    HostCallbacks::nativePurchaseItem(kCoin2, true);
    // The query's answer, made before the purchase was consumed, and the same again.
    HostCallbacks::nativeQueryIAPItems({kCoin1}, {"$0.99"}, {"Pouch"}, {true});
    HostCallbacks::nativeQueryIAPItems({kCoin1}, {"$0.99"}, {"Pouch"}, {true});
    EXPECT_EQ(coins(), 2000);
    EXPECT_EQ(moneyUpdates, 1);
    EXPECT_TRUE(eng::logcapture::contains("credited since the query was sent"));
    EXPECT_TRUE(eng::logcapture::contains("no purchase of " + kCoin2 + " is waiting"));
}

TEST_F(PopupCoinShopTest, TwoTapsBuyTwoPackages) {
    startHost();
    open();
    press(package(0));
    press(package(2));
    step(SimulatedHost::kStoreFrames + 1);
    EXPECT_EQ(coins(), 1000 + 1000 + 9000);
    EXPECT_EQ(showers(), 2);
}

TEST_F(PopupCoinShopTest, AShopGoneBeforeTheAnswerLeavesThePurchaseForTheNextOpening) {
    startHost();
    open();
    press(package(1));
    shop->removeFromParent(); // the player left the level
    watch.reset();
    shop = nullptr;
    step(SimulatedHost::kStoreFrames + 1);
    EXPECT_EQ(coins(), 1000);
    EXPECT_EQ(owned(), nlohmann::json::array({kCoin2}));

    open(); // a new screen's shop
    EXPECT_EQ(coins(), 1000 + 4400);
    EXPECT_EQ(owned(), nlohmann::json::array());
}

TEST_F(PopupCoinShopTest, OpeningShowsTheCoinsEarnedMeanwhile) {
    startHost();
    makeShop();
    levels()->addCoin(250);
    open();
    EXPECT_EQ(money(), "1250");
}

TEST_F(PopupCoinShopTest, TheDumpShowsTheShop) {
    startHost();
    open();
    press(package(3));
    const nlohmann::json dump = section("coinShop");
    EXPECT_EQ(dump.at("shown"), true);
    EXPECT_EQ(dump.at("money"), "1000");
    EXPECT_EQ(dump.at("packages").at(3).at("price"), "$19.99");
    EXPECT_EQ(dump.at("packages").at(3).at("pending"), 1);
    step(SimulatedHost::kStoreFrames + 1);
    EXPECT_EQ(section("coinShop").at("showers"), 1);
    EXPECT_EQ(section("coinShop").at("money"), "23000");
}

} // namespace
