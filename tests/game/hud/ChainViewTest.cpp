// The chain as the HUD draws it: rings, links and coin markers by position from the
// tip, made once and moved after, and taken away one position or one step back.

#include "game/hud/HudFixture.h"

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/sprite/Sprite.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace hudlayout;
using eng::Vec2;

// Draws a chain on a real HUD and reads the result back from the HUD's children. Each position
// counts from the tip, so position 0 is the newest pet, and a node's tag is its kind's first tag
// plus its position. A test builds marks, hands them to the view's draw, then compares counts,
// places and node pointers, before and after drawing again or backing up. The armature and coin
// animations have to be loaded before the first draw, which is why the set-up does it.
class ChainViewTest : public gametest::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        for (const char* file : {"LineAnim.ExportJson", "FocusAnim.ExportJson"}) {
            ASSERT_TRUE(eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(file));
        }
        AnimatePacker::getInstance()->loadAnimations("anim_coin.xml");
    }
    // Gives plain marks, on the field and without a coin, in the order of the places given, tip
    // first. Tests then change single fields.
    static std::vector<ChainMark> marks(const std::vector<Vec2>& at) {
        std::vector<ChainMark> out;
        for (Vec2 p : at) {
            out.push_back({p, true, false, {}});
        }
        return out;
    }
    // Counts one kind of node by its tag range, firstTag up to firstTag + 99. This works only
    // while the kinds' first tags lie at least 100 apart and a chain stays below 100 positions.
    int count(int firstTag) const {
        int n = 0;
        for (eng::Node* c : hud->getChildren()) {
            n += c->getTag() >= firstTag && c->getTag() < firstTag + 100 ? 1 : 0;
        }
        return n;
    }
    // A missing child and one that is no armature both give "(none)", so a comparison fails with a
    // readable text instead of a null access.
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
    // The middle pet has left: its ring still counts, but the link that would start at it does
    // not, so three rings come with one link instead of two.
    std::vector<ChainMark> gone = marks({a, b, c});
    gone[1].onField = false;
    std::vector<ChainMark> coined = marks({a, b, c, d});
    coined[2].hasCoin = true;
    // The coins are asked for at other pets' places, so a coin put at its own mark's place would
    // fail the position checks below.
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
        // All cases share one view, so positions 0 to 3, the longest case's reach, are emptied
        // first. Otherwise a shorter chain could be counted together with leftovers.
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
            // For a pet that left, only the ring's presence and z order are checked, not its
            // place.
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
    // Link 0 joins positions 0 and 1 and stands at their midpoint: (100 + 300) / 2 = 200 at height
    // 500.
    eng::Node* link = hud->getChildByTag(kTagLink);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->getPosition(), (Vec2{200, 500}));
    EXPECT_FLOAT_EQ(link->getRotation(), 0.f);
    EXPECT_EQ(link->getLocalZOrder(), kZLink);
}

// Pointers tell a moved node from a new one: the second draw has to keep the tip's ring and only
// change its place.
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

    // The argument is the chain's length before the step back. With 3, position 2 loses its ring
    // and coin, and link 1, which joined positions 1 and 2, goes too; link 0 and ring 1 stay.
    view.backUp(3);
    EXPECT_EQ(view.ring(2), nullptr);
    EXPECT_EQ(view.coin(2), nullptr);
    EXPECT_EQ(hud->getChildByTag(kTagLink + 1), nullptr);
    EXPECT_NE(view.ring(1), nullptr);
    EXPECT_NE(hud->getChildByTag(kTagLink), nullptr);
}

// What a node shows that a kept one could carry over from its earlier showing.
std::string standing(eng::Node* n) {
    // Place, rotation and tag are left out because they rightly differ between two positions of
    // one chain. All that is listed should match for nodes of the same kind and age.
    std::string out = n->typeName() + " z " + std::to_string(n->getLocalZOrder()) + " anchor " +
                      std::to_string(n->getAnchorPoint().x) + "," +
                      std::to_string(n->getAnchorPoint().y) + " scaleY " +
                      std::to_string(n->getScaleY()) + " shown " + std::to_string(n->isVisible()) +
                      " opacity " + std::to_string(n->getOpacity()) + " actions " +
                      std::to_string(n->getNumberOfRunningActions());
    if (auto* a = dynamic_cast<eng::Armature*>(n)) {
        out += " playing " + a->getAnimation()->getCurrentMovementID() + " at " +
               std::to_string(a->getAnimation()->getCurrentFrame());
        // The cast is unchecked, so this holds only for armatures whose children are all sprites.
        // Frames are compared by address, which is enough within one run.
        for (eng::Node* bone : a->getChildren()) {
            auto* s = static_cast<eng::Sprite*>(bone);
            out += " bone " +
                   std::to_string(reinterpret_cast<std::uintptr_t>(s->getSpriteFrame())) + "/" +
                   std::to_string(s->getOpacity());
        }
    }
    if (auto* s = dynamic_cast<eng::Sprite*>(n)) {
        out += " picture " + std::to_string(reinterpret_cast<std::uintptr_t>(s->getSpriteFrame()));
    }
    return out;
}

TEST_F(ChainViewTest, WhatABackUpTookDownComesBackAsANewOneWouldBeMade) {
    const ChainView& view = makeHud(gametest::petLevel(1))->getChainView();
    // Coins from the third pet linked, as the playfield asks for them.
    auto withCoins = [](std::vector<ChainMark> fromTip) {
        const std::size_t n = fromTip.size();
        // Coins mirror the chain: of four marks, position 2 gets its coin at mark 1 and position 3
        // at mark 0.
        for (std::size_t i = 2; i < n; ++i) {
            fromTip[i].hasCoin = true;
            fromTip[i].coinAt = fromTip[n - 1 - i].at;
        }
        return fromTip;
    };
    // Listed from the tip of the full six. The last four are the chain as first drawn; backing off
    // drops its tip at (300, 500), and the redraw links that pet again plus two more.
    const std::vector<Vec2> at{{700, 500}, {500, 500}, {300, 500},
                               {100, 500}, {100, 800}, {300, 800}};
    // Four pets drawn and played a while, then the finger backs off the tip.
    view.draw(withCoins(marks({at.begin() + 2, at.end()})));
    // Lets the animations run on, so that a node put back without a reset would show an old frame
    // or opacity.
    step(50);
    // Taken before the step back, since the view no longer hands out position 3 after it.
    eng::Node* ring = view.ring(3);
    eng::Node* link = hud->getChildByTag(kTagLink + 2);
    eng::Node* coin = view.coin(3);
    view.backUp(4);
    step(7);

    // Three more linked: the far end's ring, link and coin are the ones taken down, and
    // stand as the new ones beside them do, frame after frame.
    const std::vector<ChainMark> six = withCoins(marks(at));
    view.draw(six);
    EXPECT_EQ(view.ring(3), ring);
    EXPECT_EQ(hud->getChildByTag(kTagLink + 2), link);
    EXPECT_EQ(view.coin(3), coin);
    EXPECT_EQ(ring->getPosition(), six[3].at);
    EXPECT_EQ(coin->getPosition(), six[3].coinAt);
    EXPECT_EQ(link->getPosition(), (Vec2{200, 500}));
    // Compares at frames 0, 13, 26 and 39. Position 4 and link 3 did not exist in the chain of
    // four, so they serve as the newly made pattern for position 3 and link 2.
    for (int frame = 0; frame < 40; frame += 13) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(standing(view.ring(3)), standing(view.ring(4)));
        EXPECT_EQ(standing(hud->getChildByTag(kTagLink + 2)),
                  standing(hud->getChildByTag(kTagLink + 3)));
        EXPECT_EQ(standing(view.coin(3)), standing(view.coin(4)));
        step(13);
    }
}

} // namespace
