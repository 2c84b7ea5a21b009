#pragma once
// Before a level: the level's title, four boosters to buy for coins (or for a
// rewarded video), and PLAY. The level map creates it once, keeps it hidden and
// shows it for LevelManager's temporary level.
//
// Coins leave the balance the moment a booster is selected (and are saved) and come
// back when it is deselected or when the popup closes without starting the level;
// PLAY makes the purchases final. Refunding clears the selection, and a close of a
// popup that is hidden or already closing refunds nothing, so a double tap on the
// close button pays back once.
//
// Locks: a booster is unlocked for good the first time the popup opens at or past
// its unlock level (the lock grows and fades for a second after a second's pause,
// the price fades in after two; the unlock is saved at once). A booster that is
// unlocked, or due, but too dear shows "Not enough money" and, with a rewarded
// video ready, "Watch video"; a locked one shows where it unlocks.
//
// Videos: a video watched from "Watch video" that grants its reward selects the
// booster for free. A booster granted by a video is never charged or refunded, and
// stays granted (shown selected on every opening) for the rest of the popup's life,
// that is until the map is left. The three video events (onVideoAds*) come from the
// screen it stands on (the map hands them over); only the offer the popup made
// reacts to them.

#include "popups/BasePopup.h"

#include "engine/label/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

#include <nlohmann/json.hpp>

#include <array>
#include <string>

// One booster of the popup, by slot (0 bomb, 1 color, 2 fewer colors, 3 score x1.5).
struct BoosterSlot {
    const char* icon;
    int price;       // coins
    int unlockLevel; // as the player sees levels (index + 1)
    const char* description;
    const char* analyticsAction; // sent when a level starts with the booster
};

class PopupSelectItem : public BasePopup {
public:
    static PopupSelectItem* create();
    PopupSelectItem();
    ~PopupSelectItem() override;
    using BasePopup::init;
    bool init() override;

    // Opens for LevelManager's temporary level; ignored while the popup is up.
    void Show() override;
    // Pays back every paid booster unless the level is starting; nothing when the
    // popup is hidden or already closing.
    void Hide() override;

    // Every button: the close button ("itemclose"), PLAY (tag 11), a booster (tag 0..3).
    void onSelected(eng::Ref* sender);
    void onMenuWatchVideo(eng::Ref* sender);
    // Starts the level with the chosen boosters.
    void onChangeScene();
    void onVideoAdsCompleted(eng::Ref* sender);
    void onVideoAdsLoaded(eng::Ref* sender);
    void onVideoAdsClosed(eng::Ref* sender);

    static constexpr int kSlotCount = 4;
    static const std::array<BoosterSlot, kSlotCount> kSlots;

    // Tags of the buttons and of the children of a booster toggle.
    static constexpr int kTagPlay = 11;
    static constexpr int kTagCheck = 1;
    static constexpr int kTagLock = 2;
    static constexpr int kTagPrice = 3;

    static constexpr const char* kNoItemText = "No item selected";
    static constexpr const char* kNoMoneyText = "Not enough money";
    static constexpr const char* kWatchVideoText = "Watch video";

    // ---- for tests and the state dump ----
    bool isItemSelected(int slot) const { return itemSelected[index(slot)]; }
    bool isItemByVideo(int slot) const { return itemByVideo[index(slot)]; }
    bool getIsVideoShowing() const { return isVideoShowing; }
    bool getIsChangingScene() const { return isChangingScene; }
    eng::MenuItemToggle* getToggle(int slot) const { return toggles[index(slot)]; }
    eng::Node* getCheck(int slot) const;
    eng::Node* getLock(int slot) const;
    eng::Label* getPrice(int slot) const;
    eng::MenuItemToggle* getVideoToggle() const { return videoToggle; }
    eng::MenuItemLabel* getWatchVideoItem() const { return watchVideoItem; }
    eng::Menu* getMenu() const { return menu; }
    eng::Label* getLevelLabel() const { return levelLabel; }
    eng::Label* getDetailLabel() const { return detailLabel; }
    // The "boosterPopup" section of the state dump.
    nlohmann::json dumpState() const;

    std::string typeName() const override { return "PopupSelectItem"; }

private:
    static std::size_t index(int slot) { return static_cast<std::size_t>(slot) % kSlotCount; }
    // The slot whose toggle is `node`, or -1.
    int slotOf(const eng::Node* node) const;
    // Unlocked for good (in the progress record).
    static bool isUnlocked(int slot);
    // The temporary level has reached the slot's unlock level.
    static bool isDue(int slot);
    static std::string unlockHint(int slot);
    void onSlot(int slot);
    // The check mark grows in (selected) or out (deselected); the price hides or shows.
    void showSelected(int slot, bool animate);
    void showDeselected(int slot);
    // Selects the booster the video was watched for, for free.
    void grantByVideo(int slot);
    // Pays back every selected booster that was paid for, and clears the selection.
    void refundAll();
    void setWatchVideoVisible(bool visible);

    bool isVideoShowing = false;
    bool isVideoRewarded = false;
    eng::MenuItemToggle* videoToggle = nullptr; // one of toggles, or null
    eng::MenuItemLabel* watchVideoItem = nullptr;
    eng::Menu* menu = nullptr; // child of the frame
    bool itemSelected[kSlotCount] = {};
    bool itemByVideo[kSlotCount] = {};
    eng::Label* levelLabel = nullptr;
    eng::Label* detailLabel = nullptr;
    bool isChangingScene = false;
    std::array<eng::MenuItemToggle*, kSlotCount> toggles = {};
};
