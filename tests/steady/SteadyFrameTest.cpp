// A steady frame allocates nothing on the heap: once a scene has settled and
// nothing is created, touched or loaded, the director's whole frame (scheduler,
// actions, armatures, physics, drawing offscreen, the pool) reuses its buffers -
// the pets sample's scene, and a level in play with its HUD counting the seconds.
//
// This binary replaces the global operator new and delete to count allocations while
// a test asks it to (its own executable, so no other suite runs under the counter).
// Under AddressSanitizer, whose allocator serves every malloc of the process, a hook
// on it counts the C allocations too (Chipmunk's, SDL's, the C library's), each block
// once whether it came from operator new or from malloc. When a frame allocates, the
// test prints where the first allocations came from.
#include "game/gameplay/PlayfieldFixture.h"
#include "game/screens/ScreenFixture.h"
#include "host/SimulatedHost.h"
#include "samples/PetPile.h"
#include "support/EngineTest.h"
#include "support/TestSupport.h"

#include "engine/core/Director.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/render/SdlRenderer.h"
#include "engine/services/FileUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's allocator interface (its header does not ship with every compiler).
extern "C" void __sanitizer_symbolize_pc(void* pc, const char* fmt, char* out, std::size_t size);
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*,
                                                                            std::size_t),
                                                         void (*freeHook)(const volatile void*));
#define STEADY_COUNTS_C_MALLOC 1
#endif

namespace {

std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
// The first four traces are printed when a frame allocates; with STEADY_SITES set in the
// environment every trace (up to kSiteTraces) is kept and a table by site is printed. A
// counter that sorts its allocations by where they came from keeps every trace too.
constexpr int kTraces = 4, kSiteTraces = 4096, kDepth = 48;
void* gTrace[kSiteTraces][kDepth];
int gTraceDepth[kSiteTraces];
std::size_t gTraceSize[kSiteTraces]; // the block's size
const bool gSites = std::getenv("STEADY_SITES") != nullptr;
std::atomic<bool> gEveryTrace{false};

void countAllocation(std::size_t size) {
    if (gCounting.load(std::memory_order_relaxed)) {
        const long k = gAllocations.fetch_add(1);
        if (k < (gSites || gEveryTrace ? kSiteTraces : kTraces)) {
            gTraceDepth[k] = backtrace(gTrace[k], kDepth);
            gTraceSize[k] = size;
        }
    }
}

#if defined(STEADY_COUNTS_C_MALLOC)
// Every block the process allocates, on any thread (backtrace() allocates nothing
// once warmed up; the guard keeps a first call from counting itself).
thread_local bool tInHook = false;
void mallocHook(const volatile void*, std::size_t size) {
    if (!tInHook) {
        tInHook = true;
        countAllocation(size);
        tInHook = false;
    }
}
void freeHook(const volatile void*) {}
const bool gHooked = __sanitizer_install_malloc_and_free_hooks(mallocHook, freeHook) != 0;
#else
const bool gHooked = false;
#endif

void* allocate(std::size_t n, std::size_t alignment) {
    if (!gHooked) {
        countAllocation(n);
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

// One frame of a trace as "function file:line" where the sanitizer can say.
std::string symbolized(void* pc) {
#if defined(STEADY_COUNTS_C_MALLOC)
    char buf[512];
    __sanitizer_symbolize_pc(static_cast<char*>(pc) - 1, "%f %s:%l", buf, sizeof buf);
    return buf;
#else
    char** names = backtrace_symbols(&pc, 1);
    std::string name = names ? names[0] : "?";
    std::free(names);
    return name;
#endif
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
        if (gSites) {
            printSites();
            return;
        }
        const int n = static_cast<int>(std::min<long>(gAllocations.load(), kTraces));
        for (int i = 0; i < n; ++i) {
            std::fprintf(stderr, "allocation %d:\n", i + 1);
            backtrace_symbols_fd(gTrace[i], gTraceDepth[i], STDERR_FILENO);
        }
    }
    // Allocations counted by the first frames of our own code above the allocator and
    // the standard library, most frequent first (those `shown` says yes to).
    static void printSites(const std::vector<bool>& shown = {}) {
        const int n = static_cast<int>(std::min<long>(gAllocations.load(), kSiteTraces));
        std::map<std::string, int> sites;
        for (int i = 0; i < n; ++i) {
            if (!shown.empty() && !shown[static_cast<std::size_t>(i)]) {
                continue;
            }
            std::string key;
            int kept = 0;
            for (int d = 1; d < gTraceDepth[i] && kept < 3; ++d) {
                const std::string frame = symbolized(gTrace[i][d]);
                // Our own code's frames (the game's and the engine's sources).
                const bool ours = (frame.find("engine/") != std::string::npos ||
                                   frame.find("Classes/") != std::string::npos) &&
                                  frame.find("/usr/") == std::string::npos &&
                                  frame.find("libsanitizer") == std::string::npos;
                if (key.empty() && !ours && frame.rfind("cp", 0) == 0) {
                    key = frame; // Chipmunk's own allocations
                    break;
                }
                if (ours) {
                    key += (kept ? "\n      < " : "") + frame;
                    ++kept;
                }
            }
            if (key.empty()) {
                // Nothing of ours in reach: the first frames above the allocator.
                for (int d = 1; d < gTraceDepth[i] && kept < 4; ++d) {
                    const std::string frame = symbolized(gTrace[i][d]);
                    if (frame.find("libsanitizer") == std::string::npos &&
                        frame.find("SteadyFrameTest") == std::string::npos &&
                        frame.rfind("operator new", 0) != 0) {
                        key += (kept ? "\n      < " : "(outside) ") + frame;
                        ++kept;
                    }
                }
            }
            ++sites[key];
        }
        std::vector<std::pair<int, std::string>> sorted;
        for (const auto& [key, count] : sites) {
            sorted.emplace_back(count, key);
        }
        std::sort(sorted.rbegin(), sorted.rend());
        for (const auto& [count, key] : sorted) {
            std::fprintf(stderr, "%5d  %s\n", count, key.c_str());
        }
    }
};

#if defined(STEADY_COUNTS_C_MALLOC)
// The counted allocations sorted by where they came from.
struct SortedAllocations {
    long all = 0;
    // Making pets: a frame of GameplayLayer::createPet on the trace, or a new pet's
    // armature growing its pose on its first frames.
    long petsMade = 0;
    std::vector<bool> rest; // by trace: not the making of a pet
    long restCount() const { return all - petsMade; }
};

bool isPetMade(int i) {
    for (int d = 1; d < gTraceDepth[i]; ++d) {
        const std::string frame = symbolized(gTrace[i][d]);
        if (frame.find("GameplayLayer::createPet(") != std::string::npos ||
            frame.rfind("eng::Armature::applyPose() ", 0) == 0 ||
            frame.rfind("eng::ArmatureAnimation::evaluate() ", 0) == 0) {
            return true;
        }
    }
    return false;
}

// Sorts what the last counter counted (every trace kept: gEveryTrace was set).
SortedAllocations sortAllocations() {
    SortedAllocations out;
    out.all = gAllocations.load();
    const int n = static_cast<int>(std::min<long>(out.all, kSiteTraces));
    out.rest.assign(static_cast<std::size_t>(n), false);
    for (int i = 0; i < n; ++i) {
        if (isPetMade(i)) {
            ++out.petsMade;
        } else {
            out.rest[static_cast<std::size_t>(i)] = true;
        }
    }
    return out;
}
#endif

// The allocations of `frames` frames, `frame(i)` running frame i, printing where the
// first ones came from.
template <typename Frame> long allocationsOver(int frames, Frame frame) {
    AllocationCounter counter;
    for (int i = 0; i < frames; ++i) {
        frame(i);
    }
    const long allocations = counter.allocations();
    if (allocations > 0) {
        AllocationCounter::printWhere();
    }
    return allocations;
}

// The director drawing offscreen at the window's size (backtrace warmed up first: its
// first call loads a library).
std::unique_ptr<eng::SdlRenderer> drawOffscreen(eng::Director* director) {
    void* warm[2];
    backtrace(warm, 2);
    auto renderer = eng::SdlRenderer::createOffscreen(768, 1024);
    director->setRenderer(renderer.get());
    return renderer;
}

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

class SteadyTouchTest : public gametest::PlayfieldFixture {
protected:
    // The allocations of `frames` frames, `perFrame(i)` called before frame i.
    template <typename PerFrame> long allocationsOver(int frames, PerFrame perFrame) {
        return ::allocationsOver(frames, [&](int i) {
            perFrame(i);
            step();
        });
    }

    void SetUp() override {
        gametest::PlayfieldFixture::SetUp();
        renderer = drawOffscreen(director);
        ASSERT_TRUE(renderer);
    }
    void TearDown() override {
        director->setRenderer(nullptr);
        gametest::PlayfieldFixture::TearDown();
    }
    // A finger through the director's queue, as the host gives it.
    void finger(eng::TouchPhase phase, eng::Vec2 at) { director->queueDesignTouch(phase, 3, at); }

    std::unique_ptr<eng::SdlRenderer> renderer;
};

TEST_F(SteadyTouchTest, AFingerHoldingAChainMovesBackAndForthWithoutAllocating) {
    gametest::PlayLevel level;
    level.totalpet = 40;   // a full field: every touch event ranks the listeners over it
    playStarted(level, 5); // past the first levels' tutorial hands
    // A chain of two held high above the pile; the finger then sways over the open
    // field beside it, where nothing links (the next test runs over the chain's pets).
    const eng::Vec2 a{300, 1700}, b{500, 1700};
    for (eng::Vec2 at : {a, b}) {
        placePet(TYPE_NORMAL, at, 1);
    }
    step(600); // the field settles
    finger(eng::TouchPhase::Began, a);
    step();
    finger(eng::TouchPhase::Moved, b);
    step();
    ASSERT_EQ(layer->chainLength(), 2);
    // Back and forth twice a second, warmed up for two seconds (the chain's count has
    // faded away by then).
    auto sway = [&](int i) {
        const float t = static_cast<float>(i % 30) / 30.f;
        const float x = 800.f + 400.f * (t < 0.5f ? 2.f * t : 2.f - 2.f * t);
        finger(eng::TouchPhase::Moved, {x, 1700.f + 40.f * t});
    };
    for (int i = 0; i < 120; ++i) {
        sway(i);
        step();
    }
    EXPECT_EQ(allocationsOver(300, sway), 0) << "heap allocations in 300 frames of a finger moving";
    EXPECT_EQ(layer->chainLength(), 2);
    finger(eng::TouchPhase::Ended, b);
    step();
}

TEST_F(SteadyTouchTest, AFingerDraggingAChainOnAndOffItsPetsAgainAndAgainAllocatesNothing) {
    gametest::PlayLevel level;
    level.totalpet = 40;
    playStarted(level, 5);
    // Five pets of one animal in a row high above the pile. The finger links the first
    // two, then runs along the row to the last and back to the second, twice a second:
    // every pass links three pets (their rings, links, coin markers and the count over
    // the tip) and backs off them again.
    constexpr int kRow = 5;
    std::vector<eng::Vec2> row;
    for (int i = 0; i < kRow; ++i) {
        row.push_back({300.f + 200.f * static_cast<float>(i), 1700.f});
        placePet(TYPE_NORMAL, row.back(), 1);
    }
    step(600); // the field settles
    finger(eng::TouchPhase::Began, row[0]);
    step();
    finger(eng::TouchPhase::Moved, row[1]);
    step();
    ASSERT_EQ(layer->chainLength(), 2);
    int longest = 0, shortest = kRow;
    auto sway = [&](int i) {
        const float t = static_cast<float>(i % 30) / 30.f;
        const float x = row[1].x + (row.back().x - row[1].x) * (t < 0.5f ? 2.f * t : 2.f - 2.f * t);
        finger(eng::TouchPhase::Moved, {x, 1700.f});
    };
    auto swayAndWatch = [&](int i) {
        sway(i);
        longest = std::max(longest, layer->chainLength());
        shortest = std::min(shortest, layer->chainLength());
    };
    for (int i = 0; i < 120; ++i) {
        sway(i);
        step();
    }
    EXPECT_EQ(allocationsOver(300, swayAndWatch), 0)
        << "heap allocations in 300 frames of a chain dragged on and off its pets";
    EXPECT_EQ(longest, kRow) << "the finger reached the row's end";
    EXPECT_EQ(shortest, 2) << "the finger came back to the second pet";
    finger(eng::TouchPhase::Ended, row[1]);
    step();
}

// A chain of three destroyed with its bursts and the pets that replace it, after a
// first one has loaded what destruction needs, allocates nothing: the replacements come
// built from the level's shelf, bursts and labels reuse kept storage, and the physics
// takes its memory from its own pool. The count is also reported (as the test's
// "allocations" property).
TEST_F(SteadyTouchTest, AChainDestroyedWithItsBurstsAndReplacementsAllocatesNothing) {
    gametest::PlayLevel level;
    level.totalpet = 40;
    playStarted(level, 5);
    step(600);
    std::vector<eng::RefPtr<Pet>> chain;
    auto destroyChain = [&](float y) {
        chain.clear();
        const std::vector<eng::Vec2> at{{300, y}, {500, y}, {700, y}};
        for (eng::Vec2 p : at) {
            chain.emplace_back(placePet(TYPE_NORMAL, p, 2));
        }
        step();
        finger(eng::TouchPhase::Began, at[0]);
        step();
        for (std::size_t i = 1; i < at.size(); ++i) {
            finger(eng::TouchPhase::Moved, at[i]);
            step();
        }
        const int linked = layer->chainLength();
        finger(eng::TouchPhase::Ended, at.back());
        return linked;
    };
    ASSERT_EQ(destroyChain(1700.f), 3);
    step(6 * 60); // the first bursts, replacements and score have come and gone
    ASSERT_EQ(destroyChain(1750.f), 3);
    const std::size_t withChain = layer->getPets().size();
    gEveryTrace = true;
    AllocationCounter counter;
    step(4 * 60);
    const long allocations = counter.allocations();
    gEveryTrace = false;
    RecordProperty("allocations", static_cast<int>(allocations));
    std::printf("allocations over the 4 s after a 3-chain's release: %ld\n", allocations);
#if defined(STEADY_COUNTS_C_MALLOC)
    ASSERT_LE(allocations, kSiteTraces) << "more allocations than traces kept to sort them";
    const SortedAllocations sorted = sortAllocations();
    RecordProperty("pets_made", static_cast<int>(sorted.petsMade));
    std::printf("  making the replacement pets: %ld\n"
                "  everything else: %ld\n",
                sorted.petsMade, sorted.restCount());
    if (gSites) {
        AllocationCounter::printSites();
    } else if (sorted.restCount() > 0) {
        AllocationCounter::printSites(sorted.rest);
    }
    EXPECT_EQ(sorted.petsMade, 0) << "replacement pets made new instead of taken built";
    EXPECT_EQ(sorted.restCount(), 0)
        << "heap allocations destroying a chain, besides making the replacement pets";
#else
    // Without the sanitizer's hook only operator new is counted and traces cannot be
    // named: the count is reported only.
    if (allocations > 0) {
        AllocationCounter::printWhere();
    }
#endif
    for (const eng::RefPtr<Pet>& pet : chain) {
        EXPECT_EQ(std::count(layer->getPets().begin(), layer->getPets().end(), pet), 0)
            << "a pet of the chain is still on the field";
    }
    EXPECT_EQ(layer->getPets().size(), withChain) << "the chain's three pets were replaced";
}

// A level started again (a first start has loaded what levels need): the allocations
// of its start, and of its busiest frame, reported as the test's properties.
TEST_F(SteadyTouchTest, ALevelsStartIsCounted) {
    gametest::PlayLevel level;
    level.totalpet = 40;
    playStarted(level, 5);
    step(60);
    // The scene made and put on (the first level goes) with its first frame, then the
    // frames up to the pets' drop and a second after (counted quietly, frame by frame).
    long total = 0, busiest = 0;
    for (int i = 0; i < gametest::PlayfieldFixture::kStartFrames + 60; ++i) {
        AllocationCounter counter;
        if (i == 0) {
            play(level, 5);
        } else {
            step();
        }
        const long n = counter.allocations();
        if (gSites && n > busiest) {
            AllocationCounter::printWhere(); // the busiest frame so far, by site
        }
        total += n;
        busiest = std::max(busiest, n);
    }
    EXPECT_FALSE(layer->getPets().empty());
    RecordProperty("allocations", static_cast<int>(total));
    RecordProperty("busiest_frame", static_cast<int>(busiest));
    std::printf("allocations in a level's first %d frames: %ld, the busiest frame %ld\n",
                gametest::PlayfieldFixture::kStartFrames + 60, total, busiest);
}

// The frame in which the win popup appears (built ahead, early in the level). What it
// allocates is reported as the test's "allocations" property, not held to zero: the
// win is recorded and saved in that frame.
TEST_F(SteadyTouchTest, TheWinPopupsFrameIsCounted) {
    gametest::PlayLevel level;
    level.totalstep = 3;
    level.totalpet = 30;
    playStarted(level, 5);
    step(300);
    winNow();
    long allocations = -1;
    for (int i = 0; i < 60 * 60 && !hud->getIsShowGameWin(); ++i) {
        allocations = allocationsOver(1, [](int) {});
    }
    ASSERT_TRUE(hud->getIsShowGameWin());
    RecordProperty("allocations", static_cast<int>(allocations));
    std::printf("allocations in the frame the win popup appears: %ld\n", allocations);
}

TEST_F(SteadyTouchTest, TheWinPopupOnShowDrawsWithoutAllocating) {
    gametest::PlayLevel level;
    level.totalstep = 3; // a short win bonus
    level.totalpet = 30;
    playStarted(level, 5);
    step(300);
    winNow();
    for (int i = 0; i < 60 * 60 && !hud->getIsShowGameWin(); ++i) {
        step();
    }
    ASSERT_TRUE(hud->getIsShowGameWin());
    step(8 * 60); // the stars, their sparks and the buttons have come in
    EXPECT_EQ(allocationsOver(300, [](int) {}), 0)
        << "heap allocations in 300 frames of the win popup on show";
}

class SteadyMapTest : public gametest::ScreenFixture {};

TEST_F(SteadyMapTest, TheMapScrolledBackAndForthDrawsWithoutAllocating) {
    std::unique_ptr<eng::SdlRenderer> renderer = drawOffscreen(director);
    ASSERT_TRUE(renderer);
    progressAt(40, 40);
    show(1); // the level map, scrolled to level 40
    step(300);
    // A finger held on the landscape and moved up and down, a screen's height a second.
    const eng::Vec2 start{60.f, 1200.f};
    director->queueDesignTouch(eng::TouchPhase::Began, 1, start);
    step();
    auto sway = [&](int i) {
        const float t = static_cast<float>(i % 60) / 60.f;
        const float dy = 1000.f * (t < 0.5f ? 2.f * t : 2.f - 2.f * t) - 500.f;
        director->queueDesignTouch(eng::TouchPhase::Moved, 1, start + eng::Vec2{0.f, dy});
        director->mainLoop(1.0 / 60.0);
    };
    for (int i = 0; i < 120; ++i) {
        sway(i);
    }
    EXPECT_EQ(allocationsOver(300, sway), 0)
        << "heap allocations in 300 frames of the map scrolled";
    EXPECT_GT(renderer->triangles(), 40); // the landscape and its buttons were drawn
    director->queueDesignTouch(eng::TouchPhase::Ended, 1, start);
    step();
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
