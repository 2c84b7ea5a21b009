/*
 * Checks the life of reference-counted objects, from creation through the autorelease pool to
 * deletion and reuse of their memory. A new object belongs to the pool, a RefPtr adds a reference
 * of its own, and draining the pool drops the pool's share, so the tests drain at the point where
 * only the RefPtr should be left. A live-object counter shows when deletion happens, and the count
 * of kept blocks shows where the memory goes.
 */
#include "engine/base/Ref.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <new>

namespace {

struct Tracked : eng::Ref {
    // Counts living objects across all tests, so each test must end with it back at 0.
    static int alive;
    Tracked() { ++alive; }
    ~Tracked() override { --alive; }
    bool init() { return true; }
};
int Tracked::alive = 0;

struct Failing : eng::Ref {
    bool init() { return false; }
};

TEST(Ref, AutoreleasedObjectLivesUntilThePoolDrains) {
    Tracked* t = eng::createAutoreleased<Tracked>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Tracked::alive, 1);
    eng::AutoreleasePool::current().drain();
    EXPECT_EQ(Tracked::alive, 0);
}

TEST(Ref, RetainedObjectSurvivesTheDrain) {
    eng::RefPtr<Tracked> held = eng::createAutoreleased<Tracked>();
    eng::AutoreleasePool::current().drain();
    EXPECT_EQ(Tracked::alive, 1);
    // Two references before the drain, the pool's and the RefPtr's, and one after it.
    EXPECT_EQ(held->getReferenceCount(), 1u);
    held.reset();
    EXPECT_EQ(Tracked::alive, 0);
}

TEST(Ref, RefPtrSelfAssignmentKeepsTheObject) {
    eng::RefPtr<Tracked> p = eng::createAutoreleased<Tracked>();
    eng::AutoreleasePool::current().drain();
    // Assigns the pointer it already holds while that is the only reference. Releasing before
    // retaining would delete the object here.
    p = p.get();
    EXPECT_EQ(Tracked::alive, 1);
    p = nullptr;
    EXPECT_EQ(Tracked::alive, 0);
}

// N sets the object's size, which is what decides the block it can reuse.
template <std::size_t N> struct Sized : eng::Ref {
    char payload[N] = {};
    bool init() { return true; }
};

// A deleted object's block goes to the next object of its size and to no other size;
// objects too large to keep come from the heap every time.
TEST(Ref, ADeletedObjectsBlockIsHandedToTheNextOfItsSize) {
    eng::RefPtr<Sized<40>> first = eng::createAutoreleased<Sized<40>>();
    eng::AutoreleasePool::current().drain();
    const void* block = first.get();
    // Compared relatively, since earlier tests may have left blocks behind.
    const std::size_t kept = eng::Ref::keptBlocks();
    first.reset();
    EXPECT_EQ(eng::Ref::keptBlocks(), kept + 1);
    eng::RefPtr<Sized<400>> other = eng::createAutoreleased<Sized<400>>();
    EXPECT_NE(static_cast<const void*>(other.get()), block);
    eng::RefPtr<Sized<40>> second = eng::createAutoreleased<Sized<40>>();
    EXPECT_EQ(static_cast<const void*>(second.get()), block);
    EXPECT_EQ(second->payload[39], 0); // a fresh object all the same
    eng::AutoreleasePool::current().drain();

    const std::size_t before = eng::Ref::keptBlocks();
    delete new Sized<4096>();
    EXPECT_EQ(eng::Ref::keptBlocks(), before);
    auto* quiet = new (std::nothrow) Sized<24>();
    ASSERT_NE(quiet, nullptr);
    delete quiet;
    EXPECT_EQ(eng::Ref::keptBlocks(), before + 1);
}

#if defined(__SANITIZE_ADDRESS__)
#define REF_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define REF_TEST_ASAN 1
#endif
#endif

#if defined(REF_TEST_ASAN)
// A kept block is no live object: reading a deleted object is still reported.
TEST(RefDeathTest, ReadingADeletedObjectInItsKeptBlockIsReported) {
    // The statement runs in a child process that must die with this text in its output. The
    // volatile read keeps the compiler from dropping it.
    EXPECT_DEATH(
        {
            auto* object = new Sized<40>();
            volatile char* bytes = reinterpret_cast<char*>(object) + 24;
            delete object;
            (void)bytes[0];
        },
        "use-after-poison");
}
#endif

TEST(Ref, FailedInitGivesNull) {
    EXPECT_EQ(eng::createAutoreleased<Failing>(), nullptr);
}

} // namespace
