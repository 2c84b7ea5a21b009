/*
 * Keeps the chain's rings, links and coin markers on the HUD in step with the chain. The HUD's
 * children are the only state: each is found by a base tag plus an index, made when missing and
 * moved when present. Ring and link indexes count from the tip, so when a pet joins or leaves, the
 * existing children shift to other pets and only the far end needs a new or removed one. Drawing
 * never removes anything, so whoever shortens the chain must call the remove methods or backUp().
 */
#include "gameplay/ChainView.h"

#include "base/AnimatePacker.h"
#include "gameplay/GameplayRules.h"
#include "gameplay/Pet.h"
#include "hud/HudLayer.h"
#include "hud/HudLayout.h"

#include "engine/actions/Actions.h"
#include "engine/animation/Animate.h"
#include "engine/armature/Armature.h"
#include "engine/sprite/Sprite.h"

#include <cmath>

namespace {

using hudlayout::kTagCoinMarker;
using hudlayout::kTagFocusRing;
using hudlayout::kTagLink;

eng::Vec2 midpoint(eng::Vec2 a, eng::Vec2 b) {
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
}

} // namespace

void ChainView::draw(const PetChain& chain, const std::function<bool(const Pet*)>& onField) const {
    if (hud == nullptr) {
        return;
    }
    const int n = chain.length();
    chain.forEachFromTip([&](Pet* p, int i) {
        const bool live = onField(p);
        const Pet* q = p->chainNext;

        // The link from p to the pet linked before it.
        if (live && q != nullptr) {
            eng::Node* link = hud->getChildByTag(kTagLink + i);
            if (link == nullptr) {
                eng::Armature* line = eng::Armature::create("LineAnim");
                line->setAnchorPoint({0.5f, 0.5f});
                line->getAnimation()->play("normal");
                hud->addChild(line, hudlayout::kZLink, kTagLink + i);
                link = line;
            }
            const eng::Vec2 a = p->getPosition(), b = q->getPosition();
            const float width = link->getContentSize().width;
            // An armature that reports no width yet would make the scale below a division by zero,
            // so it keeps its present scale.
            if (width > 0.f) {
                // The extra 30 lets the link reach a little past both centres: pets 170 apart with
                // a link 100 wide give a scale of 2.
                link->setScaleX((a.distance(b) + 30.f) / width);
            }
            link->setPosition(midpoint(a, b));
            // The angle from p to q in degrees with its sign turned round: a at (0, 0) and b at
            // (100, 100) give about -45.
            link->setRotation(-(std::atan2(b.y - a.y, b.x - a.x) * 180.f / 3.14f));
        }

        // The focus ring on every pet of the chain.
        auto* focus = static_cast<eng::Armature*>(hud->getChildByTag(kTagFocusRing + i));
        if (focus == nullptr) {
            focus = eng::Armature::create("FocusAnim");
            // A new ring starts as "selected", so the tip's test below also switches a ring made
            // for the tip to "normal".
            focus->getAnimation()->play("selected");
            hud->addChild(focus, hudlayout::kZFocusRing, kTagFocusRing + i);
        }
        if (p == chain.getTip()) {
            // Only a ring still on "selected" is switched, so repeated drawing does not restart
            // the tip's "normal" movement.
            if (focus->getAnimation()->getCurrentMovementID() == "selected") {
                focus->getAnimation()->play("normal");
            }
        } else {
            focus->getAnimation()->play("selected");
        }
        if (live) {
            focus->setPosition(p->getPosition());
        }

        // A coin marker on every pet from the third one linked.
        if (gameplayrules::hasCoinMarker(i)) {
            const Pet* at = chain.linkedAt(i);
            // Marker i belongs to the pet that linkedAt(i) returns, which need not be p, the pet
            // at position i from the tip; with no such pet the marker is left as it is.
            if (n >= i && at != nullptr) {
                eng::Node* marker = hud->getChildByTag(kTagCoinMarker + i);
                if (marker == nullptr) {
                    eng::Sprite* spinning =
                        eng::Sprite::createWithSpriteFrameName("coin_anim_0.png");
                    // Without the packed animation the coin is still shown, just not spinning.
                    if (eng::Animate* spin =
                            AnimatePacker::getInstance()->getAnimate("anim_coin")) {
                        spinning->runAction(eng::RepeatForever::create(spin));
                    }
                    spinning->setOpacity(170);
                    hud->addChild(spinning, hudlayout::kZCoinMarker, kTagCoinMarker + i);
                    marker = spinning;
                }
                marker->setPosition(at->getPosition());
            }
        }
    });
}

eng::Node* ChainView::ring(int i) const {
    return hud != nullptr ? hud->getChildByTag(kTagFocusRing + i) : nullptr;
}

eng::Node* ChainView::coin(int i) const {
    return hud != nullptr ? hud->getChildByTag(kTagCoinMarker + i) : nullptr;
}

void ChainView::removeRing(int i) const {
    removeTag(kTagFocusRing + i);
}

void ChainView::removeLink(int i) const {
    removeTag(kTagLink + i);
}

void ChainView::removeCoin(int i) const {
    removeTag(kTagCoinMarker + i);
}

void ChainView::removeAt(int i) const {
    removeRing(i);
    removeLink(i);
    removeCoin(i);
}

// For n = 4 the rings and coin markers end at index 3, but four pets have only three links, 0 to
// 2; so ring 3, coin marker 3 and link 2 go. Pass the length from before the tip leaves.
void ChainView::backUp(int n) const {
    removeCoin(n - 1);
    removeRing(n - 1);
    removeLink(n - 2);
}

void ChainView::removeTag(int tag) const {
    if (hud == nullptr) {
        return;
    }
    // A tag with no child is passed over, so callers may remove positions that never had a link or
    // a coin marker.
    if (eng::Node* child = hud->getChildByTag(tag)) {
        child->removeFromParentAndCleanup(true);
    }
}
