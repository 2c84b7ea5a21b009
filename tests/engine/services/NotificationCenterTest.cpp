/*
 * Checks how named notifications are registered, removed and delivered through the shared
 * NotificationCenter, above all when the observer list changes while a post is still running.
 * Tests register callbacks for Target objects or lambdas, post a name with or without a sender,
 * then compare the counters held in the targets with observerCount. The fixture resets the engine
 * before and after each test, so neither registrations nor the post counts seen in the state dump
 * carry over.
 */
#include "engine/services/NotificationCenter.h"

#include "engine/base/Lifecycle.h"
#include "engine/core/StateDump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eng::NotificationCenter;
using eng::Ref;

// Serves as observer and, being a Ref, also as the sender or payload of a post. Several targets
// may share one log, which then shows the call order across them; with a null log only the
// counters are kept.
struct Target : Ref {
    std::vector<std::string>* log = nullptr;
    std::string id;
    int received = 0;
    Ref* lastObject = nullptr;
    void onEvent(Ref* object) {
        ++received;
        lastObject = object;
        if (log) {
            log->push_back(id);
        }
    }
};

class NotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override { eng::lifecycle::resetAll(); }
    void TearDown() override { eng::lifecycle::resetAll(); }
    // Looks the instance up on each use, so a check made after a reset inside a test does not go
    // through a pointer taken before it.
    NotificationCenter* nc() { return NotificationCenter::getInstance(); }
};

TEST_F(NotificationCenterTest, CallsObserversOfTheNameInRegistrationOrder) {
    std::vector<std::string> log;
    Target a, b, c;
    a.log = b.log = c.log = &log;
    a.id = "a";
    b.id = "b";
    c.id = "c";
    nc()->addObserver(&a, &Target::onEvent, "ping");
    nc()->addObserver(&b, &Target::onEvent, "ping");
    nc()->addObserver(&c, &Target::onEvent, "pong");
    Target payload;
    nc()->postNotification("ping", &payload);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(a.lastObject, &payload);
    EXPECT_EQ(nc()->observerCount("ping"), 2u);
    EXPECT_EQ(nc()->observerCount("pong"), 1u);
    // Posting a name with no observers must pass quietly.
    nc()->postNotification("nobody");
    EXPECT_EQ(c.received, 0);
}

TEST_F(NotificationCenterTest, SenderFilterReceivesOnlyPostsFromThatSender) {
    Target filtered, open, sender, other;
    // The fourth argument limits the registration to one sender; without it, posts from any sender
    // are delivered. Of the three posts below, filtered gets one and open gets three.
    nc()->addObserver(&filtered, &Target::onEvent, "n", &sender);
    nc()->addObserver(&open, &Target::onEvent, "n");
    nc()->postNotification("n", &other);
    // A post without a sender does not match a filter, but still reaches the unfiltered observer.
    nc()->postNotification("n");
    nc()->postNotification("n", &sender);
    EXPECT_EQ(filtered.received, 1);
    EXPECT_EQ(filtered.lastObject, &sender);
    EXPECT_EQ(open.received, 3);
}

TEST_F(NotificationCenterTest, ObserverRemovingItselfDuringAPostIsNotCalledAgain) {
    Target self, later;
    int selfCalls = 0;
    // With a lambda, the target is the key for later removal and need not have a callback method
    // of its own.
    nc()->addObserver(
        &self,
        [&](Ref*) {
            ++selfCalls;
            nc()->removeObserver(&self, "n");
        },
        "n");
    nc()->addObserver(&later, &Target::onEvent, "n");
    nc()->postNotification("n");
    nc()->postNotification("n");
    EXPECT_EQ(selfCalls, 1);
    // Two calls show that the removal in the first post did not make the loop step over the
    // observer next in line.
    EXPECT_EQ(later.received, 2);
    EXPECT_EQ(nc()->observerCount("n"), 1u);
}

TEST_F(NotificationCenterTest, ObserverRemovedByAnEarlierOneDuringAPostIsSkipped) {
    Target first, victim, last;
    // The victim is destroyed by the first callback, as a popup removed with its
    // screen would be; nothing may call into it afterwards.
    auto* heapVictim = new Target();
    nc()->addObserver(
        &first,
        [&](Ref*) {
            // Removal comes before the delete because the pointer identifies the registrations to
            // drop.
            nc()->removeAllObservers(heapVictim);
            delete heapVictim;
            heapVictim = nullptr;
        },
        "n");
    nc()->addObserver(heapVictim, &Target::onEvent, "n");
    nc()->addObserver(&last, &Target::onEvent, "n");
    nc()->postNotification("n");
    // A pointer still set here would mean the first callback never ran. The one call to last shows
    // that the post went on past the removed entry.
    EXPECT_EQ(heapVictim, nullptr);
    EXPECT_EQ(last.received, 1);
    EXPECT_EQ(nc()->observerCount("n"), 2u);
}

TEST_F(NotificationCenterTest, ObserverAddedDuringAPostWaitsForTheNextPost) {
    Target adder, added;
    bool once = false;
    nc()->addObserver(
        &adder,
        [&](Ref*) {
            // Only the first post adds the observer, so the second measures delivery to a
            // registration that was already there when it began.
            if (!once) {
                once = true;
                nc()->addObserver(&added, &Target::onEvent, "n");
            }
        },
        "n");
    nc()->postNotification("n");
    EXPECT_EQ(added.received, 0);
    nc()->postNotification("n");
    EXPECT_EQ(added.received, 1);
}

TEST_F(NotificationCenterTest, RemoveAllObserversOfATargetLeavesOthers) {
    Target a, b;
    nc()->addObserver(&a, &Target::onEvent, "x");
    nc()->addObserver(&a, &Target::onEvent, "y");
    nc()->addObserver(&b, &Target::onEvent, "x");
    // One call drops the target under both names, while b keeps its registration for "x".
    nc()->removeAllObservers(&a);
    nc()->postNotification("x");
    nc()->postNotification("y");
    EXPECT_EQ(a.received, 0);
    EXPECT_EQ(b.received, 1);
    EXPECT_EQ(nc()->observerCount("y"), 0u);
}

TEST_F(NotificationCenterTest, RemoveObserverIgnoresTheSenderAndOtherNames) {
    Target t, s;
    nc()->addObserver(&t, &Target::onEvent, "x", &s);
    nc()->addObserver(&t, &Target::onEvent, "x");
    nc()->addObserver(&t, &Target::onEvent, "y");
    // Both "x" registrations go, the one filtered by s and the open one, because removal matches
    // on target and name alone.
    nc()->removeObserver(&t, "x");
    EXPECT_EQ(nc()->observerCount("x"), 0u);
    EXPECT_EQ(nc()->observerCount("y"), 1u);
}

TEST_F(NotificationCenterTest, AddingTheSameObserverTwiceCallsItOnce) {
    Target t;
    nc()->addObserver(&t, &Target::onEvent, "x");
    // Same target, callback and name, again with no sender: the repeat adds no second entry.
    nc()->addObserver(&t, &Target::onEvent, "x");
    nc()->postNotification("x");
    EXPECT_EQ(t.received, 1);
    EXPECT_EQ(nc()->observerCount("x"), 1u);
}

TEST_F(NotificationCenterTest, ResetDuringAPostStopsTheRestOfThePost) {
    Target a, b;
    nc()->addObserver(
        &a, [](Ref*) { eng::lifecycle::resetAll(); }, "x");
    // Registered after the callback that resets, so b would be next in line; its zero count shows
    // that the post ended there.
    nc()->addObserver(&b, &Target::onEvent, "x");
    nc()->postNotification("x");
    EXPECT_EQ(b.received, 0);
    EXPECT_EQ(nc()->observerCount("x"), 0u);
}

TEST_F(NotificationCenterTest, StateDumpCountsPostsPerNameAndListsThemInOrder) {
    nc()->postNotification("saveme_close");
    nc()->postNotification("saveme_close");
    nc()->postNotification("show_shop");
    // Posts are recorded even though nobody observes these names.
    nlohmann::json dump = eng::statedump::collect();
    ASSERT_TRUE(dump.contains("notifications"));
    EXPECT_EQ(dump["notifications"]["counts"]["saveme_close"], 2);
    EXPECT_EQ(dump["notifications"]["counts"]["show_shop"], 1);
    const nlohmann::json& posted = dump["notifications"]["posted"];
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[0]["name"], "saveme_close");
    EXPECT_EQ(posted[2]["name"], "show_shop");
    // No frame runs between the fixture's reset and the posts, hence frame 0.
    EXPECT_EQ(posted[2]["frame"], 0);
    eng::lifecycle::resetAll();
    // After a reset the whole section is absent, not present with empty counts.
    EXPECT_FALSE(eng::statedump::collect().contains("notifications"));
}

} // namespace
