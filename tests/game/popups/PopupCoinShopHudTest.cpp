// The coin shop in its home on the HUD of a level: a purchase there yields the
// package's coins and nothing more (only the map pays extra for a coin shower).

#include "game/hud/HudFixture.h"

#include "platform/HostCallbacks.h"
#include "popups/PopupCoinShop.h"

namespace {

class PopupCoinShopHudTest : public gametest::HudFixture {};

TEST_F(PopupCoinShopHudTest, APurchaseFromTheHudShopYieldsThePackageOnly) {
    startedHud(gametest::scoreLevel(1));
    auto* shop = dynamic_cast<PopupCoinShop*>(hud->getChildByTag(hudlayout::kTagPopupCoinShop));
    ASSERT_NE(shop, nullptr);
    hud->showShopPopup();
    step(30);
    ASSERT_TRUE(shop->isShow());
    EXPECT_EQ(host->callsOf("queryIAPItems").size(), 1u);
    const int before = levels()->getSaveData().currCoin;

    tap(centreOf(shop->getMenu()->getChildByTag(1)));
    ASSERT_EQ(host->callsOf("purchaseIAPItem").size(), 1u);
    HostCallbacks::nativePurchaseItem(PopupCoinShop::productId(1), true);
    step(5 * 60); // the coin shower plays out
    EXPECT_EQ(levels()->getSaveData().currCoin, before + 4400);
    EXPECT_EQ(host->callsOf("consumeIAPItem").size(), 1u);
}

} // namespace
