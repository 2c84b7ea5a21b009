#pragma once
// The random-touch player: a careless player with two hands, for soak runs of the
// playfield. Before the autoplay bot plays a level (`--autoplay-random N`), it plays
// N frames of it: finger 0 goes down on pets, bombs and empty space, wanders over
// them, lifts or is cancelled; finger 1 now and then drags a booster out of the bar,
// taps the shuffle or the pause button, or taps a pet while finger 0 still holds its
// chain. The pause popup is closed again with its continue button and the
// out-of-moves popup is answered with play on (coins are given for it), so the level
// stays in play.
//
// Every 400 frames and at the end every finger lifts and the player checks that the
// level still takes a new chain: a finger down on an idle pet must make it the
// chain's tip, and lifting it must let it go. A level won meanwhile cannot be checked
// any more (nothing takes a chain after a win).
//
// Its draws come from its own generator, seeded from the run's seed and the level, so
// the same run touches the same places; the game's own draws are not consumed.

#include "driver/ScriptRunner.h"

#include "engine/base/Geometry.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <random>

class GameplayLayer;

namespace driver {

struct RandomPlayResult {
    std::int64_t frames = 0;          // frames the player ran, the check included
    std::optional<bool> acceptsChain; // false at the first failed check; empty when the
                                      // level was won before any check
};

class RandomPlayer {
public:
    // `step` runs one frame (false when the run was stopped); `runLine` runs a script
    // line (presses, cheats).
    RandomPlayer(std::uint32_t seed, std::function<bool()> step,
                 std::function<bool(const std::string&)> runLine);

    // Plays `frames` frames of the level in play, then checks that it takes a chain.
    RandomPlayResult play(int frames);

private:
    bool frame();
    void fingerZero(GameplayLayer& field);
    void fingerOne(GameplayLayer& field);
    // Answers a pause or out-of-moves popup; true when one was up.
    bool answerPopups(GameplayLayer& field);
    void liftAll();
    std::optional<bool> checkAcceptsChain();
    // A point over a pet (a bomb now and then) or over empty space.
    eng::Vec2 target(GameplayLayer& field, bool preferBomb);
    int roll(int below);

    std::mt19937 rng_;
    std::function<bool()> step_;
    std::function<bool(const std::string&)> runLine_;
    std::int64_t frames_ = 0;
    bool zeroDown_ = false;
    eng::Vec2 zeroAt_;
    bool oneDown_ = false;
    bool oneTapping_ = false; // finger 1 lifts at the next frame (a tap)
    eng::Vec2 oneAt_;
    int pausedFrames_ = 0;
};

} // namespace driver
