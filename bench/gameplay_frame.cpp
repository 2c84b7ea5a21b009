// The playfield's cost, logic only (null renderer): one whole frame of a level in
// play (scheduler with the playfield's tick and the HUD's refresh, actions, physics)
// with 100 pets settled in the funnel and with 100 pets falling in; and the
// reachability test for one chain change at 100 pets in its worst case (every pet of
// one colour and in reach), with the diagnostic lines off.

#include "base/AnimatePacker.h"
#include "data/LevelManager.h"
#include "gameplay/GameplayLayer.h"
#include "gameplay/GameplayScene.h"

#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/core/Director.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/NullRenderer.h"
#include "engine/services/FileUtils.h"
#include "engine/sprite/SpriteFrameCache.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "PlayfieldBench.h"

namespace {

using namespace benchplayfield;

void BM_GameplayFrame_100Settled(benchmark::State& state) {
    setUpEngine();
    GameplayLayer* layer = startLevel(100, 4);
    eng::Director* director = eng::Director::getInstance();
    for (int i = 0; i < 15 * 60; ++i) { // the pile settles
        director->mainLoop(kFrame);
    }
    for (auto _ : state) {
        director->mainLoop(kFrame);
    }
    state.counters["pets"] = static_cast<double>(layer->getPets().size());
    state.SetLabel("per frame");
}
BENCHMARK(BM_GameplayFrame_100Settled)->Unit(benchmark::kMicrosecond);

void BM_GameplayFrame_100Falling(benchmark::State& state) {
    setUpEngine();
    GameplayLayer* layer = startLevel(0, 4);
    eng::Director* director = eng::Director::getInstance();
    int frames = 0;
    for (auto _ : state) {
        // A fresh drop every half second keeps 100 pets in the air.
        if (frames % 30 == 0) {
            state.PauseTiming();
            layer->clearPets();
            for (int i = 0; i < 100; ++i) {
                layer->createPet(TYPE_NORMAL, {0.f, 0.f});
            }
            state.ResumeTiming();
        }
        director->mainLoop(kFrame);
        ++frames;
    }
    state.SetLabel("per frame");
}
BENCHMARK(BM_GameplayFrame_100Falling)->Unit(benchmark::kMicrosecond);

// state.range(0): 1 with the diagnostic lines on (written to the log, not echoed),
// to show what they cost.
void BM_CheckNear_100PetsOneColourAllInReach(benchmark::State& state) {
    setUpEngine();
    GameplayLayer* layer = startLevel(0, 1);
    GameplayLayer::setLinkDiagnostics(state.range(0) != 0);
    // 100 pets of one colour held still in a disc of radius 170 round the tip: every
    // one within reach of it. They are made from the rim inwards, so the pets nearest
    // the tip, which block most lines of sight, come last in the world's body list and
    // every candidate is tested against nearly every body before one blocks it.
    Pet* tip = layer->createPet(TYPE_NORMAL, {768.f, 1000.f});
    tip->getBody()->setDynamic(false);
    for (int i = 99; i >= 1; --i) {
        const float angle = static_cast<float>(i) * 2.39996f; // a sunflower spiral
        const float r = 170.f * std::sqrt(static_cast<float>(i) / 100.f);
        Pet* pet = layer->createPet(TYPE_NORMAL,
                                    {768.f + r * std::cos(angle), 1000.f + r * std::sin(angle)});
        pet->getBody()->setDynamic(false);
    }
    eng::Director::getInstance()->mainLoop(kFrame);
    for (auto _ : state) {
        layer->checkNear(tip);
    }
    GameplayLayer::setLinkDiagnostics(false);
    state.SetLabel(state.range(0) ? "one chain change, diagnostics on"
                                  : "one chain change, diagnostics off");
}
BENCHMARK(BM_CheckNear_100PetsOneColourAllInReach)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
