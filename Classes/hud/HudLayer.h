#pragma once
// The heads-up display over the playfield of a level: the top and bottom bars, the
// level number, the goal counters, the moves or seconds left, the coins, the power
// gauge with its lamps, the booster bar, the pause and shuffle buttons, and every
// in-game popup. The gameplay layer creates it, adds it above the playfield and
// registers itself as its EventHud listener. The layout is a table of data in
// HudLayer.cpp: every child with its tag, picture or font, place, drawing order, scale
// and anchor, in the order the HUD adds them.
//
// Lifecycle: created stopped, with its buttons off, before the pets fall; start()
// runs the level (countdown on, buttons on); onGameOver stops the countdown (the
// display still refreshes); onContinue and onResume run it again. The pause button
// pauses the HUD node itself (its update, actions and touches) until onResume.
//
// Every frame: refreshDisplay re-reads the level in play from LevelManager and
// rewrites every label and gauge; then, unless stopped, timeLeft falls by the frame
// time (on every level type; only timed levels lose on it) and LevelManager's
// seconds left follow it.
//
// Goals: a goal that reaches its need hides its counter and shows its check mark,
// with "sounds/game_complete_label.mp3" once; a goal met while stopped is silent.
//
// Power mode: while the gauge is full the bar empties from 100 % over ten seconds of
// play (frozen while the level is won or lost), the lamp garland is lit and the
// power-mode music plays; then the power resets and the lamps go dark unless the
// goals are met. Every other change of the gauge flashes the bar's back red.
//
// Boosters: touching a draggable booster with a use left picks it up; it follows the
// finger (onItemMove first), and on release the playfield is asked onUseItem: used,
// it jumps home and its count drops; refused, or the touch cancelled, it flies home
// over 1 s and the playfield hears onItemUp. One finger drags at a time.
//
// Shuffle: three free shuffles (x3, x2, x1); then a rewarded video refills them
// ("ADS" while one is loaded; watched to the end: x3; closed early: x0, off until
// the next video loads). Hidden and off on the first two levels.
//
// While a HUD exists it fills the "hud" section of the state dump.

#include "data/GameData.h"
#include "hud/EventHud.h"
#include "hud/EventPause.h"
#include "hud/PopTutorial.h"
#include "hud/PopupSaveMe.h"
#include "popups/EventPopup.h"

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

#include <nlohmann/json.hpp>

#include <array>
#include <vector>

namespace eng {
class Action;
class Armature;
class Label;
class Menu;
class MenuItem;
class Sprite;
class Touch;
} // namespace eng

class PopupCoinShop;
class PopupLose;
class PopupPause;
class PopupSaveMe;
class PopupTarget;
class PopupWin;

class HudLayer;

// The HUD's names for its children: the tags and names others look them up by, and
// the tags and drawing orders of what the playfield adds to the HUD. Where each child
// stands, and what it is made of, is the HUD's own (its layout table, in HudLayer.cpp).
namespace hudlayout {

// Tags of the children the HUD makes that others look up (the playfield, the Back
// key, the drivers and tests).
inline constexpr int kTagGoalLabel = 0; // + goal slot
inline constexpr int kTagScore = 4;
inline constexpr int kTagMoves = 5;
inline constexpr int kTagCoins = 6;
inline constexpr int kTagTargetScore = 7;
inline constexpr int kTagSeconds = 8;
inline constexpr int kTagPowerBarBack = 10;
inline constexpr int kTagPowerBar = 11;
inline constexpr int kTagScoreBarBack = 12;
inline constexpr int kTagScoreBar = 13;
inline constexpr int kTagPopupLose = 14;
inline constexpr int kTagPopupSaveMe = 15;
inline constexpr int kTagPopupPause = 16;
inline constexpr int kTagPopupTarget = 17;
inline constexpr int kTagPopupWin = 18;
inline constexpr int kTagPopTutorial = 19;
inline constexpr int kTagPopupCoinShop = 20;
inline constexpr int kTagLamp = 20;    // + lamp index, children of the lamp garland
inline constexpr int kTagPause = 31;   // in the menu
inline constexpr int kTagShuffle = 32; // in the menu
inline constexpr int kTagBomb = 50;
inline constexpr int kTagColor = 51;
inline constexpr int kTagBombCount = 60;
inline constexpr int kTagColorCount = 61;
inline constexpr int kTagGoalCheck = 110; // + goal slot

// What the playfield adds to the HUD while a level is played, with its drawing order.
// Chain index i counts from the tip (0) to the first pet linked: the focus ring on
// every pet of the chain, the link from each pet to the one linked before it, a coin
// marker from the third pet linked.
inline constexpr int kTagFocusRing = 300; // + chain index
inline constexpr int kZFocusRing = 1001;
inline constexpr int kTagLink = 400; // + chain index
inline constexpr int kZLink = 1000;
inline constexpr int kTagCoinMarker = 500; // + chain index
inline constexpr int kZCoinMarker = 1002;
inline constexpr int kTagCountLabel = 555; // the chain's length over its tip
inline constexpr int kZCountLabel = 2001;
inline constexpr int kTagCompletion = 222; // "mission completed", once per level
inline constexpr int kZCompletion = 3333;
inline constexpr const char* kNameFiveMoves = "lb5move";
inline constexpr int kZFiveMoves = 3333;
inline constexpr const char* kNameTutorialHand = "tutorialsprite"; // the hint's hand
inline constexpr int kZTutorialHand = 100;

} // namespace hudlayout

// One pet of the chain the player draws, as the HUD draws it.
struct ChainMark {
    eng::Vec2 at;         // where the pet is
    bool onField = true;  // a pet that has left the field keeps its ring and draws no link
    bool hasCoin = false; // this position carries a coin marker ...
    eng::Vec2 coinAt;     // ... standing here
};

// What the chain looks like on the HUD. Positions count from the tip (the tip is 0):
//   a focus ring on every pet of the chain (tag kTagFocusRing + i), the tip's ring
//   playing "normal", the others "selected";
//   a link from each pet on the field to the pet linked before it (kTagLink + i),
//   stretched over the distance between them plus 30;
//   a coin marker where the mark asks for one (kTagCoinMarker + i).
// Drawing makes only what is missing and moves what is there. These children are the
// HUD's; the playfield hands over the chain and asks for its rings and coins by
// position, never by tag.
// What the view takes down (a step back, a chain let go) it keeps, a few of each kind,
// and the next drawing that needs one shows it again, put back as a new one is made:
// the armature at its setup pose starting its animation from the first frame, the coin
// marker on its first picture with its spin started over, each at the origin, upright,
// at full scale and shown. So a finger going back and forth over a chain makes nothing.
class ChainView {
public:
    explicit ChainView(HudLayer* hud);
    ~ChainView();
    ChainView(const ChainView&) = delete;
    ChainView& operator=(const ChainView&) = delete;

    // Draws the chain `fromTip` (the tip first).
    void draw(const std::vector<ChainMark>& fromTip) const;

    // The ring and coin marker at position i, or null.
    eng::Node* ring(int i) const;
    eng::Node* coin(int i) const;
    void removeRing(int i) const;
    void removeLink(int i) const;
    void removeCoin(int i) const;
    // The ring, the link and the coin marker of position i.
    void removeAt(int i) const;
    // The tip of a chain of n pets leaves: the ring at the far end, the last link and
    // the last coin marker go (the next drawing makes again what is still needed).
    void backUp(int n) const;

private:
    struct KeptCoin {
        eng::RefPtr<eng::Sprite> marker;
        eng::RefPtr<eng::Action> spin; // null when the coin's animation was missing
    };
    // The child `tag` taken off the HUD (its actions and updates stopped), or null.
    eng::RefPtr<eng::Node> takeDown(int tag) const;
    // The ring or link `tag` taken down and kept when there is room.
    void keepArmature(int tag, std::vector<eng::RefPtr<eng::Armature>>& kept) const;
    // A ring or link as Armature::create(name) makes one: a kept one when there is one.
    eng::RefPtr<eng::Armature> makeArmature(std::vector<eng::RefPtr<eng::Armature>>& kept,
                                            const char* name) const;
    eng::RefPtr<eng::Sprite> makeCoin() const;

    HudLayer* hud;
    // Kept for the next drawing; no part of what the view shows.
    mutable std::vector<eng::RefPtr<eng::Armature>> keptRings, keptLinks;
    mutable std::vector<KeptCoin> keptCoins;
};

class HudLayer : public eng::Layer, public EventPause, public EventPopup {
public:
    static HudLayer* create();
    using eng::Layer::init;
    bool init() override;
    ~HudLayer() override;

    EventHud* getListener() const { return listener; }
    void setListener(EventHud* hudListener) { listener = hudListener; }
    eTutorial getCurrTutType() const { return currTutType; }
    // The player continues after a pause: the HUD runs again and so does the playfield.
    void onResume() override;
    void onPause() override;
    bool getIsShowTut() const { return isShowTut; }
    bool getIsShowGameOver() const { return isShowGameOver; }
    bool getIsShowGameWin() const { return isShowGameWin; }
    bool getIsShowTargetComplete() const { return isShowTargetComplete; }

    // The level begins: the countdown runs and the buttons accept presses.
    void start();
    // The player bought a rescue: 9 more moves, or exactly 15 seconds on a timed level.
    void onContinue();
    // The level is won or lost: the countdown stops (the display still refreshes).
    void onGameOver();

    void update(float dt) override;
    void refreshDisplay(float dt);
    void showLamp();
    void hideLamp();
    // Starts the looping lamp animation on `lamp`.
    void onAnimStart(eng::Node* lamp);

    // The fill end of the power bar; effects of destroyed chains fly there.
    eng::Vec2 getProcessPos() const;
    // The chain's rings, links and coin markers.
    const ChainView& getChainView() const { return chainView; }
    // The goal slots for `n` goals (three points; unused slots off-screen).
    static std::array<eng::Vec2, 3> getPosForPets(int n);
    // The home position of a draggable booster (tag 50 or 51).
    static eng::Vec2 getPosByTag(int tag);

    // True while a booster is dragged; the playfield ignores touches meanwhile.
    bool isItemUsing() const { return draggedItem != nullptr; }
    // A booster held now flies home, refused, as it does on pause (nothing when none).
    void cancelItemDrag();
    // The shuffle button is on screen and can be pressed.
    bool canShuffle() const;
    // Sets the countdown's own clock (and the level's seconds) to `seconds`.
    void setTimeLeft(float seconds);

    // Popup entry points, called by the gameplay layer.
    void showTarget();
    void showTargetComplete();
    void showTutorial(eTutorial kind);
    void hideTut();
    bool showSaveMePopup();
    void showGameoverPopup();
    bool showGameWinPoup();
    void showShopPopup();
    // The out-of-moves popup's answer: play on (the playfield resumes, the rescue's moves
    // or seconds are added), skip (the next level, through the map), close (the lose
    // popup), or the coin shop when the coins are short.
    void onSaveMeAnswer(SaveMeAnswer answer);

    // The tutorial bubble's listener.
    void onPopupClose(eng::Node* popup) override;
    void onPopupOpen(eng::Node* popup) override;

    // The pause and shuffle buttons.
    void onSelected(eng::Ref* sender);

    // Rewarded-video events, handed on by the level's scene (the advertising listener);
    // the sender is not used.
    void onVideoAdsLoaded(eng::Ref* sender);
    void onVideoAdsCompleted(eng::Ref* sender);
    void onVideoAdsClosed(eng::Ref* sender);

    // Touch handlers of the HUD's touch listener (it claims every touch while the
    // buttons are on and the level is neither won nor lost, and swallows none).
    bool onTouchBegan(eng::Touch* touch);
    void onTouchMoved(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);
    void onTouchCancelled(eng::Touch* touch);

    // ---- read by tests and the state dump ----
    float getPowerTimer() const { return powerTimer; }
    float getTimeLeft() const { return timeLeft; }
    bool isStopped() const { return stopped; }
    int getShuffleLeft() const { return shuffleLeft; }
    eng::Node* getDraggedItem() const { return draggedItem; }
    eng::Menu* getMenu() const { return menu.get(); }
    eng::MenuItem* getShuffleItem() const { return shuffleItem; }
    eng::Label* getShuffleLabel() const { return shuffleLabel; }
    eng::Node* getLampNode() const { return lampNode; }
    PopupPause* getPopupPause() const { return popupPause; }
    PopupSaveMe* getPopupSaveMe() const { return popupSaveMe; }
    PopupLose* getPopupLose() const { return popupLose; }
    PopupTarget* getPopupTarget() const { return popupTarget; }
    PopupWin* getPopupWin() const { return popupWin; }
    PopTutorial* getPopTutorial() const { return popTutorial; }
    PopupCoinShop* getPopupCoinShop() const { return popupCoinShop; }
    // The "hud" section of the state dump.
    nlohmann::json dumpState() const;

    std::string typeName() const override { return "HudLayer"; }

    // The fly-home of a refused booster.
    static constexpr float kFlyHomeSeconds = 1.0f;
    static constexpr int kFlyHomeActionTag = 0x485544;
    // Power mode lasts this long.
    static constexpr float kPowerSeconds = 10.f;
    // A rescue on a timed level gives this many seconds, on a move level these moves.
    static constexpr int kContinueSeconds = 15;
    static constexpr int kContinueMoves = 9;
    static constexpr int kFreeShuffles = 3;

protected:
    void buildChildren(eng::Size win);
    void buildLamps(eng::Size win);
    void buildMenu(eng::Size win);
    void buildPopups();
    // A booster let go without being used: it flies home, the playfield drops its target.
    void refuseDrop(bool tellListener);
    void setShuffleText(const char* text);
    void refreshPowerBar(float dt, const strCurrentData& counters);

    float powerTimer = kPowerSeconds;
    float timeLeft = 0.f;
    EventHud* listener = nullptr;
    eng::RefPtr<eng::Menu> menu;
    bool stopped = true;
    eTutorial currTutType = TUT_NONE;
    eng::Node* draggedItem = nullptr;
    int dragTouchId = -1; // the finger that holds draggedItem

    PopupPause* popupPause = nullptr;
    PopupSaveMe* popupSaveMe = nullptr;
    PopupLose* popupLose = nullptr;
    PopupTarget* popupTarget = nullptr;
    PopupWin* popupWin = nullptr;
    // The win popup built ahead, early in the level, so that the win's frame only
    // begins and shows it.
    eng::RefPtr<PopupWin> popupWinAhead;
    bool winPopupBuildTried = false; // built ahead once; a failed build is not retried each frame
    PopTutorial* popTutorial = nullptr;
    PopupCoinShop* popupCoinShop = nullptr;

    eng::Node* lampNode = nullptr;
    bool isShowTut = false;
    bool isShowGameOver = false;
    bool isShowGameWin = false;
    bool isShowTargetComplete = false;

    eng::MenuItem* shuffleItem = nullptr;
    int shuffleLeft = kFreeShuffles;
    eng::Label* shuffleLabel = nullptr;
    bool videoRewarded = false;
    ChainView chainView{this};
};
