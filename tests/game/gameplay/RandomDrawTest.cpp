// Every gameplay draw comes from one generator, the one --seed starts: the win bonus
// picks its pets and the hints their seed pet from it, so the same seed plays the
// same waves and hints and another seed others.

#include "game/gameplay/PlayfieldFixture.h"

#include "flow/GameManager.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using eng::Vec2;

class RandomDrawTest : public gametest::PlayfieldFixture {
protected:
    // Twelve idle pets in a row, three animals in turn, held where they are put.
    std::vector<Pet*> placeRow() {
        std::vector<Pet*> row;
        for (int i = 0; i < 12; ++i) {
            row.push_back(
                placePet(TYPE_NORMAL, {150.f + 100.f * static_cast<float>(i), 900.f}, i % 3));
        }
        return row;
    }

    // The places in the row of the pets the first win wave picked, after `seed`.
    std::vector<int> firstWave(long seed) {
        playStarted({.totalstep = 20});
        std::vector<Pet*> row = placeRow();
        GameManager::seedGameplayRandom(seed);
        winNow();
        step(4 * 60 + 10); // the first wave comes 4 s after the win
        std::vector<int> picked;
        for (int i = 0; i < static_cast<int>(row.size()); ++i) {
            if (row[static_cast<std::size_t>(i)]->getIsBombEffect()) {
                picked.push_back(i);
            }
        }
        return picked;
    }

    // Where the linking hint's hand starts, after `seed`: two groups of three pets of
    // one animal far apart, and the hint traces the group of the pet it draws.
    float handStart(long seed) {
        playStarted({.totalstep = 20}, 0);
        for (int i = 0; i < 3; ++i) {
            placePet(TYPE_NORMAL, {200.f + 150.f * static_cast<float>(i), 900.f}, 1);
            placePet(TYPE_NORMAL, {1000.f + 150.f * static_cast<float>(i), 1500.f}, 1);
        }
        GameManager::seedGameplayRandom(seed);
        layer->setTutTimer(0.01f);
        step(2);
        eng::Node* hand = hud->getChildByName(GameplayLayer::kNameTutorialHand);
        return hand == nullptr ? -1.f : hand->getPositionY();
    }
};

TEST_F(RandomDrawTest, TheWinWavesFollowTheSeed) {
    const std::vector<int> one = firstWave(1);
    ASSERT_EQ(one.size(), 5u); // a wave turns five pets into bombs
    EXPECT_EQ(firstWave(1), one);
    std::set<std::vector<int>> waves{one};
    for (long seed = 2; seed <= 4; ++seed) {
        waves.insert(firstWave(seed));
    }
    EXPECT_GT(waves.size(), 1u) << "four seeds, one wave";
}

TEST_F(RandomDrawTest, TheHintsFollowTheSeed) {
    std::set<float> starts;
    for (long seed = 1; seed <= 8; ++seed) {
        const float y = handStart(seed);
        ASSERT_GE(y, 0.f) << "no hand for seed " << seed;
        EXPECT_EQ(handStart(seed), y) << "seed " << seed;
        starts.insert(y);
    }
    EXPECT_EQ(starts.size(), 2u) << "eight seeds, always the same group";
}

} // namespace
