// The chain as the HUD draws it: rings, links and coin markers by position from the
// tip, made once and moved after, and taken away one position or one step back.

#include "game/hud/HudFixture.h"

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"

#include <cmath>
#include <vector>

namespace {

using namespace hudlayout;
using eng::Vec2;

class ChainViewTest : public gametest::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        for (const char* file : {"LineAnim.ExportJson", "FocusAnim.ExportJson"}) {
            ASSERT_TRUE(eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(file));
        }
    }
    static std::vector<ChainMark> marks(const std::vector<Vec2>& at) {
        std::vector<ChainMark> out;
        for (Vec2 p : at) {
            out.push_back({p, true, false, {}});
        }
        return out;
    }
    int count(int firstTag) const {
        int n = 0;
        for (eng::Node* c : hud->getChildren()) {
            n += c->getTag() >= firstTag && c->getTag() < firstTag + 100 ? 1 : 0;
        }
        return n;
    }
    std::string movement(int tag) const {
        auto* a = dynamic_cast<eng::Armature*>(hud->getChildByTag(tag));
        return a == nullptr ? "(none)" : a->getAnimation()->getCurrentMovementID();
    }
};

struct DrawCase {
    const char* rule;
    std::vector<ChainMark> fromTip;
    int rings;
    int links;
    int coins;
};

TEST_F(ChainViewTest, DrawsARingOnEveryPetALinkBetweenPetsOnTheFieldAndTheCoinsAsked) {
    const Vec2 a{100, 500}, b{300, 500}, c{300, 800}, d{600, 800};
    std::vector<ChainMark> gone = marks({a, b, c});
    gone[1].onField = false;
    std::vector<ChainMark> coined = marks({a, b, c, d});
    coined[2].hasCoin = true;
    coined[2].coinAt = b;
    coined[3].hasCoin = true;
    coined[3].coinAt = a;
    const DrawCase cases[] = {
        {"one pet: its ring alone", marks({a}), 1, 0, 0},
        {"two pets: one link", marks({a, b}), 2, 1, 0},
        {"a pet that left draws no link from itself", gone, 3, 1, 0},
        {"coins where the marks ask", coined, 4, 3, 2},
    };
    const ChainView& view = makeHud(gametest::petLevel(1))->getChainView();
    for (const DrawCase& k : cases) {
        SCOPED_TRACE(k.rule);
        for (int i = 0; i < 4; ++i) {
            view.removeAt(i);
        }
        view.draw(k.fromTip);
        EXPECT_EQ(count(kTagFocusRing), k.rings);
        EXPECT_EQ(count(kTagLink), k.links);
        EXPECT_EQ(count(kTagCoinMarker), k.coins);
        EXPECT_EQ(movement(kTagFocusRing), "normal") << "the tip's ring";
        for (int i = 0; i < k.rings; ++i) {
            EXPECT_EQ(view.ring(i)->getLocalZOrder(), kZFocusRing);
            if (k.fromTip[static_cast<std::size_t>(i)].onField) {
                EXPECT_EQ(view.ring(i)->getPosition(), k.fromTip[static_cast<std::size_t>(i)].at);
            }
            if (i > 0) {
                EXPECT_EQ(movement(kTagFocusRing + i), "selected");
            }
        }
    }
    // The last case's coins stand where asked; its first link joins a and b, level.
    EXPECT_EQ(view.coin(2)->getPosition(), b);
    EXPECT_EQ(view.coin(3)->getPosition(), a);
    eng::Node* link = hud->getChildByTag(kTagLink);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->getPosition(), (Vec2{200, 500}));
    EXPECT_FLOAT_EQ(link->getRotation(), 0.f);
    EXPECT_EQ(link->getLocalZOrder(), kZLink);
}

TEST_F(ChainViewTest, DrawingAgainMovesWhatIsThereAndBackingUpTakesTheFarEnd) {
    const ChainView& view = makeHud(gametest::petLevel(1))->getChainView();
    std::vector<ChainMark> chain = marks({{100, 500}, {300, 500}, {500, 500}});
    chain[2].hasCoin = true;
    chain[2].coinAt = {100, 500};
    view.draw(chain);
    eng::Node* tipRing = view.ring(0);
    chain[0].at = {120, 520};
    view.draw(chain);
    EXPECT_EQ(view.ring(0), tipRing) << "moved, not made again";
    EXPECT_EQ(tipRing->getPosition(), (Vec2{120, 520}));

    view.backUp(3);
    EXPECT_EQ(view.ring(2), nullptr);
    EXPECT_EQ(view.coin(2), nullptr);
    EXPECT_EQ(hud->getChildByTag(kTagLink + 1), nullptr);
    EXPECT_NE(view.ring(1), nullptr);
    EXPECT_NE(hud->getChildByTag(kTagLink), nullptr);
}

} // namespace
