// The tutorial hint's cost on the worst fields, logic only (null renderer): 100 pets
// settled in the funnel in 1, 2 or 3 colours, where one colour's group is as big as
// a level gets and its longest chain cannot be searched exhaustively. One iteration is
// one whole linking hint (up to seven seeds: the group search, the starts, the chain
// search on its work budget, the hand); and the chain search alone from the biggest
// group's first start.

#include "base/AnimatePacker.h"
#include "data/LevelManager.h"
#include "gameplay/GameplayLayer.h"
#include "gameplay/GameplayScene.h"
#include "gameplay/HintSearch.h"
#include "hud/HudLayer.h"

#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/core/Director.h"
#include "engine/render/NullRenderer.h"
#include "engine/services/FileUtils.h"
#include "engine/sprite/SpriteFrameCache.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "PlayfieldBench.h"

namespace {

using namespace benchplayfield;

// 100 pets in `colors` colours, dropped and settled.
GameplayLayer* settledField(int colors) {
    setUpEngine("carrowdeen-bench-hints");
    GameplayLayer* layer = startLevel(100, colors);
    for (int i = 0; i < 15 * 60; ++i) {
        eng::Director::getInstance()->mainLoop(kFrame);
    }
    return layer;
}

void BM_LinkingHint_100Pets(benchmark::State& state) {
    GameplayLayer* layer = settledField(static_cast<int>(state.range(0)));
    int cutShort = 0, hints = 0;
    for (auto _ : state) {
        layer->tutShowTutorial(TUT_LINK_THREE);
        cutShort += layer->getHintSearchCutShort() ? 1 : 0;
        ++hints;
        benchmark::DoNotOptimize(layer->getTutTimer());
    }
    state.counters["pets"] = static_cast<double>(layer->getPets().size());
    state.counters["cutShort"] = static_cast<double>(cutShort) / hints;
    state.SetLabel("per hint");
}
BENCHMARK(BM_LinkingHint_100Pets)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// The chain search alone on the biggest group of the field, on a full budget.
void BM_ChainSearch_BiggestGroup(benchmark::State& state) {
    GameplayLayer* layer = settledField(static_cast<int>(state.range(0)));
    std::vector<Pet*> biggest;
    for (const auto& p : layer->getPets()) {
        for (const auto& q : layer->getPets()) {
            q->neighbours.clear();
        }
        std::vector<Pet*> group = layer->tutSearchAllNearPoint({p.get()});
        if (group.size() > biggest.size()) {
            biggest = group;
        }
    }
    for (const auto& q : layer->getPets()) {
        q->neighbours.clear();
    }
    biggest = layer->tutSearchAllNearPoint({biggest.front()});
    const std::vector<Pet*> starts = layer->tutFindLowestLevelPets(biggest);
    std::size_t length = 0;
    for (auto _ : state) {
        const std::vector<Pet*> chain = layer->tutFindLongestPath({starts.front()});
        length = chain.size();
        benchmark::DoNotOptimize(length);
    }
    state.counters["group"] = static_cast<double>(biggest.size());
    state.counters["chain"] = static_cast<double>(length);
    state.counters["cutShort"] = layer->getHintSearchCutShort() ? 1 : 0;
    state.SetLabel("per search");
}
BENCHMARK(BM_ChainSearch_BiggestGroup)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

} // namespace
