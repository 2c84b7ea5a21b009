#pragma once
// How the playfield is fed and paced, beyond its rules.
//
// The finger: while a level is on show, a long move is delivered as short steps
// along the segment (a third of the smallest pet's body radius at most), so a fast
// swipe offers every pet it crosses, in order; a slow drag comes as it is.
//
// The win bonus: while the budget left goes off as bombs (from the win until the win
// popup; not while the "mission completed" panel is up, which swallows taps), a small
// "tap to skip" hint pulses above the pile and a tap on the field plays
// the rest kFastSteps times faster: every frame steps the scheduler, the actions and
// the physics kFastSteps times by the same fixed step, so the bonus ends exactly as it
// would have (the same bombs, victims, score and stars). The tap is taken here and
// reaches nothing behind. The win popup comes at normal speed (endFastForward, called
// as it is shown); leaving the level restores both.

#include "engine/scene/Node.h"

#include <nlohmann/json.hpp>

class HudLayer;

class PlayfieldPace : public eng::Node {
public:
    static constexpr int kFastSteps = 6;
    static constexpr const char* kHintText = "tap to skip";
    static constexpr const char* kHintName = "skiphint";
    // The state dump's section: the finger's step, the frame's steps, the hint shown.
    static constexpr const char* kDumpSection = "pace";

    // `hud` is the playfield's HUD (not retained; it lives as long as the playfield).
    static PlayfieldPace* create(HudLayer* hud);
    using eng::Node::init;
    bool init(HudLayer* hud);

    // The smallest pet of the level in play sets the finger's longest step.
    static float touchStepForLevel();
    // Back to one step a frame; the hint goes at the next update.
    static void endFastForward();

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    nlohmann::json dumpState() const;

    std::string typeName() const override { return "PlayfieldPace"; }

private:
    bool bonusRunning() const;
    void showHint(bool show);

    HudLayer* hud = nullptr;
};
