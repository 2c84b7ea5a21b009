// The tutorial hints on stepped frames: when each level offers which hint, the hand's
// demonstration and its timing, and which chain the hand traces.

#include "game/gameplay/PlayfieldFixture.h"

#include "gameplay/HintSearch.h"

#include "engine/services/UserDefault.h"
#include "engine/sprite/Sprite.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using eng::Vec2;

// Counts frames up to the moment a hint is due and reads the result from the HUD: whether a hint
// shows, which kind, and whether the hand is there. startLevel restarts the wait, the pets are
// placed so that their links are known, and step then runs up to the limit or past it. The chain
// tests skip the timer and call the layer's search methods directly, comparing the returned pets
// in order. They run on level index 3, where no timed hint comes up to disturb them.
class HintTest : public gametest::PlayfieldFixture {
protected:
    // Level `index` started with no pets of its own; a touch on empty space restarts
    // the hint timer.
    void startLevel(int index) {
        playStarted({}, index);
        touchDown({768, 1900});
        touchUp({768, 1900});
    }
    eng::Node* hand() const { return hud->getChildByName(GameplayLayer::kNameTutorialHand); }
    // Pets of one colour in a row, 240 apart: each links only with the next.
    std::vector<Pet*> row(int n, float y = 1000, int color = 1) {
        std::vector<Pet*> out;
        for (int i = 0; i < n; ++i) {
            // The centres stand at 250, 490, 730 and 970. Neighbours are 240 apart, inside the
            // linking reach of 350, and the next pet but one is 480 away, outside it.
            out.push_back(placePet(TYPE_NORMAL, {250.f + 240.f * static_cast<float>(i), y}, color));
        }
        return out;
    }
    // Where the hand points for a pet: one radius to the right and half a radius down. r / 2 drops
    // the remainder, so a radius of 75 gives 75 and 37. The tests compare this point exactly, so
    // the rounding must match the game's.
    static Vec2 handPointOf(const Pet* p) {
        const int r = p->getRadius();
        return p->getPosition() + Vec2{static_cast<float>(r), -static_cast<float>(r / 2)};
    }
};

TEST_F(HintTest, OnTheFirstLevelTheLinkingHintComesFiveSecondsAfterTheLastTouch) {
    startLevel(0);
    row(3);
    // Stops three frames short of the five seconds; the three frames stepped further down then
    // cross the limit, which pins the delay to within a few frames.
    step(5 * 60 - 3);
    EXPECT_EQ(hand(), nullptr);
    EXPECT_FALSE(hud->getIsShowTut());
    step(3);
    ASSERT_NE(hand(), nullptr);
    EXPECT_TRUE(hud->getIsShowTut());
    EXPECT_EQ(hud->getCurrTutType(), TUT_LINK_THREE);
    // The timer is set to half a second for each pet in the chain plus five seconds, so three pets
    // give 6.5.
    EXPECT_NEAR(layer->getTutTimer(), 3 * 0.5f + 5.f, 0.1f); // set a few frames ago
}

TEST_F(HintTest, FromTheFourthLevelOnNoHintIsEverShown) {
    startLevel(3);
    row(3);
    // Four times the five-second wait, so a hint that was merely late would show up too.
    step(20 * 60);
    EXPECT_EQ(hand(), nullptr);
    EXPECT_FALSE(hud->getIsShowTut());
}

// One field on level index 1 and the hint it should bring. The first row sets both bomb and big to
// show that the bomb wins, and the rows with 7, 8 and 9 pets show that the coins hint wants
// exactly eight.
struct SecondLevelCase {
    const char* name;
    bool bomb;
    bool big;
    int firstColour; // pets sharing the first pet's colour
    eTutorial shown; // TUT_NONE: no hint
};

class SecondLevelHintTest : public HintTest,
                            public ::testing::WithParamInterface<SecondLevelCase> {};

TEST_P(SecondLevelHintTest, TheFieldChoosesTheHint) {
    const SecondLevelCase& c = GetParam();
    startLevel(1);
    // Placed before the others, so the first pet has the colour being counted; the later ones use
    // colour 1 and leave the count alone. i / 8 is a whole-number division, so the ninth pet
    // starts a second row at (200, 1000).
    for (int i = 0; i < c.firstColour; ++i) {
        placePet(TYPE_NORMAL, {200.f + 150.f * static_cast<float>(i % 8), 700.f + 300.f * (i / 8)},
                 2);
    }
    placePet(TYPE_NORMAL, {300, 1700}, 1);
    if (c.big) {
        placePet(TYPE_BIG, {700, 1700}, 1);
    }
    if (c.bomb) {
        placePet(TYPE_BOMB, {1100, 1700}, 1);
    }
    step(5 * 60 + 2);
    EXPECT_EQ(hud->getIsShowTut(), c.shown != TUT_NONE);
    // With no hint up there is no kind to compare.
    if (c.shown != TUT_NONE) {
        EXPECT_EQ(hud->getCurrTutType(), c.shown);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SecondLevelHintTest,
    ::testing::Values(SecondLevelCase{"BombOverBigPet", true, true, 3, TUT_TAP_BOMB},
                      SecondLevelCase{"BigPet", false, true, 3, TUT_BIG_PET_BONUS},
                      SecondLevelCase{"EightOfTheFirstColour", false, false, 8,
                                      TUT_COINS_AND_BIG_PET},
                      SecondLevelCase{"Seven", false, false, 7, TUT_NONE},
                      SecondLevelCase{"Nine", false, false, 9, TUT_NONE}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HintTest, TheShuffleHintIsShownOncePerInstallation) {
    // Set to false so that the hint is still due, whatever was stored before; showing it turns the
    // key true.
    eng::UserDefault::getInstance()->setBoolForKey("hintshuffle", false);
    startLevel(2);
    step(5 * 60 + 2);
    EXPECT_TRUE(hud->getIsShowTut());
    EXPECT_EQ(hud->getCurrTutType(), TUT_SHUFFLE);
    EXPECT_NE(hand(), nullptr);
    EXPECT_NEAR(layer->getTutTimer(), 10.f, 0.1f); // set a few frames ago
    EXPECT_TRUE(eng::UserDefault::getInstance()->getBoolForKey("hintshuffle", false));

    // The level played again: no hint.
    startLevel(2);
    // Twelve seconds outlast both the first wait of five and the ten the timer was set to.
    step(12 * 60);
    EXPECT_FALSE(hud->getIsShowTut());
    EXPECT_EQ(hand(), nullptr);
}

TEST_F(HintTest, AFourPetDemonstrationAndTheNextOneSevenSecondsLater) {
    startLevel(0);
    const std::vector<Pet*> pets = row(4);
    step(5 * 60);
    ASSERT_NE(hand(), nullptr);
    EXPECT_NEAR(layer->getTutTimer(), 4 * 0.5f + 5.f, 0.1f); // set a few frames ago
    // It starts at an end of the row.
    const Vec2 first = hand()->getPosition();
    // Either end may start, so the side is read from the hand, and the place where it must finish
    // follows from that.
    const bool fromLeft = first == handPointOf(pets.front());
    EXPECT_TRUE(fromLeft || first == handPointOf(pets.back()));
    // That is 30 frames of fading in and 3 * 30 frames of moving; four pets need three moves.
    step(30 + 90); // faded in, then three moves of 0.5 s
    ASSERT_NE(hand(), nullptr);
    EXPECT_EQ(hand()->getPosition(), handPointOf(fromLeft ? pets.back() : pets.front()));
    step(31); // faded out and gone
    EXPECT_EQ(hand(), nullptr);
    // The timer was set to 4 * 0.5 + 5 = 7 s, or 420 frames. 151 have passed since the hand came
    // up, and these 265 make 416, just too early; the next six make 422.
    step(7 * 60 - 155);
    EXPECT_EQ(hand(), nullptr);
    step(6);
    EXPECT_NE(hand(), nullptr) << "the bubble is still up: the demonstration repeats";
}

TEST_F(HintTest, AChainOfTwoShowsNoHandAndSevenFailedSeedsSetTheTimerToFive) {
    startLevel(0);
    row(2);
    placePet(TYPE_NORMAL, {400, 1600}, 2);
    step(5 * 60 + 2);
    EXPECT_TRUE(hud->getIsShowTut());
    EXPECT_EQ(hand(), nullptr);
    // Only two pets share a colour and the third stands alone, so no chain reaches the three that
    // the hand needs. The timer then gets the plain five seconds, with nothing added per pet.
    EXPECT_NEAR(layer->getTutTimer(), 5.f, 0.1f); // set a few frames ago
}

TEST_F(HintTest, EqualChainsFromTwoStartsGoToTheStartFirstInTheGroup) {
    startLevel(3);
    const std::vector<Pet*> p = row(3);
    // Seeded in the middle the group is (middle, left, right): the left end starts.
    EXPECT_EQ(layer->tutShowTutLinkWithPet(p[1]), (std::vector<Pet*>{p[0], p[1], p[2]}));
    // Seeded at the right end the group is (right, middle, left): the right end starts.
    EXPECT_EQ(layer->tutShowTutLinkWithPet(p[2]), (std::vector<Pet*>{p[2], p[1], p[0]}));
}

TEST_F(HintTest, TheGroupLinksWithin350AndNeverTakesBombsChangersOrSelectedPets) {
    startLevel(3);
    Pet* seed = placePet(TYPE_NORMAL, {300, 1000}, 1);
    Pet* at349 = placePet(TYPE_NORMAL, {649, 1000}, 1);
    Pet* at350 = placePet(TYPE_NORMAL, {300, 1350}, 1);
    Pet* bomb = placePet(TYPE_BOMB, {300, 700}, 1);
    Pet* changer = placePet(TYPE_COLOR, {100, 900}, 1);
    Pet* selected = placePet(TYPE_NORMAL, {450, 800}, 1);
    selected->setPetState(STATE_SELECTED);
    // Only distance keeps at350 out: 349 links and exactly 350 does not. The bomb is 300 away, the
    // changer about 224 and the selected pet 250, all near enough, so it is their type or state
    // that excludes them.
    const std::vector<Pet*> group = layer->tutSearchAllNearPoint({seed});
    EXPECT_EQ(group, (std::vector<Pet*>{seed, at349}));
    (void)at350, (void)bomb, (void)changer;
}

TEST_F(HintTest, OnRandomFieldsTheHandTracesTheExhaustiveSearchsChain) {
    startLevel(3);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> x(150.f, 1380.f), y(500.f, 1800.f);
    int compared = 0;
    for (int field = 0; field < 12; ++field) {
        layer->clearPets();
        std::vector<Pet*> placed;
        for (int i = 0; i < 14; ++i) {
            // The colours alternate, so the first two pets, used as seeds below, stand for one
            // colour each, with seven pets of either.
            placed.push_back(placePet(TYPE_NORMAL, {x(rng), y(rng)}, i % 2));
        }
        for (Pet* seed : {placed[0], placed[1]}) {
            const std::vector<Pet*> shown = layer->tutShowTutLinkWithPet(seed);
            // The exhaustive search over the neighbour lists the hint just built.
            const std::vector<Pet*> group = layer->tutSearchAllNearPoint({seed});
            std::vector<Pet*> best;
            bool finished = true;
            // Each possible start gets its own search. A later path replaces the best only when it
            // is longer, so on a tie the earlier start stays, as the hint is expected to choose.
            for (Pet* s : layer->tutFindLowestLevelPets(group)) {
                hintsearch::Graph g;
                g.links.resize(group.size());
                for (std::size_t i = 0; i < group.size(); ++i) {
                    // Turns neighbour pointers into places in the group and keeps their order,
                    // because the search settles equal lengths by the order in which it meets the
                    // links.
                    for (Pet* nb : group[i]->neighbours) {
                        g.links[i].push_back(static_cast<int>(
                            std::find(group.begin(), group.end(), nb) - group.begin()));
                    }
                }
                std::int64_t work = 0;
                const int start =
                    static_cast<int>(std::find(group.begin(), group.end(), s) - group.begin());
                const std::vector<int> path = hintsearch::longestPathExhaustive(
                    g, {start}, work, hintsearch::Budget::kLinkUnits);
                // An empty path counts as a search that did not finish. One such start is enough
                // to drop the seed, since the missing path might have been the longest.
                finished = finished && !path.empty();
                if (path.size() > best.size()) {
                    best.clear();
                    for (int v : path) {
                        best.push_back(group[static_cast<std::size_t>(v)]);
                    }
                }
            }
            if (!finished) {
                continue;
            }
            ++compared;
            // A best chain of fewer than three pets is not shown, so an empty list is expected
            // then.
            EXPECT_EQ(shown, best.size() >= 3 ? best : std::vector<Pet*>{}) << "field " << field;
        }
    }
    // Twelve fields with two seeds give at most 24 comparisons; more than half must really have
    // been made, or the test could pass by skipping them.
    EXPECT_GT(compared, 12);
}

} // namespace
