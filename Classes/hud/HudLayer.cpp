/*
 * Builds the in-level HUD from tables and keeps it in step with LevelManager: counters, bars,
 * lamps, buttons, popups and the boosters dragged from the bar. init leaves the clock stopped and
 * the menu off until start; from then on update rewrites the display each frame and, unless
 * stopped, counts the seconds down into LevelManager. Touches and buttons go to the listener,
 * which decides whether a booster was used and is paused and resumed along with the HUD. Popups
 * report back through callbacks that set the isShow flags, and those flags decide whether the
 * level may run on. ChainView, at the end, draws the linked chain as tagged children of the HUD
 * and reuses the nodes it takes down.
 */
#include "hud/HudLayer.h"

#include "base/AnimatePacker.h"
#include "data/LevelManager.h"
#include "data/PetLooks.h"
#include "flow/GameManager.h"
#include "hud/PopupLose.h"
#include "hud/PopupPause.h"
#include "hud/PopupSaveMe.h"
#include "hud/PopupTarget.h"
#include "hud/PopupWin.h"
#include "platform/AdmobHelper.h"
#include "platform/NativeUtils.h"
#include "popups/PopupCoinShop.h"

#include "engine/actions/Actions.h"
#include "engine/animation/Animate.h"
#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/base/SafeCast.h"
#include "engine/core/Director.h"
#include "engine/core/StateDump.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/label/Label.h"
#include "engine/services/NotificationCenter.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

using namespace hudlayout;

namespace {

// The HUD's layout as data: every child the HUD creates, with its tag, picture or
// font, position, drawing order, scale and anchor, in the order the HUD adds them.
//
// Positions are in the HUD's coordinates, which are the screen's (design units):
// a Place is a fraction of the window plus an offset, x = fx * W + dx,
// y = fy * H + dy, W and H being the visible window's width and height. Rows of a
// goal counter are placed relative to their goal slot instead (slot + (dx, dy)).

struct Place {
    float fx = 0.f;
    float dx = 0.f;
    float fy = 0.f;
    float dy = 0.f;

    // In a window 1080 wide, {0.5, -300, 0, 80} lands at x = 540 - 300 = 240, y = 80.
    eng::Vec2 at(eng::Size win) const { return {fx * win.width + dx, fy * win.height + dy}; }
};

// What a row creates.
enum class Kind {
    Node,     // an empty node (the lamp garland's container)
    Sprite,   // an atlas frame
    Label,    // a bitmap-font label, created with `text`
    Bar,      // a progress bar of an atlas frame, filling from left to right
    Armature, // the goal's pet, playing "normal"
    Menu,     // the button menu of the pause and shuffle buttons
};

// On which levels a row exists.
enum class When {
    Always,
    PetLevel,   // mapType not 0 (only in goal slots in use, see Child::slot)
    ScoreLevel, // mapType 0
    BombTaken,  // booster 0 was taken into the level
    ColorTaken, // booster 1 was taken into the level
    ScoreBoost, // booster 3 (score x1.5) was taken into the level
};

// Rows with this tag can't be told apart by tag, so they are looked up by name, and the state dump
// lists their labels by name too.
inline constexpr int kNoTag = -1;

// The table fills these fields by position, so a new field belongs at the end with a default; put
// anywhere else, it shifts the values of every row.
struct Child {
    const char* name; // the node's name
    int tag;
    Kind kind;
    const char* asset; // atlas frame or font file; "" for none
    Place place;       // for goal rows: the offset from the goal slot (fx, fy unused)
    int z;
    float scale;
    eng::Vec2 anchor;
    When when;
    int slot = -1;         // goal slot 0..2 for the rows of a goal counter, else -1
    const char* text = ""; // a label's text at creation ("" for labels filled per frame)
    bool hidden = false;   // created hidden
};

// The labels refreshDisplay rewrites every frame, by tag.
inline constexpr std::array<int, 8> kRefreshedLabels = {0, 1, 2, 4, 5, 6, 7, 8};

// Bitmap-font labels are made at size 30: a label of size s is scaled s / 30.
constexpr float fontScale(float size) {
    return size / 30.f;
}

inline constexpr eng::Vec2 kCentre{0.5f, 0.5f};

// Where a draggable booster lives (and flies back to): tag 50 or 51; (0, 0) otherwise.
inline constexpr Place kBombHome{1, -560, 0, 100};
// The booster, its fixed copy and getPosByTag share these two places, so a dropped booster returns
// to where it was built. The slot frames and the use counters carry their own numbers and have to
// be moved separately.
inline constexpr Place kColorHome{1, -360, 0, 80};

// Direct children of the HUD, in the order they are added (popups: kPopups).
// clang-format off
// name, tag, kind, picture or font,
//     place, drawing order, scale, anchor, when[, goal slot, text, hidden]
inline constexpr Child kChildren[] = {
    {"lamps", kNoTag, Kind::Node, "",
        {}, -1, 1.f, {0.f, 0.f}, When::Always, -1, "", true},
    {"powerBar", kTagPowerBar, Kind::Bar, "bar_target_score_1.png",
        {0.5f, -300, 0, 80}, 3, 1.f, kCentre, When::Always},
    {"coinIcon", kNoTag, Kind::Sprite, "icon_coin.png",
        {0, 130, 1, -90}, 3, 1.f, kCentre, When::Always},
    {"powerBarBack", kTagPowerBarBack, Kind::Sprite, "bar_target_score_0.png",
        {0.5f, -300, 0, 80}, 1, 1.f, kCentre, When::Always},
    // The goal counters: label, check mark and pet of each goal slot in use.
    {"goalLabel0", 0, Kind::Label, "font_yellow.fnt",
        {0, 100, 0, 5}, 4, fontScale(25), {0.f, 0.5f}, When::PetLevel, 0},
    {"goalCheck0", 110, Kind::Sprite, "symbol_check.png",
        {0, 10, 0, 5}, 5, 0.7f, kCentre, When::PetLevel, 0, "", true},
    {"goalPet0", kNoTag, Kind::Armature, "",
        {0, -100, 0, 5}, 3, 0.35f, {0.f, 0.f}, When::PetLevel, 0},
    {"goalLabel1", 1, Kind::Label, "font_yellow.fnt",
        {0, 100, 0, 5}, 4, fontScale(25), {0.f, 0.5f}, When::PetLevel, 1},
    {"goalCheck1", 111, Kind::Sprite, "symbol_check.png",
        {0, 10, 0, 5}, 5, 0.7f, kCentre, When::PetLevel, 1, "", true},
    {"goalPet1", kNoTag, Kind::Armature, "",
        {0, -100, 0, 5}, 3, 0.35f, {0.f, 0.f}, When::PetLevel, 1},
    {"goalLabel2", 2, Kind::Label, "font_yellow.fnt",
        {0, 100, 0, 5}, 4, fontScale(25), {0.f, 0.5f}, When::PetLevel, 2},
    {"goalCheck2", 112, Kind::Sprite, "symbol_check.png",
        {0, 10, 0, 5}, 5, 0.7f, kCentre, When::PetLevel, 2, "", true},
    {"goalPet2", kNoTag, Kind::Armature, "",
        {0, -100, 0, 5}, 3, 0.35f, {0.f, 0.f}, When::PetLevel, 2},
    {"score", kTagScore, Kind::Label, "font_white.fnt",
        {0.75f, 30, 1, -95}, 10000, fontScale(30), kCentre, When::Always},
    {"moves", kTagMoves, Kind::Label, "font_white.fnt",
        {0.5f, 0, 1, -135}, 10000, fontScale(30), kCentre, When::Always, -1, "", true},
    {"coins", kTagCoins, Kind::Label, "font_yellow.fnt",
        {0.25f, 0, 1, -95}, 10000, fontScale(30), kCentre, When::Always},
    // Hidden on pet levels.
    {"targetScore", kTagTargetScore, Kind::Label, "font_white.fnt",
        {1, -300, 1, -260}, 10000, fontScale(20), kCentre, When::Always},
    {"seconds", kTagSeconds, Kind::Label, "font_white.fnt",
        {0.5f, 0, 1, -135}, 10000, fontScale(35), kCentre, When::Always, -1, "", true},
    // "Move" or "Time" by the level's budget.
    {"caption", kNoTag, Kind::Label, "font_white.fnt",
        {0.5f, 0, 1, 0}, 1, 0.85f, {0.5f, 1.f}, When::Always},
    {"scoreBar", kTagScoreBar, Kind::Bar, "bar_target_score_1.png",
        {0.5f, 0, 1, -260}, 3, 1.f, kCentre, When::ScoreLevel},
    {"scoreBarBack", kTagScoreBarBack, Kind::Sprite, "bar_target_score_0.png",
        {0.5f, 0, 1, -260}, 1, 1.f, kCentre, When::ScoreLevel},
    {"scoreTargetTitle", kNoTag, Kind::Sprite, "lb_score_target.png",
        {0, 300, 1, -260}, 3, 1.f, kCentre, When::ScoreLevel},
    // The menu sits at the window's centre; its buttons are placed relative to it.
    {"menu", kNoTag, Kind::Menu, "",
        {0.5f, 0, 0.5f, 0}, 5, 1.f, {0.f, 0.f}, When::Always},
    // "x3" .. "x0" or "ADS"; at the shuffle button's screen x - 70.
    {"shuffleLabel", kNoTag, Kind::Label, "font_white.fnt",
        {1.5f, -930, 0, 80}, 102, 0.75f, kCentre, When::Always, -1, "x3"},
    {"topBar", kNoTag, Kind::Sprite, "topbar_play.png",
        {0.5f, 0, 1, 0}, 0, 1.f, {0.5f, 1.f}, When::Always},
    {"bottomBar", kNoTag, Kind::Sprite, "bottom_play.png",
        {0.5f, 0, 0, 0}, 0, 1.f, {0.5f, 0.f}, When::Always},
    {"level", kNoTag, Kind::Label, "font_white.fnt",
        {0, 530, 0, 210}, 1, 1.3f, {0.f, 0.5f}, When::Always},
    {"levelTitle", kNoTag, Kind::Sprite, "lb_level_play.png",
        {0, 320, 0, 200}, 1, 1.f, kCentre, When::Always},
    // The booster bar: two slot frames, and in them the boosters taken into the level,
    // each a draggable sprite over a fixed copy (so the slot never looks empty) and
    // its count of uses left.
    {"slotColor", kNoTag, Kind::Sprite, "top_slot.png",
        {1, -360, 0, 80}, 98, 2.f, kCentre, When::Always},
    {"slotBomb", kNoTag, Kind::Sprite, "top_slot.png",
        {1, -560, 0, 80}, 98, 2.f, kCentre, When::Always},
    {"bomb", kTagBomb, Kind::Sprite, "item_bomb_0.png",
        kBombHome, 100, 1.f, kCentre, When::BombTaken},
    {"bombFixed", kNoTag, Kind::Sprite, "item_bomb_0.png",
        kBombHome, 99, 1.f, kCentre, When::BombTaken},
    {"bombCount", kTagBombCount, Kind::Label, "font_white.fnt",
        {1, -550, 0, 80}, 101, 0.75f, kCentre, When::BombTaken},
    {"color", kTagColor, Kind::Sprite, "item_magic_0.png",
        kColorHome, 100, 1.f, kCentre, When::ColorTaken},
    {"colorFixed", kNoTag, Kind::Sprite, "item_magic_0.png",
        kColorHome, 99, 1.f, kCentre, When::ColorTaken},
    {"colorCount", kTagColorCount, Kind::Label, "font_white.fnt",
        {1, -350, 0, 80}, 101, 0.75f, kCentre, When::ColorTaken},
    {"scoreBoost", kNoTag, Kind::Label, "font_yellow.fnt",
        {0, 35, 1, -150}, 1000, 0.7f, {0.f, 0.5f}, When::ScoreBoost, -1, "x1.5"},
};
// clang-format on

// The buttons of the menu, placed relative to the menu (the window's centre).
struct Button {
    const char* name;
    int tag;
    const char* normal;
    const char* pressed;
    const char* disabled; // shown tinted kDisabledGrey; "" for none
    Place place;
    int z;
    eng::Vec2 anchor;
};

// clang-format off
inline constexpr Button kButtons[] = {
    // The top-right corner of the screen.
    {"pause", kTagPause, "btn_pause_play_0.png", "btn_pause_play_0.png", "",
        {0.5f, -10, 0.5f, 0}, 1, {1.f, 1.f}},
    // Right-anchored at the screen point (1.5 W - 860, 90).
    {"shuffle", kTagShuffle, "btn_suffle_0.png", "btn_suffle_1.png", "btn_suffle_0.png",
        {1, -860, -0.5f, 90}, 1, {1.f, 0.5f}},
};
// clang-format on

// The in-game popups, children of the HUD. The win popup is created on first use.
struct Popup {
    const char* name;
    int tag;
    int z;
    bool onFirstUse;
};

// popupRow searches this table by tag and falls back to the first row, so a popup added without a
// row here would get the pause popup's name, tag and drawing order.
inline constexpr Popup kPopups[] = {
    {"popupPause", kTagPopupPause, 899999, false},
    {"popupLose", kTagPopupLose, 10000, false},
    {"popupSaveMe", kTagPopupSaveMe, 10000, false},
    {"popupTarget", kTagPopupTarget, 10000, false},
    {"popTutorial", kTagPopTutorial, 10000, false},
    {"popupCoinShop", kTagPopupCoinShop, 10000, false},
    {"popupWin", kTagPopupWin, 10000, true},
};

// The lamp garland: ten "lamp_on.png" lamps hanging from their top (anchor (0.5, 1)),
// drawing order -1 inside the garland's node, tag 20 + i. Lamps 0-4 sit at
// (W / 2 - dx, H - dy) of these offsets; lamps 5-9 mirror them in reverse order, so
// the garland is symmetric and lowest in the middle. Lamp i starts its looping
// "anim_lamp" 0.05 s x i after the HUD is made.
inline constexpr int kLampCount = 10;
inline constexpr eng::Vec2 kLampOffsets[kLampCount / 2] = {
    {635, 437}, {525, 393}, {399, 357}, {257, 339}, {103, 321}};
inline constexpr float kLampStagger = 0.05f;

// The index runs backwards through the offsets for the right half: lamp 5 takes offset 4 and hangs
// at W / 2 + 103, lamp 9 takes offset 0 and hangs at W / 2 + 635, level with lamp 0.
inline Place lampPlace(int i) {
    if (i < kLampCount / 2) {
        return {0.5f, -kLampOffsets[i].x, 1, -kLampOffsets[i].y};
    }
    const eng::Vec2 o = kLampOffsets[kLampCount - 1 - i];
    return {0.5f, o.x, 1, -o.y};
}

// Goal slots for a level of n goals (n = 1..3); unused slots are parked off-screen.
// Any other n gives three times (0, 0).
inline constexpr Place kParked{0, -500, 0, -500};
// Indexed by the number of goals less one, then by slot. With two goals the row is [1]: slots 0
// and 1 stand at a third and two thirds of the width, and slot 2 is parked.
inline constexpr Place kGoalSlotPlaces[3][3] = {
    {{0.5f, 0, 1, -270}, kParked, kParked},
    {{1.f / 3.f, 0, 1, -270}, {2.f / 3.f, 0, 1, -270}, kParked},
    {{0.25f, 0, 1, -270}, {0.5f, 0, 1, -270}, {0.75f, 0, 1, -270}},
};

constexpr const char* kTag = "hud";
constexpr const char* kDumpSection = "hud";

constexpr const char* kSoundGoalComplete = "sounds/game_complete_label.mp3";
constexpr const char* kSoundPickBooster = "sounds/move_to_bomb.mp3";
constexpr const char* kSoundLevelLose = "sounds/level_lose.mp3";
constexpr const char* kMusicPowerMode = "sounds/bg_happy_whistler.mp3";
constexpr const char* kMusicPlay = "sounds/bg_heads_or_tails.mp3";

constexpr eng::Color3B kDisabledGrey{128, 128, 128};
constexpr eng::Color3B kPowerFlash{255, 0, 0};
constexpr float kPowerFlashSeconds = 0.5f;
constexpr int kPowerFlashActionTag = 0x464C53;

// The HUD that fills the state dump's section; a later HUD takes it over.
HudLayer* dumpOwner = nullptr;

void track(const char* category, const char* action) {
    NativeUtils::googleTracking("", "", category, action, 0);
}

// Sets a label's text only when it changes, so an idle frame lays nothing out.
void setText(eng::Label* label, const char* text) {
    if (label->getString() != text) {
        label->setString(text);
    }
}

// Rows left out here are simply absent later, so the code that looks them up by tag or name has to
// expect null. The array of taken boosters is indexed by booster number and must reach at least to
// 3.
bool rowExists(const Child& row, const strMapData& map, const bool* taken) {
    switch (row.when) {
    case When::Always:
        return true;
    case When::PetLevel:
        // The slot check keeps a level with two goals from getting a third counter, and also keeps
        // makeNode from reading a goal colour that is not in use.
        return map.mapType != 0 && row.slot >= 0 && row.slot < goalSlotsInUse(map);
    case When::ScoreLevel:
        return map.mapType == 0;
    case When::BombTaken:
        return taken[0];
    case When::ColorTaken:
        return taken[1];
    case When::ScoreBoost:
        return taken[3];
    }
    return false;
}

eng::Node* makeNode(const Child& row, const strMapData& map) {
    switch (row.kind) {
    case Kind::Node:
        return eng::Node::create();
    case Kind::Sprite:
        return eng::Sprite::createWithSpriteFrameName(row.asset);
    case Kind::Label:
        return eng::Label::createWithBMFont(row.asset, row.text);
    case Kind::Bar: {
        eng::ProgressBar* bar =
            eng::ProgressBar::create(eng::Sprite::createWithSpriteFrameName(row.asset));
        if (bar) {
            bar->setType(eng::ProgressType::Bar);
            // A midpoint at the left edge with change along x only makes the bar grow rightwards
            // at full height. It starts at 0 and is filled by the first refresh.
            bar->setMidpoint({0.f, 0.f});
            bar->setBarChangeRate({1.f, 0.f});
            bar->setPercentage(0.f);
        }
        return bar;
    }
    case Kind::Armature: {
        const char* look = petlooks::armatureFor(map.petColor[row.slot]);
        if (look == nullptr) {
            eng::logf(kTag, "goal %d: no pet of colour %d; its counter shows no pet", row.slot,
                      map.petColor[row.slot]);
            // An empty armature stands in, so an unknown colour costs only the picture; the goal's
            // label and check mark still work.
            return eng::Armature::create();
        }
        eng::Armature* pet = eng::Armature::create(look);
        pet->getAnimation()->play("normal");
        return pet;
    }
    case Kind::Menu:
        return eng::Menu::create();
    }
    return nullptr;
}

const Popup& popupRow(int tag) {
    for (const Popup& p : kPopups) {
        if (p.tag == tag) {
            return p;
        }
    }
    return kPopups[0];
}

} // namespace

HudLayer* HudLayer::create() {
    return eng::createAutoreleased<HudLayer>();
}

// A new HUD may be created before the old one is destroyed. The owner check keeps the old HUD from
// removing the section the new one has just filled, while a HUD that still owns it must remove it
// because the callback points at this object.
HudLayer::~HudLayer() {
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    if (dumpOwner == this) {
        eng::statedump::removeSection(kDumpSection);
        dumpOwner = nullptr;
    }
}

bool HudLayer::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    buildChildren(win);

    draggedItem = nullptr;
    // Stopped until start has loaded the level's seconds: timeLeft is still 0 here, and a running
    // clock would write that 0 over the play time in LevelManager.
    stopped = true;
    powerTimer = kPowerSeconds;
    timeLeft = 0.f;
    listener = nullptr;
    if (menu) {
        menu->setEnabled(false);
    }

    buildPopups();

    eng::TouchListener* touches = eng::TouchListener::create();
    // onTouchBegan accepts touches that hit no booster as well, so swallowing them would leave the
    // playfield without any while the level runs.
    touches->setSwallowTouches(false);
    touches->onTouchBegan = [this](eng::Touch* t) { return onTouchBegan(t); };
    touches->onTouchMoved = [this](eng::Touch* t) { onTouchMoved(t); };
    touches->onTouchEnded = [this](eng::Touch* t) { onTouchEnded(t); };
    touches->onTouchCancelled = [this](eng::Touch* t) { onTouchCancelled(t); };
    eng::Director::getInstance()->getTouchDispatcher()->addListener(touches, this);
    scheduleUpdate();

    dumpOwner = this;
    eng::statedump::setSection(kDumpSection, [this] { return dumpState(); });
    return true;
}

// Works in two passes: the table creates and places every row the level needs, then the texts and
// visibilities that depend on the level are filled in. A row that fails is logged and skipped, so
// each lookup in the second pass checks what it finds.
void HudLayer::buildChildren(eng::Size win) {
    LevelManager* levels = LevelManager::getInstance();
    const strMapData map = levels->getMapData();
    const bool* taken = levels->getItemSelecteds();
    const std::array<eng::Vec2, 3> slots = getPosForPets(goalSlotsInUse(map));

    for (const Child& row : kChildren) {
        if (!rowExists(row, map, taken)) {
            continue;
        }
        eng::Node* node = makeNode(row, map);
        if (node == nullptr) {
            eng::logf(kTag, "could not make %s; the HUD goes on without it", row.name);
            continue;
        }
        node->setName(row.name);
        node->setAnchorPoint(row.anchor);
        node->setScale(row.scale);
        if (row.slot >= 0) {
            // Goal rows hang on their slot and use only the offsets. Their slots come from the
            // same count that rowExists checks, so a row that exists gets a slot in use.
            node->setPosition(slots[static_cast<std::size_t>(row.slot)] +
                              eng::Vec2{row.place.dx, row.place.dy});
        } else {
            node->setPosition(row.place.at(win));
        }
        node->setVisible(!row.hidden);
        addChild(node, row.z, row.tag);
    }

    if (auto* caption = dynamic_cast<eng::Label*>(getChildByName("caption"))) {
        caption->setString(map.timeType == 1 ? "Move" : "Time");
    }
    if (auto* level = dynamic_cast<eng::Label*>(getChildByName("level"))) {
        // Map ids start at 0, so the first level shows as 1.
        level->setString(std::to_string(levels->getCurrMapId() + 1));
    }
    if (map.mapType != 0) {
        if (eng::Node* target = getChildByTag(kTagTargetScore)) {
            target->setVisible(false);
        }
    }
    // The lamp node and the menu have to be looked up before their builders run, as buildLamps and
    // buildMenu return at once when theirs is null.
    lampNode = getChildByName("lamps");
    buildLamps(win);
    menu = dynamic_cast<eng::Menu*>(getChildByName("menu"));
    buildMenu(win);
    shuffleLabel = dynamic_cast<eng::Label*>(getChildByName("shuffleLabel"));
    if (levels->getCurrMapId() <= 1) {
        // The first two levels teach linking; shuffling comes later.
        if (shuffleItem) {
            shuffleItem->setVisible(false);
            shuffleItem->setEnabled(false);
        }
        if (shuffleLabel) {
            shuffleLabel->setVisible(false);
        }
    }
}

void HudLayer::buildLamps(eng::Size win) {
    if (lampNode == nullptr) {
        return;
    }
    for (int i = 0; i < kLampCount; ++i) {
        eng::Sprite* lamp = eng::Sprite::createWithSpriteFrameName("lamp_on.png");
        lamp->setAnchorPoint({0.5f, 1.f});
        lamp->setPosition(lampPlace(i).at(win));
        lampNode->addChild(lamp, -1, kTagLamp + i);
        // Starting the lamps in turn makes the light run along the garland: lamp 0 starts at once,
        // lamp 9 after 0.45 s. Each lamp passes itself to onAnimStart, which gives it an endless
        // animation.
        lamp->runAction(eng::Sequence::create(
            eng::DelayTime::create(kLampStagger * static_cast<float>(i)),
            eng::CallFuncN::create([this](eng::Node* n) { onAnimStart(n); })));
    }
}

void HudLayer::buildMenu(eng::Size win) {
    if (!menu) {
        return;
    }
    for (const Button& b : kButtons) {
        eng::MenuItemImage* item = eng::MenuItemImage::createWithFrameNames(
            b.normal, b.pressed, b.disabled, [this](eng::Ref* sender) { onSelected(sender); });
        // A button without a disabled picture, such as pause, has nothing to tint here.
        if (eng::Node* grey = item->getDisabledImage()) {
            grey->setColor(kDisabledGrey);
        }
        item->setName(b.name);
        item->setAnchorPoint(b.anchor);
        item->setPosition(b.place.at(win));
        menu->addChild(item, b.z, b.tag);
        if (b.tag == kTagShuffle) {
            shuffleItem = item;
        }
    }
}

// Makes all popups but the win popup, which update prepares and showGameWinPoup adds. A popup that
// can't be made leaves its pointer null, so the methods that show one test it first.
void HudLayer::buildPopups() {
    auto add = [this](BasePopup* popup, int tag) {
        if (popup == nullptr) {
            eng::logf(kTag, "popup %d could not be made; the HUD goes on without it", tag);
            return;
        }
        const Popup& row = popupRow(tag);
        popup->setName(row.name);
        addChild(popup, row.z, row.tag);
    };
    popupPause = PopupPause::create();
    if (popupPause) {
        popupPause->setEventHud(this);
    }
    add(popupPause, kTagPopupPause);
    popupLose = PopupLose::create();
    add(popupLose, kTagPopupLose);
    popupSaveMe = PopupSaveMe::create();
    if (popupSaveMe) {
        popupSaveMe->setAnswerListener([this](SaveMeAnswer answer) { onSaveMeAnswer(answer); });
    }
    add(popupSaveMe, kTagPopupSaveMe);
    popupTarget = PopupTarget::create();
    add(popupTarget, kTagPopupTarget);
    popTutorial = PopTutorial::create();
    add(popTutorial, kTagPopTutorial);
    popupCoinShop = PopupCoinShop::create();
    add(popupCoinShop, kTagPopupCoinShop);
}

void HudLayer::onAnimStart(eng::Node* lamp) {
    eng::Animate* anim = AnimatePacker::getInstance()->getAnimate("anim_lamp");
    if (anim == nullptr) {
        return; // the packer says which animation it lacks
    }
    lamp->runAction(eng::RepeatForever::create(anim));
}

// ---------------------------------------------------------------- level flow

void HudLayer::onResume() {
    // The way back from the pause button: it undoes pause(), wakes the playfield and clears
    // `stopped`, so the clock runs again. onPopupClose does the first two as well but leaves the
    // clock as it was.
    resume();
    if (listener != nullptr) {
        listener->onResume();
    }
    if (menu) {
        menu->setEnabled(true);
    }
    stopped = false;
}

// Empty because the HUD does its own pausing, in onSelected for the button and in onPopupOpen for
// the hints.
void HudLayer::onPause() {}

void HudLayer::start() {
    // The HUD keeps its own clock in fractions of a second and loads it here, before `stopped` is
    // cleared; in the other order of events an update could write a stale time back.
    timeLeft = static_cast<float>(LevelManager::getInstance()->getCurrentData().playTime);
    stopped = false;
    if (menu) {
        menu->setEnabled(true);
    }
    const bool moves = LevelManager::getInstance()->getMapData().timeType == 1;
    if (eng::Node* seconds = getChildByTag(kTagSeconds)) {
        seconds->setVisible(!moves);
    }
    if (eng::Node* steps = getChildByTag(kTagMoves)) {
        steps->setVisible(moves);
    }
}

// The rescue after the out-of-moves popup: extra moves, or a fresh count of seconds on a timed
// level. The moves are added to what is left, while the seconds replace it.
void HudLayer::onContinue() {
    stopped = false;
    isShowGameOver = false;
    LevelManager* levels = LevelManager::getInstance();
    if (levels->getMapData().timeType != 0) {
        levels->addStep(kContinueMoves);
    } else {
        // Both clocks have to be set. The next update writes timeLeft over the play time, so
        // setting LevelManager alone would last no longer than a frame.
        timeLeft = static_cast<float>(kContinueSeconds);
        levels->setPlayTime(kContinueSeconds);
    }
}

void HudLayer::onGameOver() {
    // Freezes the clock but not the display: refreshDisplay runs on, so the score and the seconds
    // the win bonus changes still show. It also silences the goal sound.
    stopped = true;
}

// ---------------------------------------------------------------- per frame

void HudLayer::update(float dt) {
    // Tried once per HUD. If the popup can't be made here, the flag stops a new try on every
    // frame, and showGameWinPoup makes its own attempt when the popup is needed.
    if (!winPopupBuildTried && popupWin == nullptr) {
        // On the level's first tick rather than with the level's start frame.
        winPopupBuildTried = true;
        popupWinAhead = PopupWin::createAhead();
    }
    // Comes before the stopped check, so labels, bars and lamps follow the counters even before
    // the start and after the end.
    refreshDisplay(dt);
    if (stopped) {
        return;
    }
    // Held at 0 so that a long frame can't take the time below it: 0.01 s left and a frame of 0.03
    // s give 0, not -0.02.
    timeLeft = std::max(0.f, timeLeft - dt);
    LevelManager::getInstance()->setPlayTime(eng::saturatingInt(timeLeft));
}

void HudLayer::refreshDisplay(float dt) {
    LevelManager* levels = LevelManager::getInstance();
    const strMapData map = levels->getMapData();
    const strCurrentData counters = levels->getCurrentData();
    const int coins = levels->getSaveData().currCoin;
    const int* uses = levels->getCurrItems();
    char text[32];

    for (int tag : kRefreshedLabels) {
        auto* label = dynamic_cast<eng::Label*>(getChildByTag(tag));
        if (label == nullptr) {
            continue;
        }
        // Overrides the anchor from the table: the goal labels are built with a left anchor but
        // stand centred from the first refresh on.
        label->setAnchorPoint(kCentre);
        switch (tag) {
        case 0:
        case 1:
        case 2: {
            // The label's tag doubles as the goal's index, so tags 0, 1 and 2 must stay in step
            // with petCount and neededColor.
            const int got = counters.petCount[tag];
            const int need = map.neededColor[tag];
            std::snprintf(text, sizeof text, "%d/%d", got, need);
            eng::Node* check = getChildByTag(kTagGoalCheck + tag);
            if (got < need) {
                label->setVisible(true);
                if (check) {
                    check->setVisible(false);
                }
            } else {
                label->setVisible(false);
                if (check) {
                    // The check mark's own visibility remembers that the goal was met. Going from
                    // 4/5 to 5/5 finds it hidden and plays the sound once; the next frame finds it
                    // shown. While the HUD is stopped the mark appears silently, so goals met
                    // before the start make no noise.
                    if (!check->isVisible() && !stopped) {
                        GameManager::getInstance()->playEffect(kSoundGoalComplete);
                    }
                    check->setVisible(true);
                }
            }
            break;
        }
        case kTagScore:
            std::snprintf(text, sizeof text, "%d", counters.score);
            break;
        case kTagMoves:
            std::snprintf(text, sizeof text, "%d", counters.step);
            break;
        case kTagCoins:
            std::snprintf(text, sizeof text, "%d", coins);
            break;
        case kTagTargetScore:
            std::snprintf(text, sizeof text, "%d", map.neededScore);
            break;
        default: // kTagSeconds
            std::snprintf(text, sizeof text, "%d", counters.playTime);
            break;
        }
        setText(label, text);
    }

    // Relies on the counters' tags following each other in booster order. A booster that was not
    // taken has no label and is passed over.
    for (int i = 0; i < kPlayfieldBoosters; ++i) {
        if (auto* count = dynamic_cast<eng::Label*>(getChildByTag(kTagBombCount + i))) {
            std::snprintf(text, sizeof text, "x%d", uses[i]);
            setText(count, text);
        }
    }

    refreshPowerBar(dt, counters);

    if (auto* bar = dynamic_cast<eng::ProgressBar*>(getChildByTag(kTagScoreBar))) {
        // A level that needs no score is already full.
        const float percent = map.neededScore > 0 ? static_cast<float>(counters.score) /
                                                        static_cast<float>(map.neededScore) * 100.f
                                                  : 100.f;
        // A score of 1500 with 2000 needed gives 75. A score above the goal gives more than 100,
        // and this code passes it on as it is.
        bar->setPercentage(percent);
    }
}

// The bar has two meanings. While power mode runs it shows the share of powerTimer still left, so
// half the time left shows as 50; otherwise it shows the power gathered so far. The lamps follow
// the same split, and the lamp calls here are repeated every frame.
void HudLayer::refreshPowerBar(float dt, const strCurrentData& counters) {
    auto* bar = dynamic_cast<eng::ProgressBar*>(getChildByTag(kTagPowerBar));
    if (bar == nullptr) {
        return;
    }
    LevelManager* levels = LevelManager::getInstance();
    int percent = levels->getPowerPercent();
    if (counters.isPowerFull) {
        showLamp();
        // The timer is tested before it is reduced, so the mode ends on the frame after the timer
        // has reached 0. resetPower empties the gathered power, and the refilled timer is ready
        // for the next time.
        if (powerTimer <= 0.f) {
            levels->resetPower();
            powerTimer = kPowerSeconds;
            percent = 0;
        } else {
            // The timer holds once the level is won or lost, so power mode can't run out under the
            // ending and put the lamps and music back.
            if (!levels->IsGameOver() && !levels->IsGameWin()) {
                powerTimer -= dt;
            }
            percent = eng::saturatingInt(powerTimer / kPowerSeconds * 100.f);
        }
        bar->setPercentage(static_cast<float>(percent));
        return;
    }
    // Once the goals are complete the lamps stay lit. When the game-over or win flag is set and
    // the goals are not complete, they are left as they stand.
    if (!isShowGameOver && isShowTargetComplete) {
        showLamp();
    } else if (!isShowGameOver && !isShowGameWin) {
        hideLamp();
    }
    // The bar still holds the last percentage shown, so it serves as the memory for spotting a
    // change. Power mode ends by setting the bar to 0, so the first normal frame with no power
    // gathered makes no flash.
    if (percent != eng::saturatingInt(bar->getPercentage())) {
        if (eng::Node* back = getChildByTag(kTagPowerBarBack)) {
            // A flash still fading would pull the colour against the new one, so it is stopped
            // first. The tag picks out just that action.
            back->stopActionByTag(kPowerFlashActionTag);
            back->setColor(kPowerFlash);
            eng::Action* fade = eng::TintTo::create(kPowerFlashSeconds, eng::Color3B::white());
            fade->setTag(kPowerFlashActionTag);
            back->runAction(fade);
        }
    }
    bar->setPercentage(static_cast<float>(percent));
}

// Called on every frame of power mode, so the music must start only on the change. isLampShown
// sits in GameManager and not in the HUD: it says which music is playing, while the garland's
// visibility is set on every call.
void HudLayer::showLamp() {
    GameManager* game = GameManager::getInstance();
    if (!game->isLampShown) {
        game->stopSound();
        game->playBackground(kMusicPowerMode);
        game->isLampShown = true;
    }
    if (lampNode) {
        lampNode->setVisible(true);
    }
}

void HudLayer::hideLamp() {
    GameManager* game = GameManager::getInstance();
    if (game->isLampShown) {
        game->stopSound();
        game->playBackground(kMusicPlay);
        game->isLampShown = false;
    }
    if (lampNode) {
        lampNode->setVisible(false);
    }
}

// ---------------------------------------------------------------- positions

eng::Vec2 HudLayer::getProcessPos() const {
    // The point at the end of the filled part, in the HUD's coordinates. The bar is anchored at
    // its centre, so 50 percent is its own x: with a width of 400, 75 percent lies 100 to the
    // right and 0 percent lies 200 to the left.
    auto* bar = dynamic_cast<eng::ProgressBar*>(getChildByTag(kTagPowerBar));
    if (bar == nullptr) {
        return {0.f, 0.f};
    }
    const eng::Vec2 at = bar->getPosition();
    const float width = bar->getContentSize().width;
    return {at.x + (bar->getPercentage() - 50.f) / 100.f * width, at.y};
}

std::array<eng::Vec2, 3> HudLayer::getPosForPets(int n) {
    if (n < 1 || n > 3) {
        return {};
    }
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const Place* row = kGoalSlotPlaces[n - 1];
    return {row[0].at(win), row[1].at(win), row[2].at(win)};
}

eng::Vec2 HudLayer::getPosByTag(int tag) {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    if (tag == kTagBomb) {
        return kBombHome.at(win);
    }
    if (tag == kTagColor) {
        return kColorHome.at(win);
    }
    return {0.f, 0.f};
}

// ---------------------------------------------------------------- popups

void HudLayer::showTarget() {
    if (popupTarget) {
        popupTarget->setIsComplete(false);
        popupTarget->Show();
    }
}

// The flag is set even without a panel, because refreshPowerBar reads it to keep the lamps lit
// through the win bonus.
void HudLayer::showTargetComplete() {
    isShowTargetComplete = true;
    if (popupTarget) {
        popupTarget->setIsComplete(true);
        popupTarget->Show();
    }
}

void HudLayer::showTutorial(eTutorial kind) {
    // Hints belong to the first three levels.
    if (popTutorial == nullptr || LevelManager::getInstance()->getCurrMapId() > 2) {
        return;
    }
    // The listener and the kind are set before Show, as onPopupOpen reads the kind. isShowTut
    // follows after it: set earlier, it would make onPopupOpen return without pausing the level.
    popTutorial->setPopListener(this);
    popTutorial->setTutType(kind);
    popTutorial->Show();
    currTutType = kind;
    isShowTut = true;
}

void HudLayer::hideTut() {
    if (popTutorial) {
        popTutorial->Hide();
    }
}

bool HudLayer::showSaveMePopup() {
    if (popupSaveMe) {
        popupSaveMe->Show();
    }
    // Set whether or not there is a popup to show. It keeps a closing hint from resuming the
    // level, and only onContinue clears it.
    isShowGameOver = true;
    return true;
}

void HudLayer::showGameoverPopup() {
    if (popupLose) {
        popupLose->Show();
    }
    // The sound is stopped first; the other way round, the stop could cut off the losing sound as
    // well.
    GameManager::getInstance()->stopSound();
    GameManager::getInstance()->playEffect(kSoundLevelLose);
}

bool HudLayer::showGameWinPoup() {
    if (popupWin == nullptr) {
        // Takes the popup built on the first tick, or builds one now if there is none. Later calls
        // find popupWin set and only show it again.
        popupWin = popupWinAhead ? popupWinAhead.get() : PopupWin::createAhead();
        if (popupWin) {
            popupWin->begin();
            const Popup& row = popupRow(kTagPopupWin);
            popupWin->setName(row.name);
            addChild(popupWin, row.z, row.tag);
        }
        // Let go only after addChild, when the HUD holds the popup as its child; until then this
        // may be the one reference keeping it alive.
        popupWinAhead = nullptr;
    }
    if (popupWin) {
        popupWin->Show();
    }
    isShowGameWin = true;
    return true;
}

// Only PlayOn clears isShowGameOver, through onContinue. Close goes on to the lose popup with the
// flag still set, and ShowShop changes nothing in the level, so it stays held beneath the shop.
void HudLayer::onSaveMeAnswer(SaveMeAnswer answer) {
    switch (answer) {
    case SaveMeAnswer::PlayOn:
        // The playfield takes touches again, and the level runs on with its rescue.
        if (listener) {
            listener->onResume();
        }
        onContinue();
        break;
    case SaveMeAnswer::Skip:
        GameManager::getInstance()->leaveLevel(LevelOutcome::Skipped, AfterLevel::NextLevel);
        break;
    case SaveMeAnswer::Close:
        showGameoverPopup();
        break;
    case SaveMeAnswer::ShowShop:
        showShopPopup();
        break;
    }
}

void HudLayer::showShopPopup() {
    if (popupCoinShop) {
        popupCoinShop->Show();
    }
}

void HudLayer::onPopupOpen(eng::Node*) {
    // The shuffle hint leaves the level running, so the button it is about can be used while the
    // hint is up. A hint already counted as open is not paused for a second time.
    if (isShowTut || popTutorial == nullptr || popTutorial->getTutType() == TUT_SHUFFLE) {
        return;
    }
    if (draggedItem) {
        // The drag is ended before the listener is paused, so the playfield hears onItemUp first
        // and is not left waiting for a booster.
        refuseDrop(listener != nullptr);
    }
    pause();
    if (listener) {
        listener->onPause();
    }
}

void HudLayer::onPopupClose(eng::Node*) {
    // Cleared even if the level stays held, so that the next hint can pause again. `stopped` is
    // not touched: a hint closed before start does not set the clock going.
    isShowTut = false;
    // A pause, out-of-moves, win or lose popup that came up meanwhile keeps the level held.
    const bool held = (popupPause && popupPause->isShow()) || (popupLose && popupLose->isShow()) ||
                      isShowGameOver || isShowGameWin;
    if (held) {
        return;
    }
    resume();
    if (listener) {
        listener->onResume();
    }
    if (menu) {
        menu->setEnabled(true);
    }
}

// ---------------------------------------------------------------- buttons

void HudLayer::onSelected(eng::Ref* sender) {
    // Serves both buttons; a sender without the pause tag is taken for shuffle. Nothing happens
    // once the HUD has no parent or the level is decided.
    if (getParent() == nullptr || (listener && listener->isGameOverOrWin())) {
        return;
    }
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (button != nullptr && button->getTag() == kTagPause) {
        if (popupPause) {
            popupPause->Show();
        }
        // With the clock already stopped the popup still appears, but the drag, the listener and
        // the advert are left alone.
        if (stopped) {
            return;
        }
        track("Action_Ux", "ActionName_GameLayer_Pause");
        // A booster held by another finger would never hear its finger lift.
        if (draggedItem) {
            refuseDrop(listener != nullptr);
        }
        pause();
        if (listener) {
            listener->onPause();
        }
        stopped = true;
        AdmobHelper::getInstance()->showInterstitial();
        return;
    }

    // The shuffle button.
    if (popTutorial && popTutorial->isShow()) {
        popTutorial->Hide();
    }
    char text[16];
    // A free shuffle is counted before the listener is told, so the count is already right if the
    // listener asks. Pressed with 2 left, the button reads "x1". The last one reads "x0" and stays
    // off, unless a reward video is ready, in which case it reads "ADS" and can be pressed again.
    if (shuffleLeft >= 1) {
        track("Action_Ux", "ActionName_GameLayer_Shuffle");
        --shuffleLeft;
        if (shuffleLabel) {
            shuffleLabel->setVisible(true);
        }
        if (listener) {
            listener->onReOrder();
        }
        std::snprintf(text, sizeof text, "x%d", shuffleLeft);
        setShuffleText(text);
        if (shuffleLeft == 0 && shuffleItem) {
            if (AdmobHelper::getInstance()->isRewardLoaded()) {
                setShuffleText("ADS");
                shuffleItem->setEnabled(true);
            } else {
                shuffleItem->setEnabled(false);
            }
        }
        return;
    }
    setShuffleText("ADS");
    AdmobHelper* ads = AdmobHelper::getInstance();
    if (ads->isRewardLoaded()) {
        ads->showRewardAd();
        // The button goes off and its label is hidden while the video plays, so it can't be
        // pressed twice. onVideoAdsClosed or onVideoAdsLoaded brings them back.
        if (shuffleItem) {
            shuffleItem->setEnabled(false);
        }
        if (shuffleLabel) {
            shuffleLabel->setVisible(false);
        }
        track("Action_Ads", "ActionName_GameLayer_WatchVideo");
    }
}

void HudLayer::setShuffleText(const char* text) {
    if (shuffleLabel) {
        shuffleLabel->setString(text);
    }
}

void HudLayer::onVideoAdsLoaded(eng::Ref*) {
    // Free shuffles come before the video, so a video that loads while some are left changes
    // nothing; the last shuffle asks for itself whether one is ready.
    if (shuffleLeft != 0) {
        return;
    }
    setShuffleText("ADS");
    // The offer shows again, also after a video closed early hid the counter.
    if (shuffleLabel) {
        shuffleLabel->setVisible(true);
    }
    if (shuffleItem) {
        shuffleItem->setEnabled(true);
    }
}

void HudLayer::onVideoAdsCompleted(eng::Ref*) {
    // Only noted here; the shuffles are handed out when the video closes. This therefore has to
    // arrive before onVideoAdsClosed, which treats a missing note as a video broken off.
    videoRewarded = true;
}

void HudLayer::onVideoAdsClosed(eng::Ref*) {
    if (videoRewarded) {
        shuffleLeft = kFreeShuffles;
        if (shuffleItem) {
            shuffleItem->setEnabled(true);
        }
        char text[16];
        std::snprintf(text, sizeof text, "x%d", shuffleLeft);
        setShuffleText(text);
        if (shuffleLabel) {
            shuffleLabel->setVisible(true);
        }
        track("Action_Ads", "ActionName_GameLayer_VideoDone");
    } else {
        if (shuffleItem) {
            shuffleItem->setEnabled(false);
        }
        if (shuffleLabel) {
            shuffleLabel->setVisible(false);
        }
        setShuffleText("x0");
        track("Action_Ads", "ActionName_GameLayer_VideoCancel");
    }
    // Cleared in both cases, so one finished video can't pay for a later one that was broken off.
    videoRewarded = false;
}

// ---------------------------------------------------------------- booster drags

bool HudLayer::onTouchBegan(eng::Touch* touch) {
    // The menu's state stands for "the level is running": it is off from init until start. A touch
    // that hits no booster is still accepted, which costs nothing since touches are not swallowed.
    if (!menu || !menu->isEnabled()) {
        return false;
    }
    if (listener && listener->isGameOverOrWin()) {
        return false;
    }
    if (draggedItem != nullptr) {
        return true; // another finger: heard, but one booster is dragged at a time
    }
    const eng::Vec2 at = convertToNodeSpace(touch->getLocation());
    const int* uses = LevelManager::getInstance()->getCurrItems();
    eng::Node* picked = nullptr;
    // The colour booster is tested last, so it wins where the two overlap.
    for (int tag : {kTagBomb, kTagColor}) {
        eng::Node* item = getChildByTag(tag);
        if (item == nullptr) {
            continue;
        }
        const eng::Vec2 p = item->getPosition();
        const eng::Size s = item->getContentSize();
        // The box is measured around the position, which suits a sprite anchored at its centre at
        // scale 1. A booster of 100 by 100 at (520, 100) is hit for x between 470 and 570, the
        // edges not included.
        const bool inside = at.x > p.x - s.width / 2 && at.x < p.x + s.width / 2 &&
                            at.y > p.y - s.height / 2 && at.y < p.y + s.height / 2;
        // The tag gives the booster's index, 50 for 0 and 51 for 1. A booster with no uses left
        // stays in the bar but can't be picked up.
        if (inside && uses[tag - kTagBomb] >= 1) {
            picked = item;
        }
    }
    if (picked != nullptr) {
        GameManager::getInstance()->playEffect(kSoundPickBooster);
        // Caught on its way home: the finger has it now.
        picked->stopActionByTag(kFlyHomeActionTag);
        draggedItem = picked;
        dragTouchId = touch->getId();
        if (listener) {
            listener->onItemPickedUp(picked->getTag() - kTagBomb);
        }
    }
    return true;
}

void HudLayer::onTouchMoved(eng::Touch* touch) {
    if (draggedItem == nullptr || touch->getId() != dragTouchId) {
        return;
    }
    if (listener) {
        listener->onItemMove(draggedItem->getTag() - kTagBomb, touch->getLocation());
    }
    draggedItem->setPosition(convertToNodeSpace(touch->getLocation()));
}

void HudLayer::onTouchEnded(eng::Touch* touch) {
    if (draggedItem == nullptr || touch->getId() != dragTouchId) {
        return;
    }
    const int item = draggedItem->getTag() - kTagBomb;
    if (listener == nullptr) {
        refuseDrop(false);
        return;
    }
    // The use is counted only after the listener has accepted the drop, so a refused booster costs
    // nothing. An accepted one jumps home without flying, back over its fixed copy and ready for
    // the next drag.
    if (listener->onUseItem(item, touch->getLocation())) {
        LevelManager::getInstance()->useItem(item);
        draggedItem->setPosition(getPosByTag(draggedItem->getTag()));
        track("Action_Ux", item == 0 ? "ActionName_GameLayer_Bomb" : "ActionName_GameLayer_Color");
        draggedItem = nullptr;
        dragTouchId = -1;
        return;
    }
    refuseDrop(true);
}

void HudLayer::onTouchCancelled(eng::Touch* touch) {
    // The system took the finger away (a call, a notification): a refused drop.
    if (draggedItem == nullptr || touch->getId() != dragTouchId) {
        return;
    }
    refuseDrop(listener != nullptr);
}

void HudLayer::cancelItemDrag() {
    if (draggedItem) {
        refuseDrop(listener != nullptr);
    }
}

bool HudLayer::canShuffle() const {
    // Says whether the button can be pressed, not whether free shuffles are left: with none left
    // and a video on offer it is still true.
    return shuffleItem != nullptr && shuffleItem->isVisible() && shuffleItem->isEnabled();
}

void HudLayer::setTimeLeft(float seconds) {
    // Changes the HUD's clock and the play time together, for the same reason as onContinue does.
    timeLeft = std::max(0.f, seconds);
    LevelManager::getInstance()->setPlayTime(eng::saturatingInt(timeLeft));
}

// Needs a booster in hand, and a listener when tellListener is true; the callers check both. Every
// drag that ends without a use comes through here: a refused drop, a lost touch, a pause or a hint
// opening.
void HudLayer::refuseDrop(bool tellListener) {
    eng::Node* item = draggedItem;
    // The drag is forgotten before the listener hears of it, so a call back into the HUD from
    // onItemUp finds no booster held and can't refuse it twice.
    draggedItem = nullptr;
    dragTouchId = -1;
    eng::Action* home = eng::EaseExponentialOut::create(
        eng::MoveTo::create(kFlyHomeSeconds, getPosByTag(item->getTag())));
    // The tag lets onTouchBegan stop this flight when the booster is caught again; otherwise the
    // flight would pull it out of the finger.
    home->setTag(kFlyHomeActionTag);
    item->runAction(home);
    if (tellListener) {
        listener->onItemUp();
    }
}

// ---------------------------------------------------------------- state dump

nlohmann::json HudLayer::dumpState() const {
    nlohmann::json labels = nlohmann::json::object();
    for (eng::Node* child : getChildren()) {
        auto* label = dynamic_cast<eng::Label*>(child);
        if (label == nullptr) {
            continue;
        }
        // Labels go by tag where they have one, as in "0" for the first goal, and by name
        // otherwise, as in "caption".
        const std::string key =
            child->getTag() != kNoTag ? std::to_string(child->getTag()) : child->getName();
        labels[key] = {{"text", label->getString()}, {"visible", label->isVisible()}};
    }
    nlohmann::json checks = nlohmann::json::array();
    for (int i = 0; i < 3; ++i) {
        if (eng::Node* check = getChildByTag(kTagGoalCheck + i)) {
            checks.push_back(check->isVisible());
        }
    }
    LevelManager* levels = LevelManager::getInstance();
    const int* uses = levels->getCurrItems();
    nlohmann::json boosters = nlohmann::json::array();
    for (int i = 0; i < kPlayfieldBoosters; ++i) {
        eng::Node* item = getChildByTag(kTagBomb + i);
        // A booster not taken into the level is still listed, with inBar false and without a
        // position, so the list keeps the same length and order.
        nlohmann::json b = {{"tag", kTagBomb + i}, {"count", uses[i]}, {"inBar", item != nullptr}};
        if (item) {
            b["x"] = item->getPositionX();
            b["y"] = item->getPositionY();
        }
        boosters.push_back(b);
    }
    auto barPercent = [this](int tag) -> nlohmann::json {
        auto* bar = dynamic_cast<eng::ProgressBar*>(getChildByTag(tag));
        return bar ? nlohmann::json(bar->getPercentage()) : nlohmann::json(nullptr);
    };
    return {
        {"labels", labels},
        {"checks", checks},
        {"boosters", boosters},
        {"shuffle",
         {{"left", shuffleLeft},
          {"label", shuffleLabel ? shuffleLabel->getString() : ""},
          {"labelVisible", shuffleLabel && shuffleLabel->isVisible()},
          {"enabled", shuffleItem && shuffleItem->isEnabled()},
          {"visible", shuffleItem && shuffleItem->isVisible()},
          {"videoRewarded", videoRewarded}}},
        {"stopped", stopped},
        {"paused", isPaused()},
        {"menuEnabled", menu && menu->isEnabled()},
        {"isShowTut", isShowTut},
        {"isShowGameOver", isShowGameOver},
        {"isShowGameWin", isShowGameWin},
        {"isShowTargetComplete", isShowTargetComplete},
        {"currTutType", static_cast<int>(currTutType)},
        {"powerTimer", powerTimer},
        {"timeLeft", timeLeft},
        {"powerBar", barPercent(kTagPowerBar)},
        {"scoreBar", barPercent(kTagScoreBar)},
        {"lampsShown", lampNode && lampNode->isVisible()},
        {"draggedItem", draggedItem ? nlohmann::json(draggedItem->getTag()) : nullptr},
    };
}

// ---- the chain's rings, links and coin markers ----

namespace {
constexpr std::size_t kKeptOfEachKind = 16; // more than a chain dragged back and forth shows
constexpr int kTagCoinSpin = 1;             // the coin marker's spin, among its actions
constexpr const char* kCoinPicture = "coin_anim_0.png";
constexpr uint8_t kCoinOpacity = 170;

// A node taken down and shown again stands as a new one: at the origin, upright, at full
// scale and shown.
void asNew(eng::Node* node) {
    // Anchor and opacity are not reset here: draw sets the anchor of a link, and makeCoin the
    // opacity of a coin.
    node->setPosition({0.f, 0.f});
    node->setRotation(0.f);
    node->setScale(1.f);
    node->setVisible(true);
}
} // namespace

ChainView::ChainView(HudLayer* hud) : hud(hud) {
    // Each store is given its full size at once, and the remove methods stop at the same number,
    // so keeping a node never makes a store grow in the middle of a drag.
    keptRings.reserve(kKeptOfEachKind);
    keptLinks.reserve(kKeptOfEachKind);
    keptCoins.reserve(kKeptOfEachKind);
}

ChainView::~ChainView() = default;

// The name counts only when the store is empty; otherwise the last node kept is handed out
// whatever it was made from. Each store must therefore always be paired with the same name, as
// draw does with links and rings. The returned reference keeps the node alive until the HUD has it
// as a child.
eng::RefPtr<eng::Armature> ChainView::makeArmature(std::vector<eng::RefPtr<eng::Armature>>& kept,
                                                   const char* name) const {
    if (kept.empty()) {
        return eng::Armature::create(name);
    }
    eng::RefPtr<eng::Armature> again = std::move(kept.back());
    kept.pop_back();
    asNew(again.get());
    again->rewind();
    return again;
}

eng::RefPtr<eng::Sprite> ChainView::makeCoin() const {
    if (keptCoins.empty()) {
        eng::Sprite* spinning = eng::Sprite::createWithSpriteFrameName(kCoinPicture);
        // Without the animation the coin is still shown, only it stands still, and its kept entry
        // has no spin to start again.
        if (eng::Animate* spin = AnimatePacker::getInstance()->getAnimate("anim_coin")) {
            eng::Action* forever = eng::RepeatForever::create(spin);
            forever->setTag(kTagCoinSpin);
            spinning->runAction(forever);
        }
        spinning->setOpacity(kCoinOpacity);
        return spinning;
    }
    KeptCoin again = std::move(keptCoins.back());
    keptCoins.pop_back();
    asNew(again.marker.get());
    // The coin was taken down in the middle of its spin, so its first picture is put back before
    // the spin starts over.
    again.marker->initWithSpriteFrameName(kCoinPicture);
    if (again.spin) {
        again.marker->runAction(again.spin.get()); // from its first picture again
    }
    again.marker->setOpacity(kCoinOpacity);
    return again.marker;
}

// Marks are numbered from the tip, and each number has fixed tags for its ring, link and coin.
// Nodes already there are moved and only those lacking are made, so this can be called again
// whenever the chain changes. It never takes any down: a chain that gets shorter needs backUp or
// removeAt.
void ChainView::draw(const std::vector<ChainMark>& fromTip) const {
    const std::size_t n = fromTip.size();
    for (std::size_t k = 0; k < n; ++k) {
        const ChainMark& p = fromTip[k];
        const int i = static_cast<int>(k);

        // The link from p to the pet linked before it.
        if (p.onField && k + 1 < n) {
            eng::Node* link = hud->getChildByTag(kTagLink + i);
            if (link == nullptr) {
                eng::RefPtr<eng::Armature> line = makeArmature(keptLinks, "LineAnim");
                line->setAnchorPoint({0.5f, 0.5f});
                line->getAnimation()->play("normal");
                hud->addChild(line.get(), kZLink, kTagLink + i);
                link = line.get();
            }
            const eng::Vec2 a = p.at, b = fromTip[k + 1].at;
            const float width = link->getContentSize().width;
            // A link without a width can't be stretched and would divide by zero. Otherwise it
            // spans the gap plus 30 units: pets 120 apart and a picture 100 wide give a scale of
            // 1.5.
            if (width > 0.f) {
                link->setScaleX((a.distance(b) + 30.f) / width);
            }
            link->setPosition({(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f});
            // The angle is measured counterclockwise while nodes turn clockwise, hence the minus.
            // A pet up and to the right at equal distances gives about -45 degrees.
            link->setRotation(-(std::atan2(b.y - a.y, b.x - a.x) * 180.f / 3.14f));
        }

        // The focus ring on every pet of the chain.
        auto* focus = static_cast<eng::Armature*>(hud->getChildByTag(kTagFocusRing + i));
        if (focus == nullptr) {
            eng::RefPtr<eng::Armature> ring = makeArmature(keptRings, "FocusAnim");
            ring->getAnimation()->play("selected");
            hud->addChild(ring.get(), kZFocusRing, kTagFocusRing + i);
            focus = ring.get();
        }
        // A new ring starts on "selected", and so does one that has just become the tip's; both
        // change to "normal" here. Once there it is left alone, so the tip's animation is not
        // started over at each draw.
        if (k == 0) {
            if (focus->getAnimation()->getCurrentMovementID() == "selected") {
                focus->getAnimation()->play("normal");
            }
        } else {
            focus->getAnimation()->play("selected");
        }
        // A ring whose pet has left the field stays where it last stood, and its link above is
        // likewise not moved.
        if (p.onField) {
            focus->setPosition(p.at);
        }

        if (p.hasCoin) {
            eng::Node* marker = hud->getChildByTag(kTagCoinMarker + i);
            if (marker == nullptr) {
                eng::RefPtr<eng::Sprite> spinning = makeCoin();
                hud->addChild(spinning.get(), kZCoinMarker, kTagCoinMarker + i);
                marker = spinning.get();
            }
            marker->setPosition(p.coinAt);
        }
    }
}

eng::Node* ChainView::ring(int i) const {
    return hud->getChildByTag(kTagFocusRing + i);
}

eng::Node* ChainView::coin(int i) const {
    return hud->getChildByTag(kTagCoinMarker + i);
}

void ChainView::removeRing(int i) const {
    keepArmature(kTagFocusRing + i, keptRings);
}

void ChainView::removeLink(int i) const {
    keepArmature(kTagLink + i, keptLinks);
}

void ChainView::keepArmature(int tag, std::vector<eng::RefPtr<eng::Armature>>& kept) const {
    // The reference returned by takeDown is what keeps the armature alive between leaving the HUD
    // and entering the store. With the store full it is not kept and goes when this method ends.
    eng::RefPtr<eng::Node> child = takeDown(tag);
    if (auto* armature = dynamic_cast<eng::Armature*>(child.get());
        armature != nullptr && kept.size() < kKeptOfEachKind) {
        kept.emplace_back(armature);
    }
}

void ChainView::removeCoin(int i) const {
    eng::Node* marker = hud->getChildByTag(kTagCoinMarker + i);
    auto* sprite = dynamic_cast<eng::Sprite*>(marker);
    // With the store full the coin is only taken down, and its spin goes with it.
    if (sprite == nullptr || keptCoins.size() >= kKeptOfEachKind) {
        takeDown(kTagCoinMarker + i);
        return;
    }
    // The spin is kept with its coin: taking the coin down stops it.
    KeptCoin kept{sprite, sprite->getActionByTag(kTagCoinSpin)};
    takeDown(kTagCoinMarker + i);
    keptCoins.push_back(std::move(kept));
}

void ChainView::removeAt(int i) const {
    removeRing(i);
    removeLink(i);
    removeCoin(i);
}

// For a chain of n pets, at least 2, that is about to lose its tip. As the numbers count from the
// tip, the highest ones are left over: with n = 4 that is ring 3, coin 3 and link 2. The next draw
// then moves the remaining rings and links onto the pets still linked.
void ChainView::backUp(int n) const {
    removeCoin(n - 1);
    removeRing(n - 1);
    removeLink(n - 2);
}

eng::RefPtr<eng::Node> ChainView::takeDown(int tag) const {
    // The reference is taken before the removal, which could otherwise free the node. Cleanup
    // stops its actions, so a node shown again brings no old ones along. A tag with no child gives
    // null, so the remove methods may be called for numbers that show nothing.
    eng::RefPtr<eng::Node> child = hud->getChildByTag(tag);
    if (child) {
        child->removeFromParentAndCleanup(true);
    }
    return child;
}
