// One fixed physics step of a settled pile of 100 circles in the playfield's funnel.

#include "engine/base/AutoreleasePool.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PileFixture.h"

#include <benchmark/benchmark.h>

namespace {

// 100 pieces of radius 75..100 (a crowded level), settled for ten seconds.
void buildSettledPile(eng::PhysicsWorld& world) {
    world.setGravity(pile::kGravity);
    world.addBody(pile::createFloor());
    world.addBody(pile::createBox());
    pile::DropPoints drops;
    for (int i = 0; i < 100; ++i) {
        auto* c = eng::PhysicsBody::createCircle(75.f + static_cast<float>((i * 7) % 26),
                                                 pile::kPetMaterial);
        c->setPosition(drops.point());
        world.addBody(c);
    }
    for (int i = 0; i < 600; ++i) {
        world.stepOnce();
    }
    eng::AutoreleasePool::current().drain();
}

// The pile at rest: what a level costs while the player looks for a chain.
void BM_StepSettledPile(benchmark::State& state) {
    eng::PhysicsWorld world;
    buildSettledPile(world);
    for (auto _ : state) {
        world.stepOnce();
    }
}
BENCHMARK(BM_StepSettledPile);

// The same pile woken before every step: the cost while pieces shift after a chain.
void BM_StepAwakePile(benchmark::State& state) {
    eng::PhysicsWorld world;
    buildSettledPile(world);
    for (auto _ : state) {
        world.setGravity(pile::kGravity); // wakes every body
        world.stepOnce();
    }
}
BENCHMARK(BM_StepAwakePile);

} // namespace
