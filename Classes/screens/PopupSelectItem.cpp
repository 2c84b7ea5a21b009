/*
 * Runs the popup in which the player picks boosters before a level starts. init builds the panel
 * once, and Show resets it for the current level on each opening. Taps reach onSelected, which
 * leads to Hide, onChangeScene or onSlot. A booster is paid for when it is selected, so
 * deselecting it or closing the popup pays it back, while starting the level keeps the payment. A
 * video can grant a booster instead: onSlot remembers the slot in videoToggle, and
 * onVideoAdsClosed grants it if onVideoAdsCompleted came first.
 */
#include "screens/PopupSelectItem.h"

#include "data/LevelManager.h"
#include "flow/GameManager.h"
#include "platform/AdmobHelper.h"
#include "platform/NativeUtils.h"

#include "engine/actions/Actions.h"
#include "engine/core/StateDump.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/MenuItemImage.h"

#include <cstdio>

// The position in this table is the slot number. The same number indexes itemState in the save
// data, the calls to LevelManager and the selection passed to startLevel, so reordering the rows
// would mix up the boosters. The number after the price is the unlock level, counted from 1 as the
// player sees it.
const std::array<BoosterSlot, PopupSelectItem::kSlotCount> PopupSelectItem::kSlots = {{
    {"item_bomb_0.png", 200, 2, "It can bomb the pets with- in a certain range.",
     "ActionName_SelectItem_Bomb"},
    {"item_magic_0.png", 200, 3, "It can eliminate the pets of a certain color.",
     "ActionName_SelectItem_Color"},
    {"item_axe_0.png", 200, 4, "The number of pets will be reduced by one.",
     "ActionName_SelectItem_Hammer"},
    {"item_score_extra.png", 200, 5, "It will be multyply your score by 1.5X!",
     "ActionName_SelectItem_Score"},
}};

namespace {

constexpr const char* kDumpSection = "boosterPopup";
// The popup that owns the dump section: the one created last.
const PopupSelectItem* gDumped = nullptr;

constexpr const char* kPanel = "box_shopcoin.png";
constexpr const char* kCloseName = "itemclose";
// The menu lies above the panel's pictures, and the detail and level labels lie above the menu.
constexpr int kMenuZOrder = 100;
constexpr int kLabelZOrder = 101;
constexpr float kSlotSpacing = 50.f;
constexpr float kSlotLeft = 300.f;

// Check mark: in (selected) from scale 4 to 1, out (deselected) from 1 to 4.
constexpr float kCheckSeconds = 0.15f;
constexpr float kCheckBigScale = 4.f;
constexpr int kCheckActionTag = 0x5E1;
// Unlock: the lock waits a second, grows to 4 times in a second, fades in a second;
// the price waits two seconds and fades in in one.
constexpr float kLockScale = 1.5f;
constexpr float kUnlockPause = 1.f;
constexpr float kUnlockStep = 1.f;
constexpr float kUnlockLockScale = 4.f;
// This equals kUnlockPause plus kUnlockStep, so the price fades in during the third second, just
// while the lock fades out. Change the three together.
constexpr float kPriceFadePause = 2.f;

constexpr const char* kSoundShow = "sounds/target_board.mp3";
constexpr const char* kSoundHide = "sounds/target_board_gone.mp3";
constexpr const char* kSoundBooster = "sounds/booster_unlocked.mp3";
constexpr const char* kSoundPlay = "sounds/bn_pressed.mp3";

void track(const char* category, const std::string& action) {
    NativeUtils::googleTracking("", "", category, action, 0);
}

// Shows `node` at full opacity and its resting scale, with no animation running.
void settle(eng::Node* node, float scale, bool visible) {
    // Actions are stopped first, since a running scale or fade would overwrite the values set
    // below on its next step. The opacity must be restored too, because a finished unlock effect
    // leaves the lock at 0.
    node->stopAllActions();
    node->setScale(scale);
    node->setOpacity(255);
    node->setVisible(visible);
}

} // namespace

PopupSelectItem* PopupSelectItem::create() {
    return eng::createAutoreleased<PopupSelectItem>();
}

PopupSelectItem::PopupSelectItem() = default;

PopupSelectItem::~PopupSelectItem() {
    // Only the owner removes the section. If a newer popup has taken it over, destroying the older
    // one leaves the newer one's dump in place.
    if (gDumped == this) {
        gDumped = nullptr;
        eng::statedump::removeSection(kDumpSection);
    }
}

bool PopupSelectItem::init() {
    if (!BasePopup::init(kPanel)) {
        return false;
    }
    const float w = frameSize.width;
    const float h = frameSize.height;
    // The close button, the play button and the four slots share this callback; onSelected tells
    // them apart by name, tag and identity.
    auto callback = [this](eng::Ref* sender) { onSelected(sender); };

    menu = eng::Menu::create();
    menu->setPosition(0.f, 0.f);
    frame->addChild(menu, kMenuZOrder);

    eng::MenuItem* close = eng::MenuItemImage::createWithFrameNames(
        "btn_close_0.png", "btn_close_1.png", "", callback);
    close->setPosition(w - 150.f, h - 150.f);
    menu->addChild(close, 1, kCloseName);

    eng::Sprite* mascot = eng::Sprite::createWithSpriteFrameName("pet_congrats.png");
    mascot->setPosition(w * 0.5f - 20.f, h + 32.f);
    frame->addChild(mascot, 2);

    eng::Sprite* slotFrame = eng::Sprite::createWithSpriteFrameName("slot_popupplay.png");
    slotFrame->setPosition(w * 0.5f, h * 0.56f);
    frame->addChild(slotFrame, 2);

    eng::MenuItem* play = eng::MenuItemImage::createWithFrameNames("btn_empty_0.png",
                                                                   "btn_empty_1.png", "", callback);
    play->setPosition(w * 0.5f, h * 0.27f);
    play->setName("itemplay");
    eng::Label* playText = eng::Label::createWithBMFont("font_button.fnt", "PLAY");
    const eng::Size playSize = play->getContentSize();
    playText->setPosition(playSize.width * 0.5f, playSize.height * 0.5f + 40.f);
    // As a child of the button, the text moves and scales with it, and its position counts from
    // the button's lower left corner.
    play->addChild(playText);
    menu->addChild(play, 1, kTagPlay);

    for (int i = 0; i < kSlotCount; ++i) {
        const BoosterSlot& slot = kSlots[index(i)];
        auto slotPicture = [] {
            // Each toggle state gets a sprite of its own, although both look the same. What shows
            // a selection is the check mark, not the slot picture.
            return eng::MenuItemSprite::create(
                eng::Sprite::createWithSpriteFrameName("item_slot.png"), nullptr);
        };
        eng::MenuItemSprite* first = slotPicture();
        eng::MenuItemToggle* toggle =
            eng::MenuItemToggle::createWithCallback(callback, first, slotPicture());
        const eng::Size size = toggle->getContentSize();
        // The step is one slot picture plus the gap. With a picture 150 wide, the slots stand at x
        // = 300, 500, 700 and 900.
        toggle->setPosition((first->getContentSize().width + kSlotSpacing) * static_cast<float>(i) +
                                kSlotLeft,
                            h * 0.62f);
        toggle->setName("item" + std::to_string(i));

        eng::Sprite* icon = eng::Sprite::createWithSpriteFrameName(slot.icon);
        icon->setPosition(size.width * 0.5f, size.height * 0.5f + 60.f);
        toggle->addChild(icon, 2);

        eng::Sprite* check = eng::Sprite::createWithSpriteFrameName("symbol_check.png");
        check->setPosition(size.width * 0.5f, size.height * 0.5f - 40.f);
        check->setVisible(false);
        // getCheck, getLock and getPrice find these children by their tags. The z-orders put the
        // check above the icon, the price above the check and the lock on top of them all.
        toggle->addChild(check, 3, kTagCheck);

        eng::Sprite* lock = eng::Sprite::createWithSpriteFrameName("icon_lock.png");
        lock->setPosition(size.width * 0.5f, size.height * 0.5f - 60.f);
        lock->setScale(kLockScale);
        toggle->addChild(lock, 5, kTagLock);

        eng::Label* price = eng::Label::createWithBMFont(
            "font_yellow.fnt", std::to_string(slot.price), eng::TextHAlignment::Center);
        price->setPosition(74.f, 44.f);
        price->setScale(0.4f);
        toggle->addChild(price, 4, kTagPrice);

        // The slots take the tags 0 to 3. kTagPlay must stay outside that range, because
        // onSelected tests for it before it looks for a slot.
        menu->addChild(toggle, 1, i);
        toggles[index(i)] = toggle;
    }

    eng::Label* videoText = eng::Label::createWithBMFont("font_yellow.fnt", kWatchVideoText);
    watchVideoItem = eng::MenuItemLabel::create(
        videoText, [this](eng::Ref* sender) { onMenuWatchVideo(sender); });
    watchVideoItem->setPosition(w * 0.5f, h * 0.5f - 110.f);
    watchVideoItem->setVisible(false);
    menu->addChild(watchVideoItem, 1, "itemvideo");

    detailLabel =
        eng::Label::createWithBMFont("font_yellow.fnt", kNoItemText, eng::TextHAlignment::Center);
    // The dimensions are set before scaling, so the text wraps at w - 100 and is then drawn at
    // 0.55 of that. For a panel 1100 wide, that is 1000 units of text shown 550 wide.
    detailLabel->setDimensions(w - 100.f, 400.f);
    detailLabel->setAlignment(eng::TextHAlignment::Center, eng::TextVAlignment::Top);
    detailLabel->setAnchorPoint({0.5f, 0.5f});
    detailLabel->setPosition(w * 0.5f, h * 0.5f - 50.f);
    detailLabel->setScale(0.55f);
    frame->addChild(detailLabel, kLabelZOrder, "lbdetail");

    // This text is a placeholder until Show writes the level number.
    levelLabel = eng::Label::createWithBMFont("font_yellow.fnt", "NULL");
    levelLabel->setPosition(w * 0.5f, h - 254.f);
    levelLabel->setScale(1.52f);
    frame->addChild(levelLabel, kLabelZOrder, "labellv");

    setPopCloseType(CLOSE_BY_BUTTON);

    // The lambda reads gDumped instead of capturing this, so the section follows the popup created
    // last and gives null when there is none.
    gDumped = this;
    eng::statedump::setSection(
        kDumpSection, [] { return gDumped ? gDumped->dumpState() : nlohmann::json(nullptr); });
    return true;
}

// ---------------------------------------------------------------- slots

eng::Node* PopupSelectItem::getCheck(int slot) const {
    return toggles[index(slot)]->getChildByTag(kTagCheck);
}

eng::Node* PopupSelectItem::getLock(int slot) const {
    return toggles[index(slot)]->getChildByTag(kTagLock);
}

eng::Label* PopupSelectItem::getPrice(int slot) const {
    // The cast relies on kTagPrice being given to nothing but the label made in init.
    return static_cast<eng::Label*>(toggles[index(slot)]->getChildByTag(kTagPrice));
}

int PopupSelectItem::slotOf(const eng::Node* node) const {
    // The match is by identity, not by tag. A null node gives -1 once init has filled the toggles,
    // which dumpState uses to report that no slot is on offer.
    for (int i = 0; i < kSlotCount; ++i) {
        if (toggles[index(i)] == node) {
            return i;
        }
    }
    return -1;
}

bool PopupSelectItem::isUnlocked(int slot) {
    // This is the saved state and holds on every level, whereas isDue looks only at the level
    // about to be played.
    return LevelManager::getInstance()->getSaveData().itemState[index(slot)];
}

bool PopupSelectItem::isDue(int slot) {
    // getTempLevel counts from 0 and unlockLevel from 1. The bomb with unlock level 2 is due from
    // a temp level of 1, since 1 + 1 >= 2, but not at 0.
    return LevelManager::getInstance()->getTempLevel() + 1 >= kSlots[index(slot)].unlockLevel;
}

std::string PopupSelectItem::unlockHint(int slot) {
    // The text needs 16 characters before the number and at most 11 for an int, so 64 bytes hold
    // it with the closing zero.
    char text[64];
    std::snprintf(text, sizeof text, "%s %d", "unlock at level", kSlots[index(slot)].unlockLevel);
    return text;
}

void PopupSelectItem::setWatchVideoVisible(bool visible) {
    watchVideoItem->setVisible(visible);
}

void PopupSelectItem::showSelected(int slot, bool animate) {
    eng::Node* check = getCheck(slot);
    // A fade-out still running from a quick deselect would end by hiding the check, so it is
    // stopped before the check is shown. This method changes only the look; the caller sets
    // itemSelected.
    check->stopActionByTag(kCheckActionTag);
    check->setVisible(true);
    if (animate) {
        check->setScale(kCheckBigScale);
        check->setOpacity(0);
        auto* in = eng::Spawn::create(eng::FadeIn::create(kCheckSeconds),
                                      eng::ScaleTo::create(kCheckSeconds, 1.f));
        in->setTag(kCheckActionTag);
        check->runAction(in);
    } else {
        check->setScale(1.f);
        check->setOpacity(255);
    }
    // The price makes way for the check mark; showDeselected brings it back.
    getPrice(slot)->setVisible(false);
    // The index is set here because Show and grantByVideo select a slot without a tap on its
    // toggle.
    toggles[index(slot)]->setSelectedIndex(1);
}

void PopupSelectItem::showDeselected(int slot) {
    eng::Node* check = getCheck(slot);
    check->stopActionByTag(kCheckActionTag);
    // A check caught halfway through its entrance is put in its resting state first, so the exit
    // starts from the full mark.
    check->setScale(1.f);
    check->setOpacity(255);
    // The sequence leaves the check hidden at scale 4 and opacity 0. That does no harm to the next
    // selection, because showSelected sets both values again.
    auto* out = eng::Sequence::create(
        eng::Spawn::create(eng::ScaleTo::create(kCheckSeconds, kCheckBigScale),
                           eng::FadeOut::create(kCheckSeconds)),
        eng::Hide::create());
    out->setTag(kCheckActionTag);
    check->runAction(out);
    // Passing the label's own scale keeps it at the 0.4 set in init. settle also cuts short a
    // price that is still fading in after an unlock and shows it in full.
    settle(getPrice(slot), getPrice(slot)->getScale(), true);
    toggles[index(slot)]->setSelectedIndex(0);
}

// ---------------------------------------------------------------- showing

void PopupSelectItem::Show() {
    // A popup that is still closing passes this test and can be shown again.
    if (showFlag && !closing) {
        return; // already up
    }
    AdmobHelper* ads = AdmobHelper::getInstance();
    // The video is requested on opening, so it may be ready by the time a slot is offered. If it
    // comes later, onVideoAdsLoaded reveals the offer.
    if (!ads->isRewardLoaded()) {
        ads->loadRewardAd();
    }
    LevelManager* levels = LevelManager::getInstance();
    // This is a copy, so the loop below judges each slot by the state at opening, whatever
    // activeItem does to the save data.
    const strSaveData save = levels->getSaveData();
    GameManager::getInstance()->playEffect(kSoundShow);
    BasePopup::Show();

    // A level start that did not lead away from the map leaves the popup usable.
    isChangingScene = false;
    levelLabel->setString("LEVEL " + std::to_string(levels->getTempLevel() + 1));
    detailLabel->setString(kNoItemText);
    // While a video is on screen the remembered slot must survive, or onVideoAdsClosed would not
    // know which booster to grant.
    if (!isVideoShowing) {
        videoToggle = nullptr;
        setWatchVideoVisible(false);
    }

    for (int i = 0; i < kSlotCount; ++i) {
        // Clearing the selection pays nothing back. Hide has already refunded the bought boosters,
        // or left them as spent on a level start.
        itemSelected[index(i)] = false;
        toggles[index(i)]->setSelectedIndex(0);
        eng::Node* check = getCheck(i);
        check->stopActionByTag(kCheckActionTag);
        check->setVisible(false);
        eng::Node* lock = getLock(i);
        eng::Label* price = getPrice(i);
        const float priceScale = price->getScale();

        // A slot is open, still locked, or just reaching its level. On level 3, bomb (2) and magic
        // (3) lose their locks if they are not yet saved as unlocked, while axe (4) and score (5)
        // stay locked.
        if (save.itemState[index(i)]) {
            settle(lock, kLockScale, false);
            settle(price, priceScale, true);
        } else if (!isDue(i)) {
            settle(lock, kLockScale, true);
            settle(price, priceScale, false);
        } else {
            // Reached its level for the first time: the lock goes, the price comes.
            settle(lock, kLockScale, true);
            lock->runAction(
                eng::Sequence::create(eng::DelayTime::create(kUnlockPause),
                                      eng::ScaleTo::create(kUnlockStep, kUnlockLockScale),
                                      eng::FadeOut::create(kUnlockStep)));
            settle(price, priceScale, true);
            price->setOpacity(0);
            price->runAction(eng::Sequence::create(eng::DelayTime::create(kPriceFadePause),
                                                   eng::FadeIn::create(kUnlockStep)));
            // This is called as the effect starts, so it does not depend on the three seconds of
            // animation being played to the end.
            levels->activeItem(i);
        }

        // A booster granted by a video stays granted while the popup lives.
        if (itemByVideo[index(i)]) {
            // This must come after the settle calls, because showSelected hides the price they
            // made visible. If several boosters came from videos, the description of the last one
            // remains.
            itemSelected[index(i)] = true;
            showSelected(i, false);
            detailLabel->setString(kSlots[index(i)].description);
        }
    }
}

void PopupSelectItem::Hide() {
    if (!showFlag || closing) {
        return; // hidden, or closing already: nothing to pay back twice
    }
    // The flag is set only when the level is being started; in that case the boosters are spent
    // and no refund is due.
    if (!isChangingScene) {
        refundAll();
    }
    // An offer left open must not be taken up by a video watched elsewhere.
    if (!isVideoShowing) {
        // With a video running, the slot is kept even though the popup closes, so its reward can
        // still be granted when the video ends.
        videoToggle = nullptr;
        setWatchVideoVisible(false);
    }
    GameManager::getInstance()->playEffect(kSoundHide);
    BasePopup::Hide();
}

void PopupSelectItem::refundAll() {
    LevelManager* levels = LevelManager::getInstance();
    for (int i = 0; i < kSlotCount; ++i) {
        // Boosters from videos cost nothing, so they are skipped and stay selected. With bomb and
        // axe bought and magic granted, 200 is refunded for each of the first two. Clearing the
        // flag keeps a second call from paying again.
        if (itemSelected[index(i)] && !itemByVideo[index(i)]) {
            levels->refundBooster(i, kSlots[index(i)].price);
            itemSelected[index(i)] = false;
        }
    }
}

// ---------------------------------------------------------------- buttons

void PopupSelectItem::onSelected(eng::Ref* sender) {
    // The cast gives null for a null sender as well as for one that is not a node, so the test
    // below covers both.
    auto* node = dynamic_cast<eng::Node*>(sender);
    // A tap on a popup that is hidden or shrinking away changes nothing: its refunds
    // are paid already, and a booster bought now would never be paid back.
    if (node == nullptr || !isShow() || isClosing()) {
        return;
    }
    if (node->getName() == kCloseName) {
        Hide();
        return;
    }
    if (node->getTag() == kTagPlay) {
        onChangeScene();
        return;
    }
    const int slot = slotOf(node);
    if (slot >= 0) {
        onSlot(slot);
    }
}

void PopupSelectItem::onSlot(int slot) {
    // A tap ends in one of four ways: a selected booster is given back, a booster the player
    // cannot afford is refused, an unlocked one is bought, or a locked one is refused. videoToggle
    // and the text below the slots follow from that outcome.
    LevelManager* levels = LevelManager::getInstance();
    const BoosterSlot& booster = kSlots[index(slot)];
    eng::MenuItemToggle* toggle = toggles[index(slot)];
    bool wroteHint = false;

    // A tap on any slot withdraws the earlier offer, so at most one slot is on offer at a time.
    videoToggle = nullptr;
    setWatchVideoVisible(false);

    if (itemSelected[index(slot)]) {
        if (itemByVideo[index(slot)]) {
            // The tap moves the toggle to its other state by itself, so the index is put back here
            // and in the branches that refuse the purchase.
            toggle->setSelectedIndex(1); // a booster granted by a video stays selected
        } else {
            levels->refundBooster(slot, booster.price);
            itemSelected[index(slot)] = false;
            showDeselected(slot);
        }
    } else if (levels->getSaveData().currCoin < booster.price) {
        // Coins are checked before the lock, so a locked slot can land here too and then gets the
        // level hint. With a price of 200, 199 coins are refused and 200 are enough.
        toggle->setSelectedIndex(0);
        // An unlocked booster is on offer on every level, not only from its own.
        const bool available = isUnlocked(slot) || isDue(slot);
        detailLabel->setString(available ? kNoMoneyText : unlockHint(slot));
        wroteHint = true;
        if (available) {
            // Only a booster the player could buy is offered for a video.
            videoToggle = toggle;
            // If no video is ready, the slot stays remembered in videoToggle and onVideoAdsLoaded
            // shows the offer once one arrives.
            if (AdmobHelper::getInstance()->isRewardLoaded()) {
                setWatchVideoVisible(true);
            }
        }
    } else if (isUnlocked(slot)) {
        // The price is charged at once, not at the level start. Each path that drops the selection
        // without playing must therefore refund it.
        levels->chargeBooster(slot, booster.price);
        GameManager::getInstance()->playEffect(kSoundBooster);
        itemSelected[index(slot)] = true;
        showSelected(slot, true);
        detailLabel->setString(booster.description);
    } else {
        // The player has the coins, but the booster is not unlocked, so nothing is charged.
        toggle->setSelectedIndex(0);
        detailLabel->setString(unlockHint(slot));
        wroteHint = true;
    }

    bool any = false;
    for (bool selected : itemSelected) {
        any = any || selected;
    }
    // The default text returns only when nothing is selected and no refusal has just been written;
    // otherwise it would wipe the hint before the player could read it.
    if (!any && !wroteHint) {
        detailLabel->setString(kNoItemText);
    }
}

void PopupSelectItem::onMenuWatchVideo(eng::Ref* /*sender*/) {
    // One video at a time: the flag stays set until onVideoAdsClosed clears it.
    if (isVideoShowing) {
        return;
    }
    AdmobHelper::getInstance()->showRewardAd();
    isVideoShowing = true;
    setWatchVideoVisible(false);
    track("Action_Ads", "ActionName_SelectItem_WatchVideo");
}

void PopupSelectItem::onChangeScene() {
    LevelManager* levels = LevelManager::getInstance();
    const int level = levels->getTempLevel();
    // Integer division groups the levels in tens: level 27 gives 27 / 10 * 10 = 20 and is reported
    // as "20_To_30".
    const int from = level / 10 * 10;
    track("Action_Gp", "ActionName_SelectLevel_OpenLevel_" + std::to_string(from) + "_To_" +
                           std::to_string(from + 10));
    // This must be set before Hide runs at the end, or Hide would refund the boosters the level is
    // about to use.
    isChangingScene = true;
    for (int i = 0; i < kSlotCount; ++i) {
        if (itemSelected[index(i)]) {
            track("Action_Ux", kSlots[index(i)].analyticsAction);
        }
    }
    GameManager::getInstance()->playEffect(kSoundPlay);
    levels->keepBoostersBought(); // final now; saved as the level starts
    GameManager::getInstance()->startLevel(level, itemSelected);
    Hide();
}

// ---------------------------------------------------------------- videos

void PopupSelectItem::onVideoAdsCompleted(eng::Ref* /*sender*/) {
    // This only records that the reward was earned. The grant waits for onVideoAdsClosed, so this
    // event has to arrive first, or the video counts as cancelled.
    isVideoRewarded = true;
}

void PopupSelectItem::onVideoAdsLoaded(eng::Ref* /*sender*/) {
    // A loaded video matters only if a slot is waiting for it; otherwise the offer stays hidden.
    if (videoToggle != nullptr && !isVideoShowing) {
        setWatchVideoVisible(true);
    }
}

void PopupSelectItem::onVideoAdsClosed(eng::Ref* /*sender*/) {
    if (videoToggle != nullptr) {
        const int slot = slotOf(videoToggle);
        // Closing the video early leaves isVideoRewarded false, so the slot stays unselected and
        // the cancel is tracked.
        if (isVideoRewarded && slot >= 0) {
            grantByVideo(slot);
            track("Action_Ads", "ActionName_SelectItem_VideoDone");
        } else {
            track("Action_Ads", "ActionName_SelectItem_VideoCancel");
        }
    }
    // All the video state is reset on every outcome; a leftover reward flag would turn the next
    // cancelled video into a grant.
    setWatchVideoVisible(false);
    videoToggle = nullptr;
    isVideoShowing = false;
    isVideoRewarded = false;
}

void PopupSelectItem::grantByVideo(int slot) {
    GameManager::getInstance()->playEffect(kSoundBooster);
    // No coins are charged. Setting itemByVideo as well tells refundAll and onSlot that there is
    // nothing to pay back, and lets Show select the booster again on later openings.
    itemSelected[index(slot)] = true;
    itemByVideo[index(slot)] = true;
    showSelected(slot, true);
    detailLabel->setString(kSlots[index(slot)].description);
}

// ---------------------------------------------------------------- state dump

nlohmann::json PopupSelectItem::dumpState() const {
    nlohmann::json slots = nlohmann::json::array();
    for (int i = 0; i < kSlotCount; ++i) {
        // A lock that has faded out is still visible to the engine, so lockShown also tests the
        // opacity. A hidden price is reported as an empty string.
        slots.push_back({{"selected", itemSelected[index(i)]},
                         {"byVideo", itemByVideo[index(i)]},
                         {"unlocked", isUnlocked(i)},
                         {"lockShown", getLock(i)->isVisible() && getLock(i)->getOpacity() > 0},
                         {"checked", getCheck(i)->isVisible()},
                         {"price", getPrice(i)->isVisible() ? getPrice(i)->getString() : ""}});
    }
    // The dump only reads state. videoOffer is the number of the slot waiting for a video, or -1
    // when there is none.
    return {{"shown", isShow()},
            {"closing", isClosing()},
            {"level", levelLabel->getString()},
            {"detail", detailLabel->getString()},
            {"watchVideo", watchVideoItem->isVisible()},
            {"videoOffer", slotOf(videoToggle)},
            {"isVideoShowing", isVideoShowing},
            {"isChangingScene", isChangingScene},
            {"slots", slots}};
}
