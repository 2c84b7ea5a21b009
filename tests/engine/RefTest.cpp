#include "engine/base/Ref.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"

#include <gtest/gtest.h>

namespace {

struct Tracked : eng::Ref {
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
    EXPECT_EQ(held->getReferenceCount(), 1u);
    held.reset();
    EXPECT_EQ(Tracked::alive, 0);
}

TEST(Ref, RefPtrSelfAssignmentKeepsTheObject) {
    eng::RefPtr<Tracked> p = eng::createAutoreleased<Tracked>();
    eng::AutoreleasePool::current().drain();
    p = p.get();
    EXPECT_EQ(Tracked::alive, 1);
    p = nullptr;
    EXPECT_EQ(Tracked::alive, 0);
}

TEST(Ref, FailedInitGivesNull) {
    EXPECT_EQ(eng::createAutoreleased<Failing>(), nullptr);
}

} // namespace
