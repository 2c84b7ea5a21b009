#pragma once
// The coin shop: four coin packages bought through the platform's store, with the
// player's coins shown above its curtain as the map shows them. One lives on the
// level map, one on the HUD of a level; both close only by their close button.
//
// Every opening asks the store for the state of every package. A package the store
// still reports as owned (bought while nobody was listening) is consumed and
// credited then, in table order. A purchase the store confirms is consumed and
// credited at once, so the store never reports it again: a package is credited
// exactly once, however often the shop opens or the store answers. Each credit adds
// the coins (saved), posts "onUpdateMoney", is tracked and starts a coin shower;
// on the map the end of the shower pays 200 coins more. The coin label follows the
// balance every frame the shop is shown, whoever changed it.
//
// The shop holds the IAPRequester of its store requests: when the shop goes (the
// player leaves the screen), answers still on their way no longer reach it, and a
// purchase they confirm is left owned for the next opening to credit.

#include "platform/IAPInventory.h"
#include "popups/BasePopup.h"

#include "engine/label/Label.h"
#include "engine/ui/Menu.h"

#include <nlohmann/json.hpp>

#include <array>
#include <map>
#include <set>
#include <string>

inline constexpr const char* kUpdateMoneyNotification = "onUpdateMoney";

// One coin package, by index (the button's tag and its place from the top).
struct CoinPackage {
    int coins;
    double price; // shown as "$%.2f" whatever the store's currency
    const char* analyticsAction;
};

class PopupCoinShop : public BasePopup {
public:
    static PopupCoinShop* create();
    PopupCoinShop();
    ~PopupCoinShop() override;
    using BasePopup::init;
    bool init() override;

    // Asks the store for every package's state and opens; ignored while open.
    void Show() override;
    void Hide() override;

    // The close button ("itemclose") closes; a package button buys its package.
    void onSelected(eng::Ref* sender);
    void purchasePackage(const std::string& productId, bool consumable);
    void onQueryDone();
    void onPurchaseDone(const std::string& productId, bool success);
    void onUpdateMoney(eng::Ref* sender);
    void update(float dt) override;

    static constexpr int kPackageCount = 4;
    static const std::array<CoinPackage, kPackageCount> kPackages;
    // The price text of package `index`, e.g. "$3.99".
    static std::string priceText(int index);
    // The store product identifier of package `index` (the configured one).
    static std::string productId(int index);
    // The package of `productId`, or -1.
    static int packageOf(const std::string& productId);

    // ---- for tests and the state dump ----
    eng::Menu* getMenu() const { return menu; }
    eng::Label* getMoneyLabel() const { return moneyLabel; }
    // Purchases asked for and not answered yet, by product.
    int pendingPurchases(const std::string& id) const;
    // The "coinShop" section of the state dump.
    nlohmann::json dumpState() const;

    std::string typeName() const override { return "PopupCoinShop"; }

private:
    // Adds the package's coins, tells every "onUpdateMoney" observer, tracks it and
    // starts a coin shower.
    void credit(int index);
    void showMoney();

    eng::Menu* menu = nullptr;        // child of the frame
    eng::Label* moneyLabel = nullptr; // child of the popup, "lbmoney"
    bool queryPending = false;        // a product query was sent and not answered
    std::map<std::string, int> asked; // purchases sent and not answered, by product
    // Purchases credited and consumed since the last query was sent: an answer to that
    // query may still report them owned.
    std::set<std::string> consumedSinceQuery;
    IAPRequester requester; // withdraws the shop's callbacks when it goes
};
