// A dead field on stepped frames: a settled field with no chain of three, no bomb or
// colour changer and no free shuffle left shuffles itself after a short wait, and
// again until it takes a chain; any way out the player still has keeps it as it is.

#include "game/gameplay/PlayfieldFixture.h"

#include "gameplay/GameplayRules.h"
#include "hud/HudLayer.h"
#include "hud/PopupTarget.h"

#include "engine/base/Log.h"
#include "engine/ui/MenuItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using eng::Vec2;

constexpr const char* kShuffleLine = "the field has no chain left; shuffling";
constexpr int kWaitFrames = static_cast<int>(gameplayrules::kDeadFieldWait * 60.f);

class DeadFieldTest : public gametest::PlayfieldFixture {
protected:
    // The fourth level, with no pets of its own, started; then `n` pets of one animal
    // drop in and settle.
    void settledField(int n) {
        playStarted({}, 3); // the shuffle button shows, no hint comes
        for (int i = 0; i < 600 && hud->getPopupTarget()->isUp(); ++i) {
            step(); // the goal popup leaves; the buttons take presses from then on
        }
        for (int i = 0; i < n; ++i) {
            Pet* pet = layer->createPet(TYPE_NORMAL, {200.f + 160.f * static_cast<float>(i % 8),
                                                      700.f + 220.f * static_cast<float>(i / 8)});
            pet->setPetColor(static_cast<ePetColor>(0));
        }
        step(600);
    }
    // The three free shuffles pressed away with the playfield not listening, so the
    // field stays as it is.
    void spendShuffles() {
        auto* button =
            dynamic_cast<eng::MenuItem*>(hud->getMenu()->getChildByTag(hudlayout::kTagShuffle));
        ASSERT_NE(button, nullptr);
        hud->setListener(nullptr);
        for (int i = 0; i < 3; ++i) {
            button->activate();
        }
        hud->setListener(layer);
        ASSERT_EQ(hud->getShuffleLeft(), 0);
    }
    // Every pet takes an animal no pet within linking reach has (of the six, the one
    // least used so far): no two pets of one animal can link.
    void killField() {
        const auto& pets = layer->getPets();
        int used[kPetColorCount] = {};
        for (std::size_t i = 0; i < pets.size(); ++i) {
            bool near[kPetColorCount] = {};
            for (std::size_t j = 0; j < i; ++j) {
                const Vec2 d = pets[j]->getPosition() - pets[i]->getPosition();
                if (std::hypot(d.x, d.y) < 400.f) {
                    near[pets[j]->getPetColor()] = true;
                }
            }
            int pick = -1;
            for (int c = 0; c < kPetColorCount; ++c) {
                if (!near[c] && (pick < 0 || used[c] < used[pick])) {
                    pick = c;
                }
            }
            ASSERT_GE(pick, 0) << "pet " << i << " has every animal within reach";
            pets[i]->setPetColor(static_cast<ePetColor>(pick));
            ++used[pick];
        }
        ASSERT_LT(layer->longestLinkableChain(3), 3);
    }
    std::vector<Vec2> positions() const {
        std::vector<Vec2> out;
        for (const auto& pet : layer->getPets()) {
            out.push_back(pet->getPosition());
        }
        return out;
    }
    // The farthest any pet has gone from where it was (pets at rest creep a little).
    float maxShift(const std::vector<Vec2>& before) const {
        const std::vector<Vec2> now = positions();
        float most = now.size() == before.size() ? 0.f : 1e9f;
        for (std::size_t i = 0; i < now.size() && i < before.size(); ++i) {
            most = std::max(most, std::hypot(now[i].x - before[i].x, now[i].y - before[i].y));
        }
        return most;
    }
    int shuffles() const {
        int n = 0;
        for (const std::string& line : eng::logcapture::lines()) {
            n += line.find(kShuffleLine) != std::string::npos ? 1 : 0;
        }
        return n;
    }
};

TEST_F(DeadFieldTest, ADeadFieldShufflesItselfAfterTheWaitUntilItTakesAChain) {
    settledField(14);
    killField();
    spendShuffles();
    eng::logcapture::clear();
    const std::vector<Vec2> before = positions();
    step(kWaitFrames - 2);
    EXPECT_EQ(shuffles(), 0);
    EXPECT_LT(maxShift(before), 5.f); // the player sees the dead field first
    step(4);
    EXPECT_EQ(shuffles(), 1);
    EXPECT_EQ(hud->getShuffleLeft(), 0); // free: the button's count is untouched
    // The kick lifts pets; they settle again, and a field still dead goes again, until
    // a settled field takes a chain (ten seconds with no shuffle).
    int quiet = 0;
    int seen = shuffles();
    for (int frame = 0; frame < 180 * 60 && quiet < 600; ++frame) {
        step();
        quiet = shuffles() == seen ? quiet + 1 : 0;
        seen = shuffles();
    }
    EXPECT_GE(layer->longestLinkableChain(3), 3) << shuffles() << " shuffles";
    EXPECT_GT(maxShift(before), 50.f);
    // Playable: nothing shuffles the field that takes a chain.
    const int done = shuffles();
    step(20 * 60);
    EXPECT_EQ(shuffles(), done);
    EXPECT_EQ(current().step, 20); // no move was spent
}

struct WayOut {
    const char* name;
    bool spendShuffles;
    bool dead;
    ePetType extra; // a special pet on the field, TYPE_NORMAL for none
};

class DeadFieldWayOutTest : public DeadFieldTest, public ::testing::WithParamInterface<WayOut> {};

TEST_P(DeadFieldWayOutTest, AFieldWithAWayOutIsNeverShuffled) {
    const WayOut& c = GetParam();
    settledField(14);
    if (c.dead) {
        killField();
    }
    if (c.extra != TYPE_NORMAL) {
        placePet(c.extra, {768.f, 1400.f});
    }
    if (c.spendShuffles) {
        spendShuffles();
    }
    eng::logcapture::clear();
    const std::vector<Vec2> before = positions();
    step(20 * 60);
    EXPECT_EQ(shuffles(), 0);
    EXPECT_LT(maxShift(before), 5.f);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeadFieldWayOutTest,
                         ::testing::Values(WayOut{"AChainOfThree", true, false, TYPE_NORMAL},
                                           WayOut{"FreeShufflesLeft", false, true, TYPE_NORMAL},
                                           WayOut{"ABombToTap", true, true, TYPE_BOMB},
                                           WayOut{"AColourChanger", true, true, TYPE_COLOR}),
                         [](const ::testing::TestParamInfo<WayOut>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
