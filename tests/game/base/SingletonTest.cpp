/*
 * Checks that a singleton is created once, stored before its init runs, and dropped by the
 * lifecycle reset. Each test resets before and after itself, because instances would otherwise
 * live on into other tests.
 */
#include "base/Singleton.h"

#include "engine/base/Lifecycle.h"

#include <gtest/gtest.h>

namespace {

// A manager whose init() asks for the instance again, as LevelManager's start-up may.
class Reentrant : public Singleton<Reentrant> {
public:
    bool init() override {
        ++inits;
        seenFromInit = Singleton<Reentrant>::getInstance();
        return true;
    }
    static inline int inits = 0;
    static inline Reentrant* seenFromInit = nullptr;

private:
    friend class Singleton<Reentrant>;
    Reentrant() = default;
};

class Plain : public Singleton<Plain> {
private:
    friend class Singleton<Plain>;
    Plain() = default;
};

TEST(Singleton, InstanceIsStoredBeforeInitRuns) {
    eng::lifecycle::resetAll();
    // The counter is static and outlives the instance, so resetAll doesn't clear it. Without this
    // line, creations in an earlier test would be counted too.
    Reentrant::inits = 0;
    Reentrant* r = Reentrant::getInstance();
    EXPECT_EQ(Reentrant::seenFromInit, r);
    EXPECT_EQ(Reentrant::inits, 1);
    EXPECT_EQ(Reentrant::getInstance(), r);
    EXPECT_EQ(Reentrant::inits, 1);
    eng::lifecycle::resetAll();
}

TEST(Singleton, DefaultInitAndResetForTests) {
    eng::lifecycle::resetAll();
    Plain* p = Plain::getInstance();
    EXPECT_TRUE(p->init());
    EXPECT_EQ(Plain::getInstance(), p);
    eng::lifecycle::resetAll();
    Reentrant::inits = 0;
    Reentrant::getInstance();
    EXPECT_EQ(Reentrant::inits, 1); // a fresh instance after the reset
    eng::lifecycle::resetAll();
}

} // namespace
