/*
 * Builds the level map and turns touches, button presses and video events into scrolling, popups
 * and coins. The landscape is stacked first, then the buttons and boxes are placed on it, then the
 * penguin, because each step uses what the earlier ones made. Two touch listeners feed the same
 * handlers, which leave a speed in dragDelta for update to spend frame by frame through scrollTo.
 * A pressed gift box is remembered in videoGift until the video closes; together with rewarded it
 * decides whether coins are paid and shown, and paidShowers carries that decision on to the
 * notification that ends the shower.
 */
#include "screens/SelectLevelLayer.h"

#include "data/LevelManager.h"
#include "flow/GameManager.h"
#include "platform/AdmobHelper.h"
#include "platform/NativeUtils.h"
#include "platform/VideoAdRelay.h"
#include "popups/PopupEffect.h"
#include "popups/PopupManager.h"
#include "screens/SoundSwitches.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/StateDump.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/services/FileUtils.h"
#include "engine/services/NotificationCenter.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/MenuItemImage.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* kMapFile = "map.xml";
constexpr const char* kUpdateMoney = "onUpdateMoney";
constexpr float kBackButtonScale = 0.4f;
constexpr float kShopPressedScale = 0.95f;
constexpr float kStarIconScale = 0.44f;
constexpr float kCoinIconScale = 1.15f;
constexpr float kFadeInSeconds = 1.f;
// Both orders are used among this layer's children: at 1001 the coin icon and count stay above a
// coin shower at 100, so the player sees the total while it plays.
constexpr int kCoinZOrder = 1001;
constexpr int kEffectZOrder = 100;
constexpr float kGiftPressZoom = 0.1f;

constexpr const char* kDumpSection = "map";
// The map layer whose state the "map" section shows: the newest one.
SelectLevelLayer* gDumped = nullptr;

void track(const char* category, const char* action) {
    NativeUtils::googleTracking("", "", category, action, 0);
}

// The pattern must hold exactly one %d. The result is cut at 31 characters; the longest pattern
// used here, "ic_giftbox_%d.png", needs 26 even with the longest int.
std::string numbered(const char* pattern, int n) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, pattern, n);
    return buffer;
}

// The "x", "y" of an entry of "map.xml"; false when the entry is missing or no dictionary.
bool entryPosition(const eng::ValueMap& mapData, const std::string& key, eng::Vec2& out) {
    const eng::Value& entry = eng::valueAt(mapData, key);
    if (entry.getType() != eng::Value::Type::Map) {
        return false;
    }
    const eng::ValueMap& xy = entry.asValueMap();
    out = {eng::valueAt(xy, "x").asFloat(), eng::valueAt(xy, "y").asFloat()};
    return true;
}

// A count of entries from "map.xml". The file cannot hold more entries than keys, so
// a larger count (a damaged file) is cut down to that instead of looping for ever.
int entryCount(const eng::ValueMap& mapData, const char* key) {
    // Each entry needs a key of its own, so a count of 5000 in a file of 120 keys comes back as
    // 120. A negative count passes through unchanged, and the loops in loadMap then run zero
    // times.
    const int count = eng::valueAt(mapData, key).asInt();
    const int most = static_cast<int>(mapData.size());
    if (count > most) {
        eng::logf("map", "%s: \"%s\" is %d but the file holds %d entries; reading those", kMapFile,
                  key, count, most);
        return most;
    }
    return count;
}

} // namespace

SelectLevelLayer* SelectLevelLayer::create(const MapArrival& arrival) {
    return eng::createAutoreleased<SelectLevelLayer>(arrival);
}

SelectLevelLayer::SelectLevelLayer() {
    AdmobHelper::getInstance()->setListener(this);
    eng::NotificationCenter* centre = eng::NotificationCenter::getInstance();
    centre->addObserver(this, &SelectLevelLayer::onShowEffectDone, kEffectDoneNotification);
    centre->addObserver(this, &SelectLevelLayer::onUpdateMoney, kUpdateMoney);
}

SelectLevelLayer::~SelectLevelLayer() {
    // A newer map may have taken over the section before this one is destroyed. Removing it
    // without this check would drop the newer map's state from the dump.
    if (gDumped == this) {
        eng::statedump::removeSection(kDumpSection);
        gDumped = nullptr;
    }
    AdmobHelper::getInstance()->releaseListener(this);
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    // Null when init failed before making the listeners. The listeners' callbacks hold a plain
    // pointer to this layer, so they must leave the dispatcher before the layer is gone.
    if (touchListener) {
        eng::Director::getInstance()->getTouchDispatcher()->removeListener(touchListener.get());
    }
    if (buttonDragListener) {
        eng::Director::getInstance()->getTouchDispatcher()->removeListener(
            buttonDragListener.get());
    }
}

bool SelectLevelLayer::init(const MapArrival& opening) {
    if (!eng::Layer::init()) {
        return false;
    }
    // Stored before loadMap and placeMarker run: the first asks it which button opens with the
    // effect, the second whether the penguin walks.
    arrival = opening;
    videoGift = nullptr;
    rewarded = false;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    LevelManager* levels = LevelManager::getInstance();
    // Shared by the top-bar buttons; onSeleted tells them apart by tag, so a new button needs a
    // tag of its own and a case there.
    auto callback = [this](eng::Ref* sender) { onSeleted(sender); };

    eng::Sprite* topBar = eng::Sprite::createWithSpriteFrameName("top_bar_map.png");
    topBar->setAnchorPoint({0.f, 1.f});
    topBar->setPosition(0.f, win.height);
    addChild(topBar, 1);

    eng::Sprite* starIcon = eng::Sprite::createWithSpriteFrameName("icon_star_win.png");
    starIcon->setPosition(win.width * 2.f / 3.f - 150.f, win.height - 100.f);
    starIcon->setScale(kStarIconScale);
    addChild(starIcon, 2);

    eng::Label* stars = eng::Label::createWithBMFont(
        "font_white.fnt", std::to_string(levels->getTotalStar()) + "/" + std::to_string(kMaxStars),
        eng::TextHAlignment::Left);
    stars->setPosition(starIcon->getPositionX() + 80.f, win.height - 100.f);
    stars->setAnchorPoint({0.f, 0.5f});
    stars->setScale(1.f);
    addChild(stars, 2, kTagStarLabel);

    touchStart = {0.f, 0.f};
    menu = eng::Menu::create();
    menu->setPosition(0.f, 0.f);
    addChild(menu.get(), 3);

    eng::Sprite* backNormal = eng::Sprite::createWithSpriteFrameName("btn_play_0.png");
    eng::Sprite* backPressed = eng::Sprite::createWithSpriteFrameName("btn_play_1.png");
    backNormal->setFlippedX(true);
    backPressed->setFlippedX(true);
    eng::MenuItemSprite* back = eng::MenuItemSprite::create(backNormal, backPressed, callback);
    back->setScale(kBackButtonScale);
    back->setPosition(180.f, 520.f);
    back->setName("back");
    menu->addChild(back, 1, kTagBack);

    const float effectsX = win.width - 100.f;
    eng::MenuItemToggle* effects = soundswitches::createToggle("btn_music_1.png", "btn_music_0.png",
                                                               levels->getIsEffect(), callback);
    effects->setPosition(effectsX, 500.f);
    effects->setTag(kTagEffects);
    effects->setName("itemeffect");
    eng::MenuItemToggle* music = soundswitches::createToggle("btn_sound_1.png", "btn_sound_0.png",
                                                             levels->getIsMusic(), callback);
    music->setPosition(effectsX - 200.f, 500.f);
    music->setTag(kTagMusic);
    music->setName("itemmusic");
    menu->addChild(music);
    menu->addChild(effects);

    eng::Sprite* shopPressed = eng::Sprite::createWithSpriteFrameName("btn_addcoin_0.png");
    shopPressed->setScale(kShopPressedScale);
    eng::MenuItemSprite* shop = eng::MenuItemSprite::create(
        eng::Sprite::createWithSpriteFrameName("btn_addcoin_0.png"), shopPressed, callback);
    shop->setAnchorPoint({0.5f, 0.5f});
    shop->setPosition(win.width * 0.5f - 70.f, win.height - 100.f);
    shop->setName("shop");
    menu->addChild(shop, 1, kTagShop);

    eng::Sprite* coinIcon = eng::Sprite::createWithSpriteFrameName("icon_coin.png");
    coinIcon->setPosition(150.f, win.height - 110.f);
    coinIcon->setScale(kCoinIconScale);
    coinIcon->setOpacity(0);
    coinIcon->runAction(eng::FadeIn::create(kFadeInSeconds));
    addChild(coinIcon, kCoinZOrder);

    // Set together with the label's text, so showCoins rewrites the label only once the balance
    // differs from what is on screen.
    shownCoins = levels->getSaveData().currCoin;
    coinLabel = eng::Label::createWithBMFont("font_yellow.fnt", std::to_string(shownCoins),
                                             eng::TextHAlignment::Left);
    coinLabel->setPosition(200.f, win.height - 100.f);
    coinLabel->setAnchorPoint({0.f, 0.5f});
    coinLabel->setScale(1.f);
    coinLabel->setOpacity(0);
    coinLabel->runAction(eng::FadeIn::create(kFadeInSeconds));
    addChild(coinLabel, kCoinZOrder, kTagCoinLabel);

    // The order matters: createBackground makes mapNode, to which loadMap attaches the buttons,
    // and placeMarker further down needs both the landscape's height and the buttons.
    createBackground();
    loadMap();

    touchListener = eng::TouchListener::create();
    touchListener->setSwallowTouches(true);
    touchListener->onTouchBegan = [this](eng::Touch* t) { return onTouchBegan(t); };
    touchListener->onTouchMoved = [this](eng::Touch* t) { onTouchMoved(t); };
    touchListener->onTouchEnded = [this](eng::Touch* t) { onTouchEnded(t); };
    eng::Director::getInstance()->getTouchDispatcher()->addListener(touchListener.get(), this);
    watchButtonDrags();
    // dragDelta is still zero here, so the first frames glide by nothing and the offset chosen by
    // placeMarker stays until the player drags.
    gliding = true;

    placeMarker();
    scheduleUpdate();

    gDumped = this;
    // Registered last because dumpJson reads the map node, the marker and the coin label without
    // checking them; all three exist by now.
    eng::statedump::setSection(kDumpSection, [this] { return dumpJson(); });
    return true;
}

nlohmann::json SelectLevelLayer::dumpJson() const {
    nlohmann::json buttons = nlohmann::json::array();
    for (const auto& item : levelItems) {
        int stars = 0;
        // Stars are recognised by their draw order: a child of the button's content at local
        // z-order 3 counts as one star. Giving another child that order, or the stars a different
        // one, would change the reported number.
        for (eng::Node* child : item->getContentNode()->getChildren()) {
            stars += child->getLocalZOrder() == 3 ? 1 : 0;
        }
        buttons.push_back({{"level", item->getLevel()},
                           {"x", item->getPositionX()},
                           {"y", item->getPositionY()},
                           {"open", item->getContentNode()->isVisible()},
                           {"stars", stars},
                           {"unlocking", item->isUnlocking()}});
    }
    nlohmann::json boxes = nlohmann::json::array();
    for (const auto& gift : gifts) {
        boxes.push_back({{"slot", gift->getTag()},
                         {"x", gift->getPositionX()},
                         {"y", gift->getPositionY()},
                         {"visible", gift->isVisible()}});
    }
    return {{"offset", mapNode->getPositionY()},
            {"mapHeight", mapHeight},
            {"gliding", gliding},
            {"glideSpeed", dragDelta.y},
            {"marker",
             {{"visible", marker->isVisible()},
              {"x", marker->getPositionX()},
              {"y", marker->getPositionY()}}},
            {"buttons", buttons},
            {"gifts", boxes},
            {"videoGift",
             videoGift == nullptr ? nlohmann::json(nullptr) : nlohmann::json(videoGift->getTag())},
            {"rewarded", rewarded},
            {"coinLabel", coinLabel->getString()}};
}

// Needs mapNode, mapHeight and levelItems filled. Puts the penguin on the current level's button,
// or sends it walking there from the previous one, and then sets the opening scroll offset. A map
// without any suitable button keeps offset 0.
void SelectLevelLayer::placeMarker() {
    LevelManager* levels = LevelManager::getInstance();
    const eng::Size win = eng::Director::getInstance()->getWinSize();

    marker = eng::Node::create();
    mapNode->addChild(marker, 3);
    eng::Armature* penguin = eng::Armature::create("PenguinAnim");
    penguin->setScale(kMarkerScale);
    penguin->getAnimation()->play("preselected", -1, 1);
    marker->addChild(penguin);
    // The hop runs on the penguin inside the marker, so the marker can walk meanwhile.
    penguin->runAction(eng::RepeatForever::create(
        eng::JumpBy::create(kMarkerHopSeconds, {0.f, 0.f}, kMarkerHopHeight, 1)));

    // A level past the map's last button (after the last level) stands on the last one.
    int current = std::max(levels->getCurrMapId(), 0);
    // The last element stands for the highest level because loadMap adds the buttons in rising
    // order. If the last button is level index 98, a current index of 99 or 120 becomes 98.
    if (!levelItems.empty() && current > levelItems.back()->getLevel()) {
        current = levelItems.back()->getLevel();
    }
    const eng::Vec2 rise{0.f, kMarkerRise};
    ItemLevel* here = itemForTag(current);
    if (here == nullptr) {
        eng::logf("map", "%s has no button for level %d: no marker, no scroll", kMapFile,
                  current + 1);
        marker->setVisible(false);
        return;
    }
    // Without an arrival from the previous level, or when that level has no button, the penguin
    // simply starts on the current one.
    ItemLevel* before = arrival.fromPreviousLevel ? itemForTag(current - 1) : nullptr;
    if (before != nullptr) {
        marker->setPosition(before->getPosition() + rise);
        marker->runAction(eng::MoveTo::create(kMarkerWalkSeconds, here->getPosition() + rise));
    } else {
        marker->setPosition(here->getPosition() + rise);
    }

    // Centre the current level, never past the landscape's bottom or top edge.
    float y = std::trunc(win.height * 0.5f - here->getPositionY());
    if (y > 0.f) {
        y = 0.f;
    }
    const float lowest = std::trunc(win.height - mapHeight);
    if (y < lowest) {
        y = lowest;
    }
    mapNode->setPositionY(y);
}

// Stacks the tiles upwards from the bottom and adds up mapHeight, which is the position of the
// next tile during the loop and the scroll limit afterwards. The node stands at half the window's
// width, so x positions from the map file count from the screen's middle.
void SelectLevelLayer::createBackground() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    mapNode = eng::Node::create();
    mapNode->setPosition(win.width * 0.5f, 0.f);
    addChild(mapNode.get(), 0);
    mapHeight = 0.f;
    for (int i = 0; i < kTileCount; ++i) {
        // The ten tiles repeat six pictures: i = 0 to 5 take map_1 to map_6, and i = 6 to 9 take
        // map_1 to map_4 again.
        eng::Sprite* tile = eng::Sprite::create(numbered("map_%d.jpg", i % kTileImages + 1));
        tile->setAnchorPoint({0.5f, 0.f});
        tile->setPositionY(mapHeight);
        mapNode->addChild(tile, 0);
        mapHeight += tile->getContentSize().height;
    }
}

void SelectLevelLayer::loadMap() {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(kMapFile);
    // A file that is not found and a file without entries end alike: the map opens with its
    // landscape but no buttons and no boxes.
    mapData = path.empty() ? eng::ValueMap{} : files->getValueMapFromFile(path);
    if (mapData.empty()) {
        return;
    }

    const LevelManager* levels = LevelManager::getInstance();
    const int playable = levels->getSaveData().playableId;
    const int current = levels->getCurrMapId();
    bool unlockShown = false;
    const int items = entryCount(mapData, "totalitem");
    int missing = 0;
    for (int k = 0; k < items; ++k) {
        eng::Vec2 at;
        // Keys count from 1 while levels count from 0, so "item4" is level index 3. A skipped
        // entry does not shift the rest: without "item3", "item4" still becomes index 3.
        if (!entryPosition(mapData, numbered("item%d", k + 1), at)) {
            ++missing;
            continue;
        }
        ItemLevel* item = ItemLevel::create(this, k, arrival.unlocks(k, playable, current));
        if (item == nullptr) {
            continue;
        }
        unlockShown = unlockShown || item->isUnlocking();
        item->setPosition(at);
        mapNode->addChild(item, 1);
        levelItems.emplace_back(item);
    }
    // Narrows the arrival to what is really shown: when the button due to open has no entry, no
    // unlock is reported.
    arrival.levelUnlocked = unlockShown;
    if (missing > 0) {
        eng::logf("map", "%s: %d of %d level buttons are missing; they are left out", kMapFile,
                  missing, items);
    }

    const int slots = entryCount(mapData, "totalgift");
    missing = 0;
    for (int k = 0; k < slots; ++k) {
        const std::string key = numbered("gift%d", k + 1);
        // A missing key is a legitimate gap and is not counted, while a key holding something
        // other than a dictionary is. With "totalgift" 5, no "gift2" and plain text in "gift4",
        // three boxes appear and the log says 1 of 5.
        if (eng::valueAt(mapData, key).isNull()) {
            continue; // an empty slot
        }
        eng::Vec2 at;
        if (!entryPosition(mapData, key, at)) {
            ++missing;
            continue;
        }
        eng::ImageButton* gift = createGift();
        if (gift == nullptr) {
            continue;
        }
        gift->setPosition(at);
        // The tag is the slot number from the file, not the index in gifts, so giftForTag and the
        // state dump keep the same numbers when slots are empty.
        gift->setTag(k);
        gift->setName(numbered("gift%d", k + 1));
        mapNode->addChild(gift, 1);
        gifts.emplace_back(gift);
    }
    if (missing > 0) {
        eng::logf("map", "%s: %d of %d gift boxes are not positions; they are left out", kMapFile,
                  missing, slots);
    }
}

ItemLevel* SelectLevelLayer::itemForTag(int tag) const {
    for (const auto& item : levelItems) {
        if (item->getTag() == tag) {
            return item.get();
        }
    }
    return nullptr;
}

eng::Node* SelectLevelLayer::giftForTag(int tag) const {
    for (const auto& gift : gifts) {
        if (gift->getTag() == tag) {
            return gift.get();
        }
    }
    return nullptr;
}

// Returns a box without position or tag, which loadMap sets, or null when the button cannot be
// made. Normal and pressed states share one of three pictures, so a press shows only through the
// zoom.
eng::ImageButton* SelectLevelLayer::createGift() {
    const int picture = static_cast<int>(lrand48() % 3) + 1;
    const std::string file = numbered("ic_giftbox_%d.png", picture);
    eng::ImageButton* gift = eng::ImageButton::create(file, file);
    if (gift == nullptr) {
        return nullptr;
    }
    gift->setZoomScale(kGiftPressZoom);
    gift->setPressedActionEnabled(true);
    gift->addTouchEventListener(
        [this](eng::Ref* sender, eng::TouchEventType type) { onGiftSelected(sender, type); });
    // Only the starting state: a video that became ready before the map opened may not be
    // announced again, so the box asks now. Later changes come through setGiftsVisible.
    gift->setVisible(AdmobHelper::getInstance()->isRewardLoaded());

    // Each box waits its own pause between wobbles, so they drift out of step.
    const float pause = eng::random::uniformReal(0.f, 1.f);
    // One wobble takes 0.25 + 0.5 + 0.25 = 1 second and ends upright, so with its pause a box
    // repeats every 1 to 2 seconds.
    gift->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::RotateTo::create(0.25f, -10.f), eng::RotateTo::create(0.5f, 10.f),
        eng::RotateTo::create(0.25f, 0.f), eng::DelayTime::create(pause))));
    return gift;
}

void SelectLevelLayer::onGiftSelected(eng::Ref* sender, eng::TouchEventType type) {
    if (type != eng::TouchEventType::Ended) {
        return;
    }
    // Both fields are set before the video is requested, so the callbacks find the box and a clean
    // reward flag. The plain pointer stays valid because gifts keeps every box for the layer's
    // lifetime, even while hidden.
    rewarded = false;
    videoGift = dynamic_cast<eng::Node*>(sender);
    AdmobHelper::getInstance()->showRewardAd();
    track("Action_Ads", "ActionName_Gift_WatchVideo");
    setGiftsVisible(false);
}

void SelectLevelLayer::setGiftsVisible(bool visible) {
    for (const auto& gift : gifts) {
        gift->setVisible(visible);
    }
}

// Also called for videos that no gift box started, such as the booster popup's. Then videoGift is
// null and no coins are paid here; only the follower and the notification pass the reward on.
void SelectLevelLayer::onRewarded() {
    tell(videoFollower.rewarded);
    VideoAdRelay::rewarded();
    // A gift's coins are the player's the moment the reward arrives, whatever happens
    // to the shower that shows them; a repeated report pays nothing more.
    if (videoGift != nullptr && !rewarded) {
        LevelManager::getInstance()->addCoin(kRewardCoins);
    }
    rewarded = true;
}

void SelectLevelLayer::onRewardedVideoAdClosed() {
    tell(videoFollower.closed);
    VideoAdRelay::closed();
    if (rewarded && videoGift != nullptr) {
        PopupEffect* effect = PopupEffect::create();
        if (effect != nullptr) {
            addChild(effect, kEffectZOrder, "pe");
            // Counted before the shower starts, so its end finds the mark in onShowEffectDone. If
            // the effect could not be created nothing is counted, and the coins paid in onRewarded
            // remain.
            ++paidShowers; // its coins are in the balance already
            effect->Show(EFFECT_COIN_SHOWER);
        }
        track("Action_Ads", "ActionName_Gift_VideoDone");
    } else if (videoGift != nullptr) {
        track("Action_Ads", "ActionName_Gift_VideoCancel");
    }
    // Cleared on every close, so a repeated close shows no second shower and a later reward
    // without a pressed box pays nothing.
    videoGift = nullptr;
    rewarded = false;
    // The boxes follow whether a video is ready now: a repeated close must not hide
    // them from a video that is ready and whose "loaded" will not come again.
    setGiftsVisible(AdmobHelper::getInstance()->isRewardLoaded());
}

void SelectLevelLayer::onRewardedVideoAdLoaded() {
    tell(videoFollower.loaded);
    VideoAdRelay::loaded();
    setGiftsVisible(true);
}

void SelectLevelLayer::onAdLoaded(const std::string& identifier) {
    if (identifier == AdmobHelper::rewardedAdUnit()) {
        // The boxes wait for the rewarded-video event itself; the popup's offer does not.
        tell(videoFollower.loaded);
        VideoAdRelay::loaded();
    }
}

void SelectLevelLayer::onItemSelected(int level) {
    // A drag that began on the button scrolled the map: it presses nothing.
    if (!menu->isEnabled() || buttonDragged) {
        return;
    }
    // The level must be stored before the popup is asked for, because the popup opens for whatever
    // temporary level is set at that moment.
    LevelManager::getInstance()->setTempLevel(level);
    PopupManager::getInstance()->showPopup("show_popup_item");
}

void SelectLevelLayer::onSeleted(eng::Ref* sender) {
    eng::MenuItem* item = soundswitches::pressed(sender);
    if (item == nullptr) {
        return;
    }
    LevelManager* levels = LevelManager::getInstance();
    switch (item->getTag()) {
    case kTagShop:
        PopupManager::getInstance()->showPopup("show_shop");
        track("Action_Ux", "ActionName_SelectLevel_Shop");
        break;
    case kTagBack:
        AdmobHelper::getInstance()->showInterstitial();
        item->runAction(eng::Sequence::create(
            eng::ScaleTo::create(0.1f, 0.64f), eng::ScaleTo::create(0.1f, 1.04f),
            eng::ScaleTo::create(0.1f, 0.72f), eng::ScaleTo::create(0.1f, 0.8f)));
        levels->isLevelAdvanced = false;
        levels->setIsShowPopItem(false);
        GameManager::getInstance()->runScene(SceneId::Menu);
        track("Action_Ux", "ActionName_SelectLevel_Back");
        break;
    case kTagEffects:
        soundswitches::effectsToggled(item);
        track("Action_Ux", "ActionName_SelectLevel_Sound");
        break;
    case kTagMusic:
        soundswitches::musicToggled(item);
        track("Action_Ux", "ActionName_SelectLevel_Music");
        break;
    default:
        break;
    }
}

// Called on every frame and by the money notification, so a balance changed without a notification
// still reaches the label by the next frame. The comparison avoids rebuilding the text each time.
void SelectLevelLayer::showCoins() {
    const int coins = LevelManager::getInstance()->getSaveData().currCoin;
    if (coins != shownCoins) {
        shownCoins = coins;
        coinLabel->setString(std::to_string(coins));
    }
}

void SelectLevelLayer::onUpdateMoney(eng::Ref*) {
    showCoins();
}

void SelectLevelLayer::onShowEffectDone(eng::Ref* sender) {
    if (sender != nullptr) {
        return;
    }
    // It does not matter which shower ends first. If a gift's and a purchase's overlap, one ending
    // uses up the mark and the other adds 200, so the total is the same in either order.
    if (paidShowers > 0) {
        --paidShowers; // a gift's shower: paid when the reward arrived
        return;
    }
    // Any other shower on the map (a coin purchase in its shop) ends with 200 more.
    LevelManager::getInstance()->addCoin(kRewardCoins);
}

// With a landscape of 20000 and a design height of 2048, the band is -17952 to 0, both ends
// excluded. In a window 2200 high, -17900 is applied, then pulled up to -17800, and true is
// returned. In a window 1800 high, -18000 changes nothing, while -18300 is set to -18200; both
// return false. An offset of 0 or more is refused and leaves the map where it stands.
bool SelectLevelLayer::scrollTo(float y) {
    const float winHeight = eng::Director::getInstance()->getWinSize().height;
    bool applied = false;
    if (y < 0.f && y > kDesignHeight - mapHeight) {
        mapNode->setPositionY(y);
        applied = true;
    }
    if (y < winHeight - mapHeight) {
        mapNode->setPositionY(winHeight - mapHeight);
    }
    return applied;
}

void SelectLevelLayer::watchButtonDrags() {
    // In front of the level buttons (behind the top bar and every popup), without
    // swallowing: it hears a touch before the button it lands on claims it.
    buttonDragWatch = eng::Node::create();
    mapNode->addChild(buttonDragWatch.get(), kButtonDragWatchZOrder);
    buttonDragListener = eng::TouchListener::create();
    buttonDragListener->setSwallowTouches(false);
    buttonDragListener->onTouchBegan = [this](eng::Touch* t) {
        // Cleared when the next touch begins rather than when this one ends: the button reports
        // its press as the finger lifts, and onItemSelected must still see the drag then.
        buttonDragged = false;
        if (!onLevelButton(t->getLocation())) {
            return false; // the map's own listener has it
        }
        buttonTouchStart = t->getLocation();
        onTouchBegan(t);
        return true;
    };
    buttonDragListener->onTouchMoved = [this](eng::Touch* t) {
        // Distance counts in every direction, so a sideways slide cancels the press too. Once past
        // 24 points the touch stays a drag even if the finger returns. touchStart is still the
        // first contact, so the first scroll catches up the whole distance at once.
        if (!buttonDragged && t->getLocation().distance(buttonTouchStart) < kButtonDragThreshold) {
            return; // still a tap
        }
        buttonDragged = true;
        onTouchMoved(t);
    };
    buttonDragListener->onTouchEnded = [this](eng::Touch* t) { onTouchEnded(t); };
    // A cancelled touch must end like a lifted one, because onTouchBegan has stopped the glide and
    // it would otherwise stay stopped.
    buttonDragListener->onTouchCancelled = [this](eng::Touch* t) { onTouchEnded(t); };
    eng::Director::getInstance()->getTouchDispatcher()->addListener(buttonDragListener.get(),
                                                                    buttonDragWatch.get());
}

bool SelectLevelLayer::onLevelButton(eng::Vec2 location) const {
    for (const auto& item : levelItems) {
        eng::Menu* buttons = item->getMenu();
        // A button whose menu is disabled or which is hidden does not count, so a touch there is
        // left to the map's own listener.
        if (buttons != nullptr && buttons->isEnabled() && item->isVisible() &&
            buttons->itemForTouch(location) != nullptr) {
            return true;
        }
    }
    return false;
}

bool SelectLevelLayer::onTouchBegan(eng::Touch* touch) {
    touchStart = touch->getLocation();
    gliding = false; // the glide speed is kept: a tap resumes the glide when lifted
    return true;
}

void SelectLevelLayer::onTouchMoved(eng::Touch* touch) {
    const eng::Vec2 location = touch->getLocation();
    // An applied move restarts the measurement, so dragDelta ends as the step of the last move,
    // which becomes the glide speed. At offset -5 a pull of +10 asks for 5 and is refused; when
    // the finger comes back to +3 the request is -2, which is applied.
    dragDelta = location - touchStart;
    // A move outside the band is not applied and keeps touchStart, so the offset
    // grows on from the last applied point.
    if (scrollTo(mapNode->getPositionY() + dragDelta.y)) {
        touchStart = location;
    }
}

void SelectLevelLayer::onTouchEnded(eng::Touch*) {
    gliding = true;
}

void SelectLevelLayer::update(float) {
    showCoins();
    if (!gliding) {
        return;
    }
    // The speed shrinks towards zero from either side and is cut at zero so that it cannot change
    // direction. A speed of 5 moves the map by 3, then 1, then 0; one of -5 does the same
    // downwards. gliding stays true after that, and the zero steps leave the offset alone.
    float v = dragDelta.y;
    if (v < 0.f) {
        v += kGlideSlowdown;
        if (v > 0.f) {
            v = 0.f;
        }
    }
    if (v > 0.f) {
        v -= kGlideSlowdown;
        if (v < 0.f) {
            v = 0.f;
        }
    }
    dragDelta.y = v;
    scrollTo(mapNode->getPositionY() + v);
}
