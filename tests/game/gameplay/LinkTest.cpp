// Linking pets: the reachability test's distances and line of sight, gestures on a
// real level (touches through the engine's queue), releasing chains, bombs, scores,
// rings and coins, and the special pets that big pets leave behind.

#include "game/gameplay/PlayfieldFixture.h"

#include "gameplay/GameplayRules.h"

#include "engine/base/Log.h"
#include "engine/input/Touch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using eng::Vec2;

// Most tests here place pets by hand, make a gesture or call checkNear directly, and then read the
// pets' states. checkNear marks what the given tip can link to as STATE_PRESELECTED, so that state
// stands for "reachable" throughout.
class LinkTest : public gametest::PlayfieldFixture {
protected:
    // A level with no pets of its own, started, so the test places every pet.
    void emptyLevel(gametest::PlayLevel level = {}) { playStarted(level); }

    int countType(ePetType type) const {
        int n = 0;
        for (const auto& p : layer->getPets()) {
            n += p->getPetType() == type ? 1 : 0;
        }
        return n;
    }
    // Waits until every pending destruction has run.
    void settle() { step(3 * 60); }
};

// ---- countDistanceFromPointToLine ----

TEST_F(LinkTest, DistanceFromAPointToASegment) {
    struct Case {
        Vec2 p, a, b;
        double distance;
    };
    // The slanted cases are 3-4-5 triangles: (13, 4) lies past b = (10, 0), so the distance is the
    // root of 3² + 4² = 5, not the height 4. With a = b there is no direction to project onto, and
    // the distance to the point itself is expected. The final row has the measures of a pet 95 off
    // the middle of a 300 long link, as in the blocking test below.
    for (const Case& c : {
             Case{{5, 3}, {0, 0}, {10, 0}, 3.0},  // the perpendicular
             Case{{-3, 4}, {0, 0}, {10, 0}, 5.0}, // beyond a: to a
             Case{{13, 4}, {0, 0}, {10, 0}, 5.0}, // beyond b: to b
             Case{{3, 4}, {0, 0}, {0, 0}, 5.0},   // a = b
             Case{{0, 0}, {0, 0}, {10, 0}, 0.0},  // on an end
             Case{{450, 1095}, {300, 1000}, {600, 1000}, 95.0},
         }) {
        EXPECT_NEAR(GameplayLayer::countDistanceFromPointToLine(c.p, c.a, c.b), c.distance, 1e-9)
            << c.p.x << "," << c.p.y;
    }
}

// ---- the reachability test ----

TEST_F(LinkTest, TwoPetsOfOneColourLinkUpTo349Apart) {
    struct Case {
        float apart;
        bool linkable;
    };
    // The limit itself is excluded: 349.9 links and 350 does not. Each round starts a new level,
    // so pets of the round before cannot block or be marked.
    for (const Case& c : {Case{349.9f, true}, Case{350.f, false}, Case{200.f, true}}) {
        emptyLevel();
        Pet* a = placePet(TYPE_NORMAL, {400, 1000}, 1);
        Pet* b = placePet(TYPE_NORMAL, {400 + c.apart, 1000}, 1);
        // Only 200 away, well inside the reach, so colour alone keeps it from being marked.
        Pet* other = placePet(TYPE_NORMAL, {400, 1200}, 2); // another colour, close
        layer->checkNear(a);
        EXPECT_EQ(b->getPetState() == STATE_PRESELECTED, c.linkable) << c.apart;
        EXPECT_EQ(other->getPetState(), STATE_NORMAL);
    }
}

TEST_F(LinkTest, APetBetweenBlocksTheLinkWithinFourFifthsOfItsRadius) {
    struct Case {
        float offset;
        bool blocked;
    };
    // Four fifths of the radius of 120 is 96, and the comparison is strict: a pet 95 off the line
    // blocks, one 96 off does not. The ends are 300 apart, inside the reach of 350, so the pet
    // between them decides the result.
    for (const Case& c : {Case{95.f, true}, Case{96.f, false}, Case{0.f, true}}) {
        emptyLevel();
        Pet* a = placePet(TYPE_NORMAL, {300, 1000}, 1);
        Pet* b = placePet(TYPE_NORMAL, {600, 1000}, 1);
        // Halfway along the segment, so its distance to the line is exactly the offset. The other
        // colour keeps it from being linkable itself.
        placePet(TYPE_NORMAL, {450, 1000 + c.offset}, 2);
        layer->checkNear(a);
        EXPECT_EQ(b->getPetState() == STATE_NORMAL, c.blocked) << c.offset;
    }
}

TEST_F(LinkTest, ATrapCloserThanSixtyBlocksANormalLinkButNeverABombOrAColourChanger) {
    struct Case {
        ePetType tip;
        float y;
        bool linkable;
    };
    // The first wheel sits at (300, 650); the segment runs at height y.
    for (const Case& c : {Case{TYPE_NORMAL, 709, false}, Case{TYPE_NORMAL, 710, true},
                          Case{TYPE_BOMB, 709, true}, Case{TYPE_COLOR, 709, true}}) {
        emptyLevel({.traptype = 2, .trapcount = 1});
        ASSERT_EQ(layer->getTraps().size(), 1u);
        // The wheel's x of 300 lies between the ends at 100 and 400, so its distance to the
        // segment is purely vertical. The pets are 300 apart, inside every tip's reach.
        Pet* a = placePet(c.tip, {100, c.y}, 1);
        Pet* b = placePet(TYPE_NORMAL, {400, c.y}, 1);
        layer->checkNear(a);
        EXPECT_EQ(b->getPetState() == STATE_PRESELECTED, c.linkable)
            << "tip type " << c.tip << " at " << c.y;
    }
}

TEST_F(LinkTest, ReachesByTip) {
    struct Case {
        const char* name;
        ePetType tip;
        bool tipIsItem;
        ePetType other;
        int otherColor;
        float apart;
        bool reached;
    };
    // Reach depends on the tip: below 350 for a bomb, 370 for a colour changer and 400 for an
    // item, even when the item is a bomb. Most targets have colour 2 against the tip's 1, which
    // shows that these tips ignore colour. The rows that refuse a bomb use the tip's own colour at
    // 200, so only the type can be the cause.
    for (const Case& c : {
             Case{"bomb 349", TYPE_BOMB, false, TYPE_NORMAL, 2, 349, true},
             Case{"bomb 350", TYPE_BOMB, false, TYPE_NORMAL, 2, 350, false},
             Case{"item bomb 399", TYPE_BOMB, true, TYPE_NORMAL, 2, 399, true},
             Case{"bomb never a bomb", TYPE_BOMB, false, TYPE_BOMB, 1, 200, false},
             Case{"colour changer 369", TYPE_COLOR, false, TYPE_NORMAL, 2, 369, true},
             Case{"colour changer 370", TYPE_COLOR, false, TYPE_NORMAL, 2, 370, false},
             Case{"booster target 399", TYPE_NORMAL, true, TYPE_NORMAL, 2, 399, true},
             Case{"booster target 400", TYPE_NORMAL, true, TYPE_NORMAL, 2, 400, false},
             Case{"normal takes a colour changer", TYPE_NORMAL, false, TYPE_COLOR, 3, 300, true},
             Case{"normal never a bomb", TYPE_NORMAL, false, TYPE_BOMB, 1, 200, false},
         }) {
        emptyLevel();
        Pet* a = placePet(c.tip, {300, 1000}, 1);
        // Must be set before checkNear, which takes the longer reach from it and passes the mark
        // on to the pets it finds.
        a->setIsItem(c.tipIsItem);
        Pet* b = placePet(c.other, {300 + c.apart, 1000}, c.otherColor);
        layer->checkNear(a);
        EXPECT_EQ(b->getPetState() == STATE_PRESELECTED, c.reached) << c.name;
        // The mark needs both a reached pet and an item as tip; an ordinary bomb's neighbours stay
        // without it.
        EXPECT_EQ(b->getIsExItem(), c.reached && c.tipIsItem) << c.name;
    }
}

TEST_F(LinkTest, TheDiagnosticLinesAreOffUnlessSwitchedOn) {
    emptyLevel();
    Pet* a = placePet(TYPE_NORMAL, {300, 1000}, 1);
    placePet(TYPE_NORMAL, {500, 1000}, 1);
    // Clears what starting the level may have logged, so the next check sees only the lines of
    // this call.
    eng::logcapture::clear();
    layer->checkNear(a);
    EXPECT_FALSE(eng::logcapture::contains("bug all bodies size"));
    GameplayLayer::setLinkDiagnostics(true);
    layer->checkNear(a);
    // The switch is static and outlives the layer, so it goes off right after the call. Left on,
    // it would carry over into later tests in the same process.
    GameplayLayer::setLinkDiagnostics(false);
    EXPECT_TRUE(eng::logcapture::contains("bug all bodies size"));
    EXPECT_TRUE(eng::logcapture::contains("bug have node with radius 120 120"));
    EXPECT_TRUE(eng::logcapture::contains("bug dont have node"));
}

// ---- gestures ----

TEST_F(LinkTest, AColourChangerAnywhereJoinsAnyChain) {
    emptyLevel();
    Pet* a = placePet(TYPE_NORMAL, {300, 600}, 1);
    Pet* changer = placePet(TYPE_COLOR, {300, 1600}, 4);
    touchDown(a->getPosition());
    EXPECT_EQ(changer->getPetState(), STATE_NORMAL); // not preselected: 1000 away
    // The changer joins although it was never preselected and has another colour. Its tag becomes
    // 2, the place in the chain counted from 1.
    touchMove(changer->getPosition());
    EXPECT_EQ(layer->getChainTip(), changer);
    EXPECT_EQ(layer->chainLength(), 2);
    EXPECT_EQ(changer->getTag(), 2);
    touchUp(changer->getPosition());
}

TEST_F(LinkTest, AChainOfTwoDissolvesWithNoMoveCounted) {
    emptyLevel();
    Pet* a = placePet(TYPE_NORMAL, {300, 1000}, 1);
    Pet* b = placePet(TYPE_NORMAL, {500, 1000}, 1);
    drag({a->getPosition(), b->getPosition()});
    EXPECT_EQ(layer->getChainTip(), nullptr);
    EXPECT_EQ(a->getPetState(), STATE_NORMAL);
    EXPECT_EQ(b->getPetState(), STATE_NORMAL);
    // Links run from the tip backwards: b->chainNext was a, and a->chainPrev was b. Both must be
    // cleared, or a later chain could run into a pet that is no longer part of it.
    EXPECT_EQ(a->chainPrev, nullptr);
    EXPECT_EQ(b->chainNext, nullptr);
    EXPECT_EQ(current().step, 20);
    settle();
    EXPECT_EQ(layer->getPets().size(), 2u);
    // Checked after the wait, because rings and coins would arrive only about a second after the
    // release.
    EXPECT_EQ(current().power, 0);
    EXPECT_EQ(levels()->getSaveData().currCoin, 1000);
}

TEST_F(LinkTest, AChainOfThreeScoresSixtyFliesThreeRingsAndOneCoin) {
    for (bool booster : {false, true}) {
        SCOPED_TRACE(booster ? "score booster" : "no booster");
        // The goal of 50 pets of colour 1 is far above the three collected here, so the level
        // cannot be won on the way. Colour 1 is the first goal, so its pets are counted in
        // petCount[0].
        emptyLevel({.maptype = 1, .totalneededpetcolor = 1, .petcolor0 = 1, .neededcolor0 = 50});
        levels()->getItemSelecteds()[3] = booster;
        Pet* a = placePet(TYPE_NORMAL, {300, 1000}, 1);
        Pet* b = placePet(TYPE_NORMAL, {500, 1000}, 1);
        Pet* c = placePet(TYPE_NORMAL, {700, 1000}, 1);
        const int coins = levels()->getSaveData().currCoin;
        touchDown(a->getPosition());
        touchMove(b->getPosition());
        touchMove(c->getPosition());
        step(); // the tick draws the chain
        EXPECT_NE(hud->getChildByTag(GameplayLayer::kTagFocusRing + 2), nullptr);
        EXPECT_NE(hud->getChildByTag(GameplayLayer::kTagLink + 1), nullptr);
        // Coin markers are numbered from the first pet linked, starting at 0, so + 2 belongs to
        // the third. Focus rings are numbered from the tip instead, so the same index can mean
        // different pets.
        eng::Node* coin = hud->getChildByTag(GameplayLayer::kTagCoinMarker + 2);
        ASSERT_NE(coin, nullptr);
        EXPECT_EQ(coin->getPosition(), c->getPosition()); // on the third pet linked
        touchUp(c->getPosition());

        EXPECT_EQ(current().step, 19);
        // On release the focus rings give way to flying rings with tags of their own, so looking
        // up a focus ring finds nothing while the flight is on.
        EXPECT_NE(hud->getChildByTag(GameplayLayer::kRingTagTip), nullptr);
        EXPECT_NE(hud->getChildByTag(GameplayLayer::kRingTagFirst), nullptr);
        EXPECT_EQ(hud->getChildByTag(GameplayLayer::kTagFocusRing), nullptr);
        // Rings arrive at the power bar 1 s, 1.1 s and 1.2 s after the release.
        std::vector<int> arrivals;
        int power = current().power;
        // Notes each frame in which the power changed. 90 frames cover the last arrival at about
        // frame 72. Two rings landing in one frame would count as one change, which the size check
        // below would catch before the entries are indexed.
        for (int f = 0; f < 90; ++f) {
            step();
            if (current().power != power) {
                arrivals.push_back(f);
                power = current().power;
            }
        }
        ASSERT_EQ(arrivals.size(), 3u);
        // A tenth of a second is 6 frames, give or take one for rounding to whole frames.
        EXPECT_NEAR(arrivals[1] - arrivals[0], 6, 1);
        EXPECT_NEAR(arrivals[2] - arrivals[1], 6, 1);
        EXPECT_NEAR(arrivals[0], 60, 2);
        settle();
        // The places in the chain give 10 + 20 + 30 = 60; the booster adds half, which makes 90.
        EXPECT_EQ(current().score, booster ? 90 : 60);
        EXPECT_EQ(current().petCount[0], 3);
        EXPECT_EQ(levels()->getSaveData().currCoin, coins + 1);
        EXPECT_EQ(layer->getPets().size(), 3u); // three new pets dropped in
    }
}

TEST_F(LinkTest, BacktrackingFromFourToThree) {
    emptyLevel();
    Pet* p[4];
    for (int i = 0; i < 4; ++i) {
        // Neighbours are 200 apart and can link, while pets two places apart are 400 away and
        // cannot. The chain therefore has to pass through each pet in turn.
        p[i] = placePet(TYPE_NORMAL, {300.f + 200.f * i, 1000}, 1);
    }
    touchDown(p[0]->getPosition());
    for (int i = 1; i < 4; ++i) {
        touchMove(p[i]->getPosition());
    }
    EXPECT_EQ(layer->chainLength(), 4);
    step(); // the tick draws the chain
    EXPECT_NE(hud->getChildByTag(GameplayLayer::kTagCoinMarker + 3), nullptr);
    // Moving onto the pet before the tip takes the tip off. Links, tags on screen and preselection
    // must all follow, or the pet that left would still count as chained.
    touchMove(p[2]->getPosition()); // back one
    EXPECT_EQ(layer->chainLength(), 3);
    EXPECT_EQ(layer->getChainTip(), p[2]);
    EXPECT_EQ(p[3]->getPetState(), STATE_PRESELECTED); // linkable again from p[2]
    EXPECT_EQ(p[3]->chainNext, nullptr);
    EXPECT_EQ(p[2]->chainPrev, nullptr);
    EXPECT_EQ(hud->getChildByTag(GameplayLayer::kTagCoinMarker + 3), nullptr);
    EXPECT_EQ(hud->getChildByTag(GameplayLayer::kTagFocusRing + 3), nullptr);
    touchMove(p[3]->getPosition()); // and a new tip
    EXPECT_EQ(layer->chainLength(), 4);
    EXPECT_EQ(layer->getChainTip(), p[3]);
    touchUp(p[3]->getPosition());
    // One release costs one move, however often the finger went back and forth.
    EXPECT_EQ(current().step, 19);
}

// What is drawn after a touch is the chain as it stands after that touch, before any
// tick: a drag that keeps moving on its tip keeps every ring, link and coin on screen,
// and backing up takes the link to the pet that left at once.
TEST_F(LinkTest, TheChainOnScreenFollowsEveryTouchAtOnce) {
    emptyLevel();
    Pet* p[4];
    for (int i = 0; i < 4; ++i) {
        p[i] = placePet(TYPE_NORMAL, {300.f + 200.f * i, 1000}, 1);
    }
    auto drawn = [this](int base, int index) { return hud->getChildByTag(base + index); };
    // The touch goes straight to the layer's handlers instead of the queue, so no frame passes
    // between the calls. One touch object is moved through the whole gesture.
    eng::RefPtr<eng::Touch> touch(eng::Touch::create(3, p[0]->getPosition()));
    ASSERT_TRUE(layer->onTouchBegan(touch.get()));
    EXPECT_NE(drawn(GameplayLayer::kTagFocusRing, 0), nullptr);
    // After move i the chain has i + 1 pets, hence i + 1 rings but only i links: with i = 3, rings
    // 0 to 3 and links 0 to 2.
    for (int i = 1; i < 4; ++i) {
        touch->moveTo(p[i]->getPosition());
        layer->onTouchMoved(touch.get());
        for (int k = 0; k <= i; ++k) {
            EXPECT_NE(drawn(GameplayLayer::kTagFocusRing, k), nullptr) << i << " " << k;
        }
        for (int k = 0; k < i; ++k) {
            EXPECT_NE(drawn(GameplayLayer::kTagLink, k), nullptr) << i << " " << k;
        }
    }
    // The finger goes on moving over the tip: nothing of the chain leaves the screen.
    for (float dx : {4.f, 8.f, 12.f}) {
        touch->moveTo({p[3]->getPositionX() + dx, p[3]->getPositionY()});
        layer->onTouchMoved(touch.get());
        // Rings count from the tip, so in a chain of four index 3 is the pet at the far end. The
        // coin markers 2 and 3 count from the other end and sit on the third and fourth pets
        // linked.
        EXPECT_NE(drawn(GameplayLayer::kTagFocusRing, 3), nullptr); // the first pet's ring
        EXPECT_NE(drawn(GameplayLayer::kTagCoinMarker, 2), nullptr);
        EXPECT_NE(drawn(GameplayLayer::kTagCoinMarker, 3), nullptr);
    }
    // Back one: the last ring, link and coin go with the pet that left.
    touch->moveTo(p[2]->getPosition());
    layer->onTouchMoved(touch.get());
    ASSERT_EQ(layer->chainLength(), 3);
    // Three pets keep rings 0 to 2, links 0 and 1, and the one coin of the third pet. Because
    // rings are numbered from the tip, the highest index goes although it was the tip that left.
    EXPECT_EQ(drawn(GameplayLayer::kTagLink, 2), nullptr);
    EXPECT_EQ(drawn(GameplayLayer::kTagFocusRing, 3), nullptr);
    EXPECT_EQ(drawn(GameplayLayer::kTagCoinMarker, 3), nullptr);
    EXPECT_NE(drawn(GameplayLayer::kTagLink, 0), nullptr);
    EXPECT_NE(drawn(GameplayLayer::kTagLink, 1), nullptr);
    EXPECT_NE(drawn(GameplayLayer::kTagFocusRing, 2), nullptr);
    EXPECT_NE(drawn(GameplayLayer::kTagCoinMarker, 2), nullptr);
    layer->onTouchEnded(touch.get());
}

TEST_F(LinkTest, ABombTappedAndReleasedOverAShapeDestroysItsNeighbours) {
    emptyLevel();
    Pet* bomb = placePet(TYPE_BOMB, {600, 1000}, 1);
    placePet(TYPE_NORMAL, {800, 1000}, 1);
    placePet(TYPE_NORMAL, {600, 1300}, 2);
    placePet(TYPE_BIG, {400, 1000}, 3);
    Pet* far = placePet(TYPE_NORMAL, {1000, 1000}, 1);
    // Holds a reference across the destruction, so the bomb can still be asked for its parent
    // afterwards.
    eng::RefPtr<Pet> keep(bomb);
    drag({bomb->getPosition(), {800, 1300}, bomb->getPosition()});
    EXPECT_EQ(current().step, 20); // a bomb costs no move
    settle();
    EXPECT_EQ(bomb->getParent(), nullptr);
    // 100 for the bomb, 10 for each normal pet and 110 for the big one, 230 in all. The far pet is
    // 400 away and adds nothing.
    EXPECT_EQ(current().score, 100 + 10 + 10 + 110);
    EXPECT_TRUE(layer->isInPets(far));
    EXPECT_EQ(current().power, 0);
}

TEST_F(LinkTest, ABombReleasedOffEveryShapeStaysWhereItIs) {
    emptyLevel();
    Pet* bomb = placePet(TYPE_BOMB, {600, 1000}, 1);
    Pet* near = placePet(TYPE_NORMAL, {800, 1000}, 1);
    touchDown(bomb->getPosition());
    EXPECT_EQ(near->getPetState(), STATE_PRESELECTED);
    // The finger leaves the bomb for an empty spot, and the release there calls the blast off. The
    // neighbour's highlight has to be taken back as well, or it would stay preselected without a
    // tip.
    touchMove({1000, 1700});
    touchUp({1000, 1700});
    settle();
    EXPECT_TRUE(layer->isInPets(bomb));
    EXPECT_EQ(bomb->getPetState(), STATE_NORMAL);
    EXPECT_EQ(near->getPetState(), STATE_NORMAL);
    EXPECT_EQ(current().score, 0);
    EXPECT_EQ(layer->getChainTip(), nullptr);
}

TEST_F(LinkTest, ScoreRule) {
    struct Case {
        const char* name;
        gameplayrules::ScoreInput pet;
        int points;
    };
    // The base is 10 per place in the chain, with a minimum of 10; a big pet adds 100, and the
    // booster multiplies by 1.5, so place 5 gives 50 or 75. The order of the cases matters: an
    // item scores 100 even when isExItem is set, and a pet in a booster's area scores a flat 10
    // even when big. A big power-mode extra ignores its tag: 10 + 100 = 110, not 140.
    for (const Case& c : {
             Case{"first pet of a chain", {.tag = 1}, 10},
             Case{"fifth pet", {.tag = 5}, 50},
             Case{"fifth pet, score booster", {.tag = 5, .scoreBooster = true}, 75},
             Case{"no chain position", {.tag = 0}, 10},
             Case{"big pet at position 2", {.isBig = true, .tag = 2}, 120},
             Case{"big pet as a power-mode extra", {.isBig = true, .isExPet = true, .tag = 4}, 110},
             Case{"big pet in a booster's area", {.isExItem = true, .isBig = true, .tag = 2}, 10},
             Case{"an item", {.isItem = true, .isExItem = true, .tag = 3}, 100},
             Case{"an item, score booster", {.isItem = true, .scoreBooster = true}, 150},
             Case{"an area victim, score booster", {.isExItem = true, .scoreBooster = true}, 15},
         }) {
        EXPECT_EQ(gameplayrules::scoreFor(c.pet), c.points) << c.name;
    }
}

TEST_F(LinkTest, ABigPetAtPositionTwoScoresOneHundredAndTwenty) {
    emptyLevel();
    Pet* a = placePet(TYPE_NORMAL, {300, 1000}, 1);
    Pet* big = placePet(TYPE_BIG, {600, 1000}, 1);
    Pet* c = placePet(TYPE_NORMAL, {900, 1000}, 1);
    // The pets are 300 apart, so the big one has to be the second link: its place gives 20 and its
    // size 100.
    drag({a->getPosition(), big->getPosition(), c->getPosition()});
    settle();
    // 10 + 120 + 30; the big pet leaves a special pet or nothing.
    EXPECT_EQ(current().score, 160);
}

TEST_F(LinkTest, PowerModeExtrasJoinTheChainAndScoreTen) {
    emptyLevel();
    // 60 are not enough; the 61st fills the power. Without it no extras would be collected.
    for (int i = 0; i < 61; ++i) {
        levels()->countUpPower();
    }
    ASSERT_TRUE(current().isPowerFull);
    Pet* a = placePet(TYPE_NORMAL, {300, 1000}, 1);
    Pet* b = placePet(TYPE_NORMAL, {600, 1000}, 1);
    Pet* c = placePet(TYPE_NORMAL, {900, 1000}, 1);
    Pet* extra = placePet(TYPE_NORMAL, {900, 1190}, 2);   // 190 from the tip
    Pet* tooFar = placePet(TYPE_NORMAL, {1120, 1000}, 2); // 220 from the tip
    touchDown(a->getPosition());
    touchMove(b->getPosition());
    touchMove(c->getPosition());
    // Extras are gathered around the current tip: 190 is near enough and 220 is not. They have
    // another colour and could not be linked, so only power mode can bring them in. The size is
    // asserted before the first entry is read.
    ASSERT_EQ(layer->getExPets().size(), 1u);
    EXPECT_EQ(layer->getExPets()[0].get(), extra);
    EXPECT_EQ(extra->getPetState(), STATE_NORMAL); // extras are not highlighted
    touchUp(c->getPosition());
    settle();
    // The chain's 60 plus a flat 10 for the extra, which has no place in the chain.
    EXPECT_EQ(current().score, 10 + 20 + 30 + 10);
    EXPECT_TRUE(layer->isInPets(tooFar));
    EXPECT_FALSE(layer->isInPets(extra));
}

TEST_F(LinkTest, TheSixtyFirstRingSetsPowerFull) {
    emptyLevel();
    for (int i = 1; i <= 61; ++i) {
        eng::Node* ring = eng::Node::create();
        ring->setTag(-1);
        hud->addChild(ring);
        layer->onMoveEndEnergy(ring);
        // Checked after every ring, so a threshold reached too early would fail as well as one
        // reached too late. Each ring must also be taken off the HUD once it has been counted.
        EXPECT_EQ(current().isPowerFull, i == 61) << i;
        EXPECT_EQ(ring->getParent(), nullptr);
    }
}

TEST_F(LinkTest, TheLastMovesRingsEndALostMoveLevel) {
    // Has to live until the log check at the end of the test, or the debug line would not be
    // captured.
    const eng::logging::ScopedDebug debugLines; // the lines checked are debug lines
    emptyLevel({.totalstep = 1});
    Pet* p[3];
    for (int i = 0; i < 3; ++i) {
        p[i] = placePet(TYPE_NORMAL, {300.f + 200.f * i, 1000}, 1);
    }
    drag({p[0]->getPosition(), p[1]->getPosition(), p[2]->getPosition()});
    EXPECT_EQ(current().step, 0);
    // The moves are used up on release, but the popup waits for the rings. The first lands about
    // 60 frames later, so 62 frames are just enough to see it.
    EXPECT_FALSE(hud->getIsShowGameOver());
    step(62);
    EXPECT_TRUE(hud->getIsShowGameOver());
    EXPECT_TRUE(layer->getIsPaused());
    // A touch while the out-of-moves popup is up starts nothing.
    Pet* q = placePet(TYPE_NORMAL, {700, 1400}, 1);
    touchDown(q->getPosition());
    EXPECT_EQ(layer->getChainTip(), nullptr);
    EXPECT_TRUE(eng::logcapture::contains("bug already pause"));
}

// A whole gesture between two ticks (a fast finger, or a slow frame) still launches
// its rings and coins, so the last move still ends a lost level.
TEST_F(LinkTest, AChainDrawnAndReleasedWithinOneFrameStillEndsTheLastMove) {
    emptyLevel({.totalstep = 1});
    Pet* p[3];
    for (int i = 0; i < 3; ++i) {
        p[i] = placePet(TYPE_NORMAL, {300.f + 200.f * i, 1000}, 1);
    }
    eng::RefPtr<eng::Touch> touch(eng::Touch::create(3, p[0]->getPosition()));
    ASSERT_TRUE(layer->onTouchBegan(touch.get()));
    for (int i = 1; i < 3; ++i) {
        touch->moveTo(p[i]->getPosition());
        layer->onTouchMoved(touch.get());
    }
    layer->onTouchEnded(touch.get());
    EXPECT_EQ(current().step, 0);
    // Read after the release but before any frame has run, so the coin is still in flight and not
    // yet counted.
    const int coins = levels()->getSaveData().currCoin;
    // 75 frames reach past the last ring at about frame 72. The power of 3 shows that all the
    // rings are counted even though the popup comes up at the first.
    step(75);
    EXPECT_TRUE(hud->getIsShowGameOver());
    EXPECT_EQ(current().power, 3);
    EXPECT_EQ(levels()->getSaveData().currCoin, coins + 1);
}

TEST_F(LinkTest, WheelsSwapSidesOnEveryThirdValidMove) {
    for (int traptype : {2, 1}) {
        SCOPED_TRACE(traptype);
        emptyLevel({.traptype = traptype, .trapcount = 2});
        eng::Sprite* wheel = layer->getTraps()[0];
        const Vec2 start = wheel->getPosition();
        // Only a chain of three or more counts as a valid move, so each round links three fresh
        // pets. The wait lets the round finish before the layer is emptied for the next one.
        for (int move = 1; move <= 3; ++move) {
            Pet* p[3];
            for (int i = 0; i < 3; ++i) {
                p[i] = placePet(TYPE_NORMAL, {500.f + 200.f * i, 1600}, 1);
            }
            drag({p[0]->getPosition(), p[1]->getPosition(), p[2]->getPosition()});
            settle();
            layer->clearPets(); // the new pets would fall in the way
        }
        // With type 2 the third move puts both wheels on side 1 and sets the counter back to 0.
        // With type 1 the sides read -1 and the counter runs on to 3.
        if (traptype == 2) {
            EXPECT_EQ(layer->getTrapSides(), (std::vector<int>{1, 1}));
            EXPECT_EQ(wheel->getPosition(), GameplayLayer::getTrapPos(1, 0));
            EXPECT_EQ(layer->getWheelMoveCount(), 0);
        } else {
            EXPECT_EQ(layer->getTrapSides(), (std::vector<int>{-1, -1}));
            EXPECT_EQ(layer->getWheelMoveCount(), 3);
        }
        (void)start;
    }
}

// The finger's moves and its release are ignored once the level is won, so a chain
// still held at the win is let go: its pets may become the bonus's bombs.
TEST_F(LinkTest, AChainHeldWhenTheLevelIsWonIsLetGo) {
    emptyLevel({.totalstep = 12});
    Pet* p[3];
    for (int i = 0; i < 3; ++i) {
        p[i] = placePet(TYPE_NORMAL, {300.f + 200.f * i, 1000}, 1);
    }
    for (int i = 0; i < 6; ++i) {
        // A second row of another colour gives the bonus more pets to work with. Nine pets for
        // twelve moves cannot use them all up at once, so more than one wave is needed.
        placePet(TYPE_NORMAL, {300.f + 150.f * i, 1400}, 2);
    }
    touchDown(p[0]->getPosition());
    touchMove(p[1]->getPosition());
    touchMove(p[2]->getPosition());
    winNow();
    // The held chain is let go in the tick after the win, before the finger is lifted.
    step();
    EXPECT_EQ(layer->getChainTip(), nullptr);
    EXPECT_EQ(p[2]->getPetState(), STATE_NORMAL);
    EXPECT_EQ(hud->getChildByTag(GameplayLayer::kTagFocusRing), nullptr);
    touchUp(p[2]->getPosition());
    EXPECT_EQ(current().step, 12); // the release counted nothing
    step(20 * 60);                 // every wave, every bomb
    // The bonus spends the moves left over from the win, and the win popup is up once none remain.
    EXPECT_EQ(current().step, 0);
    EXPECT_TRUE(hud->getIsShowGameWin());
    EXPECT_TRUE(layer->dumpState()["chain"].empty());
}

// ---- special pets ----

TEST_F(LinkTest, BigPetsOnTheSecondLevelAlwaysLeaveABomb) {
    emptyLevel({}); // index 0 first, to have a table
    // The second argument is the level's index, so 1 is the second level.
    playStarted({}, 1);
    for (int i = 0; i < 5; ++i) {
        Pet* big = placePet(TYPE_BIG, {300.f + 200.f * i, 1500}, 1);
        // Only marks the pet; the removal and whatever it leaves behind follow in the next ticks,
        // hence the few frames before counting.
        big->setIsDelete(true);
    }
    step(3);
    EXPECT_EQ(countType(TYPE_BOMB), 5);
}

TEST_F(LinkTest, BigPetsElsewhereLeaveABombAColourChangerOrNothingButNoBombOnceWon) {
    for (bool won : {false, true}) {
        SCOPED_TRACE(won ? "won" : "in play");
        emptyLevel({.totalstep = 50});
        if (won) {
            // The level must be won before the pets are marked, because what they leave depends on
            // it.
            winNow();
        }
        // What a pet leaves varies, so thirty are used and the bounds are loose. More than three
        // of a kind shows that it does occur, and a total below 30 shows that some leave nothing.
        for (int i = 0; i < 30; ++i) {
            placePet(TYPE_BIG, {300.f + 30.f * i, 1500}, 1)->setIsDelete(true);
        }
        step(3);
        const int bombs = countType(TYPE_BOMB), changers = countType(TYPE_COLOR);
        if (won) {
            EXPECT_EQ(bombs, 0);
        } else {
            EXPECT_GT(bombs, 3);
        }
        EXPECT_GT(changers, 3);
        EXPECT_LT(bombs + changers, 30);
    }
}

TEST_F(LinkTest, TheDumpShowsTheChainAndEachPetsState) {
    emptyLevel();
    Pet* a = placePet(TYPE_NORMAL, {300, 1000}, 1);
    Pet* b = placePet(TYPE_NORMAL, {500, 1000}, 1);
    Pet* c = placePet(TYPE_NORMAL, {700, 1000}, 1);
    touchDown(a->getPosition());
    touchMove(b->getPosition());
    nlohmann::json play = layer->dumpState();
    // The pets are listed in the order they were placed, while the chain starts at the tip. So
    // pets[1] is b, and its chainNext leads back to a.
    EXPECT_EQ(play["chain"], nlohmann::json::array({b->getId(), a->getId()})); // tip first
    EXPECT_EQ(play["pets"][1]["chainNext"], a->getId());
    EXPECT_EQ(play["chainTip"], b->getId());
    EXPECT_EQ(play["pets"][0]["state"], "selected");
    // c is 400 from a but 200 from b, so it became reachable only when b was made the tip.
    EXPECT_EQ(play["pets"][2]["state"], "preselected");
    EXPECT_EQ(play["pets"][1]["tag"], 2);
    touchUp(b->getPosition());
    (void)c;
}

} // namespace
