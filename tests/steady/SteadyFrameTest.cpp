// A steady frame allocates nothing on the heap: once a scene has settled and
// nothing is created, touched or loaded, the director's whole frame (scheduler,
// actions, armatures, physics, drawing offscreen, the pool) reuses its buffers -
// the pets sample's scene, and a level in play with its HUD counting the seconds.
//
// This binary replaces the global operator new and delete to count allocations while
// a test asks it to (its own executable, so no other suite runs under the counter).
// When a frame allocates, the test prints where the first allocations came from.
#include "game/gameplay/PlayfieldFixture.h"
#include "host/SimulatedHost.h"
#include "samples/PetPile.h"
#include "support/EngineTest.h"
#include "support/TestSupport.h"

#include "engine/core/Director.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/render/SdlRenderer.h"
#include "engine/services/FileUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <new>
#include <unistd.h>

namespace {

std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
constexpr int kTraces = 4, kDepth = 24;
void* gTrace[kTraces][kDepth];
int gTraceDepth[kTraces];

void* allocate(std::size_t n, std::size_t alignment) {
    if (gCounting.load(std::memory_order_relaxed)) {
        const long k = gAllocations.fetch_add(1);
        if (k < kTraces) {
            gTraceDepth[k] = backtrace(gTrace[k], kDepth);
        }
    }
    if (n == 0) {
        n = 1;
    }
    if (alignment <= alignof(std::max_align_t)) {
        return std::malloc(n);
    }
    return std::aligned_alloc(alignment, (n + alignment - 1) / alignment * alignment);
}

void* allocateOrThrow(std::size_t n, std::size_t alignment) {
    void* p = allocate(n, alignment);
    if (!p) {
        throw std::bad_alloc();
    }
    return p;
}

// Counts heap allocations between its construction and allocations().
class AllocationCounter {
public:
    AllocationCounter() {
        gAllocations = 0;
        gCounting = true;
    }
    ~AllocationCounter() { gCounting = false; }
    long allocations() {
        gCounting = false;
        return gAllocations.load();
    }
    static void printWhere() {
        const int n = static_cast<int>(std::min<long>(gAllocations.load(), kTraces));
        for (int i = 0; i < n; ++i) {
            std::fprintf(stderr, "allocation %d:\n", i + 1);
            backtrace_symbols_fd(gTrace[i], gTraceDepth[i], STDERR_FILENO);
        }
    }
};

class SteadyFrameTest : public testsupport::EngineTest {};

TEST_F(SteadyFrameTest, TheSettledPetsSceneDrawsHundredsOfFramesWithoutAllocating) {
    // Warm up backtrace() (its first call loads a library).
    void* warm[2];
    backtrace(warm, 2);

    eng::FileUtils::getInstance()->setResourceRoot(testsupport::resourcesPath());
    eng::FileUtils::getInstance()->setSearchPaths({"hd", "anims"});
    eng::Director* director = eng::Director::getInstance();
    director->setFrameSize({768.f, 1024.f});
    director->setDesignResolution({1536.f, 2048.f}, eng::ResolutionPolicy::Portrait);
    director->setContentScaleFactor(0.5f);
    auto renderer = eng::SdlRenderer::createOffscreen(768, 1024);
    ASSERT_TRUE(renderer);
    director->setRenderer(renderer.get());

    eng::PhysicsScene* scene = eng::PhysicsScene::create();
    eng::Layer* layer = samples::addFunnel(scene);
    ASSERT_TRUE(samples::dropEveryPet(layer));
    director->runWithScene(scene);
    // The pets settle, blink and breathe; every texture is converted once.
    for (int i = 0; i < 240; ++i) {
        director->mainLoop(1.0 / 60.0);
    }

    AllocationCounter counter;
    for (int i = 0; i < 300; ++i) {
        director->mainLoop(1.0 / 60.0);
    }
    const long allocations = counter.allocations();
    if (allocations > 0) {
        AllocationCounter::printWhere();
    }
    EXPECT_EQ(allocations, 0) << "heap allocations in 300 steady frames";
    EXPECT_GT(renderer->triangles(), 80); // the frames really drew the pets
    director->setRenderer(nullptr);
}

TEST_F(SteadyFrameTest, TheSimulatedPlatformHostIdlesWithoutAllocating) {
    host::SimulatedHost* simulated = host::SimulatedHost::install({});
    ASSERT_NE(simulated, nullptr);
    for (int i = 0; i < 10; ++i) {
        simulated->tick();
    }
    AllocationCounter counter;
    for (int i = 0; i < 300; ++i) {
        simulated->tick();
    }
    const long allocations = counter.allocations();
    if (allocations > 0) {
        AllocationCounter::printWhere();
    }
    EXPECT_EQ(allocations, 0) << "heap allocations in 300 idle frames of the host";
}

class SteadyLevelTest : public gametest::PlayfieldFixture {};

TEST_F(SteadyLevelTest, ALevelInPlayDrawsHundredsOfFramesWithoutAllocating) {
    void* warm[2];
    backtrace(warm, 2);
    auto renderer = eng::SdlRenderer::createOffscreen(768, 1024);
    ASSERT_TRUE(renderer);
    director->setRenderer(renderer.get());
    gametest::PlayLevel level;
    level.totalstep = 30;
    playStarted(level);
    step(600); // the pets drop and settle; the HUD has drawn its every label
    AllocationCounter counter;
    step(300);
    const long allocations = counter.allocations();
    if (allocations > 0) {
        AllocationCounter::printWhere();
    }
    EXPECT_EQ(allocations, 0) << "heap allocations in 300 frames of a level in play";
    EXPECT_GT(renderer->triangles(), 40); // the pets, the HUD and its labels were drawn
    director->setRenderer(nullptr);
}

} // namespace

void* operator new(std::size_t n) {
    return allocateOrThrow(n, 0);
}
void* operator new[](std::size_t n) {
    return allocateOrThrow(n, 0);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return allocate(n, 0);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return allocate(n, 0);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return allocateOrThrow(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return allocateOrThrow(n, static_cast<std::size_t>(a));
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(n, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
