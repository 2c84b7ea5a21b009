#pragma once
// The HUD's layout as data: every child the HUD creates, with its tag, picture or
// font, position, drawing order, scale and anchor, in the order the HUD adds them.
// HudLayer builds itself from these tables and the layout test reads every child
// back against them.
//
// Positions are in the HUD's coordinates, which are the screen's (design units):
// a Place is a fraction of the window plus an offset, x = fx * W + dx,
// y = fy * H + dy, W and H being the visible window's width and height. Rows of a
// goal counter are placed relative to their goal slot instead (slot + (dx, dy)).

#include "engine/base/Geometry.h"

#include <array>

namespace hudlayout {

struct Place {
    float fx = 0.f;
    float dx = 0.f;
    float fy = 0.f;
    float dy = 0.f;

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

inline constexpr int kNoTag = -1;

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

// Tags of the children the HUD and the gameplay layer look up.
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

// The labels refreshDisplay rewrites every frame, by tag.
inline constexpr std::array<int, 8> kRefreshedLabels = {0, 1, 2, 4, 5, 6, 7, 8};

// Bitmap-font labels are made at size 30: a label of size s is scaled s / 30.
constexpr float fontScale(float size) {
    return size / 30.f;
}

inline constexpr eng::Vec2 kCentre{0.5f, 0.5f};

// Where a draggable booster lives (and flies back to): tag 50 or 51; (0, 0) otherwise.
inline constexpr Place kBombHome{1, -560, 0, 100};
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
inline constexpr Place kGoalSlotPlaces[3][3] = {
    {{0.5f, 0, 1, -270}, kParked, kParked},
    {{1.f / 3.f, 0, 1, -270}, {2.f / 3.f, 0, 1, -270}, kParked},
    {{0.25f, 0, 1, -270}, {0.5f, 0, 1, -270}, {0.75f, 0, 1, -270}},
};

} // namespace hudlayout
