// One frame of the scheduler and the action manager with a thousand busy nodes:
// each has a per-frame update and runs an endless move / fade / call sequence.
#include "engine/actions/Actions.h"
#include "engine/base/Lifecycle.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

namespace {

struct Busy : eng::Node {
    float travelled = 0.f;
    void update(float dt) override { travelled += dt; }
};

void BM_FrameOfSchedulerAndActions(benchmark::State& state) {
    eng::lifecycle::resetAll();
    eng::Director* director = eng::Director::getInstance();
    eng::Scene* scene = eng::Scene::create();
    director->runWithScene(scene);
    int calls = 0;
    const int nodes = static_cast<int>(state.range(0));
    for (int i = 0; i < nodes; ++i) {
        Busy* n = eng::createAutoreleased<Busy>();
        scene->addChild(n);
        n->scheduleUpdate();
        n->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::MoveBy::create(0.5f, {10, 0}),
            eng::EaseSineOut::create(eng::FadeTo::create(0.25f, 100)),
            eng::CallFunc::create([&calls] { ++calls; }), eng::MoveBy::create(0.5f, {-10, 0}))));
    }
    director->mainLoop(1.0 / 60); // settle the pool
    for (auto _ : state) {
        director->mainLoop(1.0 / 60);
    }
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations() * nodes);
    eng::lifecycle::resetAll();
}

BENCHMARK(BM_FrameOfSchedulerAndActions)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
