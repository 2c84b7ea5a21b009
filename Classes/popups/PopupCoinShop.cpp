/*
 * Sells coin packages from a fixed table; a button's name is its store product id, and the id
 * leads back to a table row when the store answers. A credit is reached in two ways: Show sends an
 * inventory query that ends in onQueryDone, and a button press runs through onSelected and
 * purchasePackage to onPurchaseDone. Both consume the item at the store before they call credit,
 * which pays the coins. The counts in asked, the queryPending flag and the consumedSinceQuery set
 * decide whether an answer may still pay. The money label is a copy of the saved balance,
 * refreshed by showMoney.
 */
#include "popups/PopupCoinShop.h"

#include "data/LevelManager.h"
#include "flow/GameManager.h"
#include "platform/NativeUtils.h"
#include "popups/PopupEffect.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/StateDump.h"
#include "engine/services/NotificationCenter.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/MenuItemImage.h"

#include <cstdio>

// Row order matters: row i is paired with entry i of IAPInventory::productIds(). Row 1, for
// example, pays 4400 coins for whatever id stands second in that list, so moving a row without its
// id would credit the wrong amount.
const std::array<CoinPackage, PopupCoinShop::kPackageCount> PopupCoinShop::kPackages = {{
    {1000, 0.99, "ActionName_Shop_Pack1"},
    {4400, 3.99, "ActionName_Shop_Pack2"},
    {9000, 7.99, "ActionName_Shop_Pack3"},
    {22000, 19.99, "ActionName_Shop_Pack4"},
}};

namespace {

constexpr const char* kDumpSection = "coinShop";
// The shop that owns the dump section: the one created last.
const PopupCoinShop* gDumped = nullptr;

constexpr const char* kPanel = "box_shopcoin.png";
constexpr const char* kCloseName = "itemclose";
constexpr const char* kMoneyName = "lbmoney";
// Higher than the 100 that credit gives a shower, so the balance stays drawn over the flying
// coins.
constexpr int kMoneyZOrder = 1001;
constexpr float kMoneyFadeSeconds = 1.f;
constexpr float kFirstPackageTop = 380.f;

constexpr const char* kSoundShow = "sounds/target_board.mp3";
constexpr const char* kSoundHide = "sounds/target_board_gone.mp3";

// Negative indexes must be ruled out before the call: the cast would turn -1 into a huge position.
std::size_t at(int index) {
    return static_cast<std::size_t>(index);
}

} // namespace

PopupCoinShop* PopupCoinShop::create() {
    return eng::createAutoreleased<PopupCoinShop>();
}

PopupCoinShop::PopupCoinShop() {
    // Registered before init has built the label; a notification in between does no harm, because
    // showMoney looks the label up by name and does nothing when it is not there.
    eng::NotificationCenter::getInstance()->addObserver(this, &PopupCoinShop::onUpdateMoney,
                                                        kUpdateMoneyNotification);
}

PopupCoinShop::~PopupCoinShop() {
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    // An older shop that goes after a newer one was created must leave the dump section alone,
    // since it belongs to the newer one by then.
    if (gDumped == this) {
        gDumped = nullptr;
        eng::statedump::removeSection(kDumpSection);
    }
}

// Index 2 gives "$7.99"; an index outside the table, such as -1 or 4, gives an empty text.
std::string PopupCoinShop::priceText(int index) {
    if (index < 0 || index >= kPackageCount) {
        return "";
    }
    char text[32];
    std::snprintf(text, sizeof text, "$%.2f", kPackages[at(index)].price);
    return text;
}

std::string PopupCoinShop::productId(int index) {
    const std::vector<std::string> ids = IAPInventory::productIds();
    // Checked against the length of the id list, not the package count, so a shorter list yields
    // an empty id and not a read past its end.
    return index >= 0 && at(index) < ids.size() ? ids[at(index)] : std::string();
}

// The reverse of productId. If an id stood in the list twice, the lower index would win.
int PopupCoinShop::packageOf(const std::string& id) {
    const std::vector<std::string> ids = IAPInventory::productIds();
    for (int i = 0; i < kPackageCount && at(i) < ids.size(); ++i) {
        if (ids[at(i)] == id) {
            return i;
        }
    }
    return -1;
}

bool PopupCoinShop::init() {
    if (!BasePopup::init(kPanel)) {
        return false;
    }
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const float fw = frameSize.width;
    const float fh = frameSize.height;
    // One callback serves the close button and the packages; onSelected tells them apart by node
    // name, so each item needs its name set.
    auto callback = [this](eng::Ref* sender) { onSelected(sender); };

    // The map's coin display, repeated above the curtain.
    eng::Sprite* bar = eng::Sprite::createWithSpriteFrameName("top_bar_map.png");
    bar->setAnchorPoint({0.f, 1.f});
    bar->setPosition(0.f, win.height);
    addChild(bar, 1);

    eng::Sprite* coin = eng::Sprite::createWithSpriteFrameName("icon_coin.png");
    coin->setPosition(150.f, win.height - 110.f);
    coin->setScale(1.15f);
    coin->setOpacity(0);
    coin->runAction(eng::FadeIn::create(kMoneyFadeSeconds));
    addChild(coin, kMoneyZOrder);

    moneyLabel = eng::Label::createWithBMFont(
        "font_yellow.fnt", std::to_string(LevelManager::getInstance()->getSaveData().currCoin),
        eng::TextHAlignment::Left);
    moneyLabel->setPosition(200.f, win.height - 100.f);
    moneyLabel->setAnchorPoint({0.f, 0.5f});
    moneyLabel->setScale(1.f);
    moneyLabel->setOpacity(0);
    moneyLabel->runAction(eng::FadeIn::create(kMoneyFadeSeconds));
    // The name is what showMoney searches for; without it the label would keep its first text.
    addChild(moneyLabel, kMoneyZOrder, kMoneyName);

    menu = eng::Menu::create();
    menu->setPosition(0.f, 0.f);
    frame->addChild(menu, 100);

    eng::MenuItem* close = eng::MenuItemImage::createWithFrameNames(
        "btn_close_0.png", "btn_close_1.png", "", callback);
    close->setPosition(fw - 150.f, fh - 150.f);
    menu->addChild(close, 1, kCloseName);

    eng::Sprite* title = eng::Sprite::createWithSpriteFrameName("lb_shopcoin.png");
    title->setPosition(fw * 0.5f, fh - 150.f);
    frame->addChild(title, 2);

    for (int i = 0; i < kPackageCount; ++i) {
        eng::MenuItem* button = eng::MenuItemImage::createWithFrameNames(
            "btn_shop_coin_0.png", "btn_shop_coin_1.png", "", callback);
        const float bw = button->getContentSize().width;
        const float bh = button->getContentSize().height;
        // This name is handed to the store as the product id when the button is pressed.
        button->setName(productId(i));
        // Rows are stacked one button height apart. With a height of 150 their centres lie 380,
        // 530, 680 and 830 below the top of the panel.
        button->setPosition(fw * 0.5f, fh - kFirstPackageTop - bh * static_cast<float>(i));

        eng::Sprite* icon = eng::Sprite::createWithSpriteFrameName("icon_coin.png");
        icon->setPosition(130.f, bh * 0.5f + 5.f);
        button->addChild(icon);

        eng::Label* coins =
            eng::Label::createWithBMFont("font_yellow.fnt", std::to_string(kPackages[at(i)].coins));
        coins->setPosition(330.f, bh * 0.5f + 15.f);
        coins->setScale(0.8f);
        button->addChild(coins);

        eng::Label* price = eng::Label::createWithBMFont("font_white.fnt", priceText(i));
        price->setPosition(bw * 0.5f + 220.f, bh * 0.5f + 15.f);
        price->setScale(0.8f);
        button->addChild(price);

        menu->addChild(button, 1, i);
    }

    // Has to follow the base init, which sets closing by an outside touch.
    setPopCloseType(CLOSE_BY_BUTTON);
    setVisible(false);
    // Every change of the coins shows (the map's 200 after a shower, coins landing in
    // a level behind the shop), not only the shop's own credits.
    scheduleUpdate();

    // The section's function reads gDumped and does not capture this, so it yields null once no
    // shop owns the section.
    gDumped = this;
    eng::statedump::setSection(
        kDumpSection, [] { return gDumped ? gDumped->dumpState() : nlohmann::json(nullptr); });
    return true;
}

void PopupCoinShop::Show() {
    if (showFlag && !closing) {
        return; // open already: one query per opening
    }
    // Raised before the request goes out, so even an answer that came during the call would find
    // the flag set.
    queryPending = true;
    consumedSinceQuery.clear();
    IAPInventory::getInstance()->queryInventory([this] { onQueryDone(); }, requester);
    GameManager::getInstance()->playEffect(kSoundShow);
    showMoney(); // coins may have changed while the shop was closed
    BasePopup::Show();
}

void PopupCoinShop::Hide() {
    // The same conditions as in the base Hide, tested here first so that an ignored call plays no
    // sound.
    if (!showFlag || closing) {
        return;
    }
    GameManager::getInstance()->playEffect(kSoundHide);
    BasePopup::Hide();
}

void PopupCoinShop::onSelected(eng::Ref* sender) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (node == nullptr) {
        return;
    }
    if (node->getName() == kCloseName) {
        Hide();
        return;
    }
    purchasePackage(node->getName(), true);
}

void PopupCoinShop::purchasePackage(const std::string& id, bool consumable) {
    // A count and not a flag: two presses on one package make 2, and each answer takes one away.
    // It is raised before the request, so the answer finds it.
    ++asked[id];
    IAPInventory::getInstance()->purchaseItem(
        id, consumable, [this](const std::string& done, bool ok) { onPurchaseDone(done, ok); },
        requester);
}

int PopupCoinShop::pendingPurchases(const std::string& id) const {
    // Uses find, because operator[] would add an entry for each id merely asked about.
    auto it = asked.find(id);
    return it == asked.end() ? 0 : it->second;
}

void PopupCoinShop::onPurchaseDone(const std::string& id, bool success) {
    eng::logDebugf("shop", "PopupCoinShop::onPurchaseDone %s", id.c_str());
    auto it = asked.find(id);
    if (it == asked.end() || it->second <= 0) {
        // Not a purchase of ours, or one answered already: a purchase that really went
        // through is still owned at the store, and the next opening credits it.
        eng::logf("shop", "no purchase of %s is waiting for an answer; nothing credited",
                  id.c_str());
        return;
    }
    // Lowered before success is looked at, since a failed purchase is answered too. After two
    // presses the count goes 2, 1, then the entry is erased; a third answer finds nothing and pays
    // nothing. Entries left in the map are therefore above zero.
    if (--it->second == 0) {
        asked.erase(it);
    }
    const int index = packageOf(id);
    if (index < 0 || !success) {
        return;
    }
    // Consumed as it is credited, so the store never reports it as owned again.
    IAPInventory::getInstance()->consumeItem(id);
    // Recorded before credit, whose observers may take the shop away.
    consumedSinceQuery.insert(id);
    credit(index);
}

void PopupCoinShop::onQueryDone() {
    eng::logDebugf("shop", "PopupCoinShop::onQueryDone");
    eng::logDebugf("shop", "LogSkus");
    if (!queryPending) {
        eng::logf("shop", "a product query answered twice; the second answer credits nothing");
        return;
    }
    // Lowered before the loop, so a further answer arriving while coins are being credited is
    // turned away above.
    queryPending = false;
    IAPInventory* iap = IAPInventory::getInstance();
    for (int i = 0; i < kPackageCount; ++i) {
        const std::string id = productId(i);
        if (!iap->getSku(id).owned) {
            continue;
        }
        // Example: the query is sent, package 1 is then bought and onPurchaseDone pays its 4400
        // coins. If the query's answer still lists it as owned, its id is found here and the 4400
        // are not paid again.
        if (consumedSinceQuery.count(id) != 0) {
            // The answer was made before the purchase it reports was consumed.
            eng::logf("shop", "%s was credited since the query was sent; not again", id.c_str());
            continue;
        }
        iap->consumeItem(id);
        credit(i);
    }
}

void PopupCoinShop::credit(int index) {
    // The index is not checked here; both callers pass one from 0 to 3.
    const CoinPackage& package = kPackages[at(index)];
    eng::RefPtr<PopupCoinShop> keep(this); // an observer may take the shop away
    // The balance must change before the notification is posted, because onUpdateMoney reads it
    // back from the save data.
    LevelManager::getInstance()->addCoin(package.coins);
    eng::NotificationCenter::getInstance()->postNotification(kUpdateMoneyNotification);
    NativeUtils::googleTracking("", "", "Action_Ux", package.analyticsAction, 0);
    // A PopupEffect plays only once, so each credit makes its own; several packages credited by
    // one query run their showers side by side.
    PopupEffect* shower = PopupEffect::create();
    if (shower == nullptr) {
        return;
    }
    addChild(shower, 100, "pe");
    shower->Show(EFFECT_COIN_SHOWER);
}

void PopupCoinShop::onUpdateMoney(eng::Ref* /*sender*/) {
    showMoney();
}

void PopupCoinShop::update(float) {
    // A hidden shop skips the work; Show refreshes the label itself before the popup appears.
    if (isVisible()) {
        showMoney();
    }
}

void PopupCoinShop::showMoney() {
    if (auto* label = dynamic_cast<eng::Label*>(getChildByName(kMoneyName))) {
        const std::string coins =
            std::to_string(LevelManager::getInstance()->getSaveData().currCoin);
        // This runs every frame while the shop is visible, so the text is set only when it
        // differs.
        if (label->getString() != coins) {
            label->setString(coins);
        }
    }
}

nlohmann::json PopupCoinShop::dumpState() const {
    nlohmann::json packages = nlohmann::json::array();
    for (int i = 0; i < kPackageCount; ++i) {
        const std::string id = productId(i);
        // In this JSON library a braced list of pairs that each start with a string becomes an
        // object, so each package is one object in the array.
        packages.push_back({{"productId", id},
                            {"coins", kPackages[at(i)].coins},
                            {"price", priceText(i)},
                            {"pending", pendingPurchases(id)}});
    }
    int showers = 0;
    // Counts showers by the name credit gives them, including one that is already hidden but has
    // not yet removed itself.
    for (eng::Node* child : getChildren()) {
        if (child->getName() == "pe") {
            ++showers;
        }
    }
    return {{"shown", isShow()},
            {"closing", isClosing()},
            {"money", moneyLabel->getString()},
            {"queryPending", queryPending},
            {"showers", showers},
            {"packages", packages}};
}
