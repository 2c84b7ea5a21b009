// The chain's rules as a table: what a finger moving onto a pet does, when a released
// chain scores, which of its pets leave a ring, and how its rings and coins fly.
#include "gameplay/GameplayRules.h"

#include <gtest/gtest.h>

namespace {

using gameplayrules::ChainStep;
using gameplayrules::StepInput;

// Calls the rule functions directly with tables of input and expected result, with no playfield or
// frames in between. StepCase rows give stepOnto the flags of the pet under the finger. The other
// two tables give chain lengths, or a pet's place counted from the tip. Each check prints its
// row's text or number and lets the loop go on, so one broken rule does not hide the others.
struct StepCase {
    const char* rule;
    StepInput pet;
    ChainStep step;
};

TEST(ChainRules, AFingerOnAPetExtendsTheChainBacksUpOrDoesNothing) {
    StepInput previous;
    previous.inChain = true;
    previous.beforeTip = true;
    StepInput deeper;
    deeper.inChain = true;
    StepInput preselected;
    preselected.joinable = true;
    preselected.preselected = true;
    StepInput changer;
    changer.joinable = true;
    changer.colorChanger = true;
    StepInput idle;
    idle.joinable = true;
    // Each leaving pet is a copy with only joinable switched off, so these rows prove that
    // preselected or colorChanger alone does not extend the chain.
    StepInput leaving = preselected;
    leaving.joinable = false;
    StepInput leavingChanger = changer;
    leavingChanger.joinable = false;
    const StepCase cases[] = {
        {"the pet linked before the tip: back one pet", previous, ChainStep::BackUp},
        {"a pet further down the chain: nothing", deeper, ChainStep::Ignore},
        {"a pet the link test let in: it becomes the tip", preselected, ChainStep::Extend},
        {"a colour changer anywhere: it becomes the tip", changer, ChainStep::Extend},
        {"an idle pet out of reach or of another animal: nothing", idle, ChainStep::Ignore},
        {"a pet on its way out: nothing", leaving, ChainStep::Ignore},
        {"a colour changer on its way out: nothing", leavingChanger, ChainStep::Ignore},
    };
    for (const StepCase& c : cases) {
        EXPECT_EQ(gameplayrules::stepOnto(c.pet), c.step) << c.rule;
    }
}

TEST(ChainRules, AChainOfThreeOrMoreScoresAndUpToSevenRingsOnlyBigPets) {
    struct Case {
        int length;
        bool scores;
        bool ringsOnlyOnBig;
    };
    // The lengths stand on both sides of each limit: 2 and 3 for scoring, 7 and 8 for the rings.
    const Case cases[] = {{1, false, true}, {2, false, true}, {3, true, true},
                          {7, true, true},  {8, true, false}, {20, true, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(gameplayrules::chainScores(c.length), c.scores) << c.length;
        EXPECT_EQ(gameplayrules::ringsOnlyOnBigPets(c.length), c.ringsOnlyOnBig) << c.length;
    }
}

TEST(ChainRules, RingsAndCoinsOfAReleasedChainFlyInTurn) {
    struct Case {
        const char* rule;
        int index;
        int length;
        int ringTag;
        float ringDelay;
        bool coin;
    };
    // The index counts from the tip, so the first pet linked sits at length - 1. Index 4 of 5
    // therefore gets tag 0 and a delay of 4 * 0.1 = 0.4 s. In a chain of one, index 0 is both
    // ends, and the tip's 100 wins over the 0.
    const Case cases[] = {
        {"the tip's ring flies first and carries 100", 0, 5, 100, 0.f, false},
        {"the second pet's ring 0.1 s later, an ordinary ring", 1, 5, -1, 0.1f, false},
        {"the third pet linked last carries a coin", 2, 3, 0, 0.2f, true},
        {"the first pet linked carries 0", 4, 5, 0, 0.4f, true},
        {"a lone tip is the tip", 0, 1, 100, 0.f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gameplayrules::ringTag(c.index, c.length), c.ringTag) << c.rule;
        EXPECT_FLOAT_EQ(gameplayrules::ringFlightDelay(c.index), c.ringDelay) << c.rule;
        EXPECT_EQ(gameplayrules::hasCoinMarker(c.index), c.coin) << c.rule;
    }
    // Coins fly 0.2 s apart, the third pet's first.
    EXPECT_FLOAT_EQ(gameplayrules::coinFlightDelay(2), 0.f);
    // Index 5 comes three places after the first coin at index 2, so it waits 3 * 0.2 = 0.6 s.
    EXPECT_FLOAT_EQ(gameplayrules::coinFlightDelay(5), 0.6f);
}

} // namespace
