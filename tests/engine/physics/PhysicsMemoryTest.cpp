#include "engine/physics/PhysicsMemory.h"

#include "engine/base/AsanPoison.h"

#include <chipmunk/chipmunk.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using eng::kPhysicsMemoryLargestKept;
using eng::physicsMemoryKeptBlocks;
using eng::physicsMemoryReserve;

bool allZero(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) {
        if (b[i] != 0) {
            return false;
        }
    }
    return true;
}

void fill(void* p, std::size_t n) {
    auto* b = static_cast<unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) {
        b[i] = static_cast<unsigned char>(i * 7 + 1);
    }
}

bool filled(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) {
        if (b[i] != static_cast<unsigned char>(i * 7 + 1)) {
            return false;
        }
    }
    return true;
}

// Sizes in every class, at and just past class boundaries, and past the largest kept one.
const std::vector<std::size_t> kSizes = {1,     15,    16,    17,    96,   192,  256,
                                         257,   1000,  2048,  2049,  4095, 4096, 4097,
                                         16384, 32767, 32768, 32769, 40000};

TEST(PhysicsMemoryTest, ACallocatedBlockIsZeroedAlsoWhenItIsAKeptOneHandedOutAgain) {
    for (std::size_t size : kSizes) {
        SCOPED_TRACE(size);
        void* first = carrowdeen_physics_calloc(1, size);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % alignof(std::max_align_t), 0u);
        EXPECT_TRUE(allZero(first, size));
        fill(first, size);
        const std::size_t kept = physicsMemoryKeptBlocks();
        carrowdeen_physics_free(first);
        const bool small = size <= kPhysicsMemoryLargestKept;
        EXPECT_EQ(physicsMemoryKeptBlocks(), kept + (small ? 1 : 0));
        // Counted as two halves: the same bytes, the same class.
        void* again = carrowdeen_physics_calloc(2, size / 2 + size % 2);
        ASSERT_NE(again, nullptr);
        if (small) {
            EXPECT_EQ(again, first) << "a freed block of its class is handed out again";
            EXPECT_EQ(physicsMemoryKeptBlocks(), kept);
        }
        EXPECT_TRUE(allZero(again, size));
        carrowdeen_physics_free(again);
    }
}

TEST(PhysicsMemoryTest, AReallocatedBlockKeepsItsBytesAcrossClasses) {
    struct Case {
        std::size_t from, to;
    };
    const Case cases[] = {
        {20, 30},       // within a class
        {30, 20},       // smaller, within a class
        {10, 100},      // into a larger class
        {100, 10},      // into a smaller class
        {4000, 5000},   // into a larger class, past a page
        {30000, 40000}, // from a class to the C heap
        {40000, 30000}, // from the C heap to a class
        {40000, 90000}, // within the C heap
        {90000, 40000}, //
        {64, 0},        // to nothing: still a block
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        void* p = carrowdeen_physics_realloc(nullptr, c.from);
        ASSERT_NE(p, nullptr);
        fill(p, c.from);
        void* q = carrowdeen_physics_realloc(p, c.to);
        ASSERT_NE(q, nullptr);
        EXPECT_TRUE(filled(q, std::min(c.from, c.to)));
        // The block is usable to its new size.
        std::memset(q, 0xab, c.to);
        carrowdeen_physics_free(q);
    }
}

TEST(PhysicsMemoryTest, NothingAndTooMuchAreAnsweredAsTheCLibraryDoes) {
    carrowdeen_physics_free(nullptr);
    EXPECT_EQ(carrowdeen_physics_calloc(SIZE_MAX / 2, 4), nullptr);
    // A size whose header would wrap past the end of memory is refused, not cut short.
    EXPECT_EQ(carrowdeen_physics_calloc(1, SIZE_MAX - 8), nullptr);
    EXPECT_EQ(carrowdeen_physics_realloc(nullptr, SIZE_MAX - 8), nullptr);
    for (std::size_t held : {std::size_t{24}, std::size_t{5000}}) {
        auto* kept = static_cast<unsigned char*>(carrowdeen_physics_calloc(1, held));
        ASSERT_NE(kept, nullptr);
        kept[0] = 7;
        EXPECT_EQ(carrowdeen_physics_realloc(kept, SIZE_MAX - 8), nullptr) << held;
        EXPECT_EQ(kept[0], 7) << "a refused realloc leaves the block as it was";
        carrowdeen_physics_free(kept);
    }
    void* none = carrowdeen_physics_calloc(0, 8);
    EXPECT_NE(none, nullptr);
    carrowdeen_physics_free(none);
}

TEST(PhysicsMemoryTest, ALargeBlockGrowsItsClassByAFewBlocksNotDozens) {
    // One hash table or buffer of the library makes no more than 32 KiB of blocks at once.
    struct Case {
        std::size_t size, mostKeptBeside;
    };
    for (const Case& c : {Case{4096, 7}, Case{16384, 1}, Case{32768, 0}}) {
        SCOPED_TRACE(c.size);
        std::vector<void*> held;
        for (int i = 0; i < 12; ++i) {
            const std::size_t before = physicsMemoryKeptBlocks();
            held.push_back(carrowdeen_physics_calloc(1, c.size));
            ASSERT_NE(held.back(), nullptr);
            EXPECT_LE(physicsMemoryKeptBlocks(), before + c.mostKeptBeside);
        }
        for (void* p : held) {
            carrowdeen_physics_free(p);
        }
    }
}

TEST(PhysicsMemoryTest, BlocksReservedAheadAreHandedOutWithoutMakingMore) {
    struct Case {
        std::size_t size, count;
    };
    for (const Case& c : {Case{48, 100}, Case{2048, 3}, Case{32768, 5}}) {
        SCOPED_TRACE(c.size);
        physicsMemoryReserve(c.size, c.count);
        EXPECT_EQ(physicsMemoryReserve(c.size, c.count), 0u) << "enough are kept already";
        const std::size_t kept = physicsMemoryKeptBlocks();
        std::vector<void*> held;
        for (std::size_t i = 0; i < c.count; ++i) {
            held.push_back(carrowdeen_physics_calloc(1, c.size));
            ASSERT_NE(held.back(), nullptr);
            EXPECT_TRUE(allZero(held.back(), c.size));
        }
        EXPECT_EQ(physicsMemoryKeptBlocks(), kept - c.count) << "every block was a kept one";
        // A call makes no more than it is allowed to.
        EXPECT_EQ(physicsMemoryReserve(c.size, SIZE_MAX, 1), 1u);
        for (void* p : held) {
            carrowdeen_physics_free(p);
        }
    }
    EXPECT_EQ(physicsMemoryReserve(kPhysicsMemoryLargestKept + 1, 4), 0u)
        << "a size past the largest kept is the C heap's";
}

TEST(PhysicsMemoryTest, ChipmunksBodiesAndShapesComeFromThePool) {
    cpBody* body = cpBodyNew(1, 1);
    cpShape* shape = cpCircleShapeNew(body, 10, cpvzero);
    const std::size_t kept = physicsMemoryKeptBlocks();
    cpShapeFree(shape);
    cpBodyFree(body);
    EXPECT_EQ(physicsMemoryKeptBlocks(), kept + 2);
    cpBody* again = cpBodyNew(1, 1);
    EXPECT_EQ(physicsMemoryKeptBlocks(), kept + 1);
    EXPECT_EQ(cpBodyGetMass(again), 1);
    cpBodyFree(again);
}

#if defined(ENG_ASAN)
TEST(PhysicsMemoryDeathTest, AUseOfAKeptBlockIsReported) {
    auto* p = static_cast<unsigned char*>(carrowdeen_physics_calloc(1, 64));
    carrowdeen_physics_free(p);
    EXPECT_DEATH(
        {
            volatile unsigned char* v = p;
            v[8] = 1;
        },
        "use-after-poison");
}
#endif

TEST(PhysicsMemoryDeathTest, FreeingABlockTwiceStopsTheProgram) {
    void* p = carrowdeen_physics_calloc(1, 32);
    carrowdeen_physics_free(p);
    EXPECT_DEATH(carrowdeen_physics_free(p), "not a live block of the pool");
    // The block is still kept once: the next one of its class is it.
    void* again = carrowdeen_physics_calloc(1, 32);
    EXPECT_EQ(again, p);
    carrowdeen_physics_free(again);
}

} // namespace
