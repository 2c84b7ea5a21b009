// The "pile" sample: sixty round pieces of radius 75..140 dropped from above into the
// playfield's funnel container (floor chain and box, gravity (0, -2400)). The pieces
// show the pet armatures when the packaged exports are there, flat circles otherwise.

#include "PetPile.h"

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/core/Director.h"
#include "engine/draw/DrawNode.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/scene/Layer.h"
#include "engine/services/FileUtils.h"
#include "samples/Sample.h"
#include "tests/engine/physics/PileFixture.h"

#include <array>
#include <string>

namespace samples {

namespace {

// Both this list and the colours below are indexed by the piece number modulo 6, so a piece keeps
// its place in the cycle whichever look is used.
const std::array<const char*, 6> kPets = {"PigAnim",      "PandaAnim",   "DogAnim",
                                          "SquirrelAnim", "PenguinAnim", "FrogAnim"};
const std::array<eng::Color4F, 6> kFlat = {{{0.95f, 0.6f, 0.7f, 1.f},
                                            {0.95f, 0.95f, 0.95f, 1.f},
                                            {0.7f, 0.5f, 0.3f, 1.f},
                                            {0.95f, 0.55f, 0.2f, 1.f},
                                            {0.2f, 0.3f, 0.7f, 1.f},
                                            {0.4f, 0.8f, 0.3f, 1.f}}};

// All or nothing: one missing export makes every piece a flat circle, so armatures and dots never
// mix in one pile.
bool registerPets() {
    auto* files = eng::FileUtils::getInstance();
    auto* armatures = eng::ArmatureDataManager::getInstance();
    for (const char* pet : kPets) {
        if (armatures->getArmatureData(pet)) {
            continue;
        }
        const std::string file = std::string(pet) + ".ExportJson";
        // The existence test comes first, so the armature manager is not asked to load a file that
        // is not there.
        if (!files->isFileExist(file) || !armatures->addArmatureFileInfo(file)) {
            return false;
        }
    }
    return true;
}

// The look of piece i of radius r: a pet armature scaled to the circle, or a dot.
eng::Node* pieceLook(int i, float r, bool pets) {
    if (pets) {
        eng::Armature* a = eng::Armature::create(kPets[static_cast<size_t>(i) % kPets.size()]);
        const float h = a->getContentSize().height;
        // Scales the armature's height to the circle's diameter: for r = 75 and a height of 300
        // the scale is 150 / 300 = 0.5. A height of zero keeps scale 1 and avoids the division.
        a->setScale(h > 0.f ? 2.f * r / h : 1.f);
        a->getAnimation()->play("normal");
        return a;
    }
    eng::DrawNode* dot = eng::DrawNode::create();
    dot->drawDot({0.f, 0.f}, r, kFlat[static_cast<size_t>(i) % kFlat.size()]);
    dot->drawCircle({0.f, 0.f}, r, 4.f, {0.1f, 0.1f, 0.1f, 1.f});
    return dot;
}

} // namespace

eng::Scene* createPileScene() {
    eng::PhysicsScene* scene = eng::PhysicsScene::create();
    eng::Layer* layer = addFunnel(scene);
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const float w = visible.width, h = visible.height;

    // Decided once before the loop, so the choice of look holds for all sixty pieces.
    const bool pets = registerPets();
    // Lives outside the loop because point() is given no piece number: any spread between the
    // pieces has to come from what this object remembers from call to call.
    pile::DropPoints drops;
    for (int i = 0; i < 60; ++i) {
        const float r = pile::radiusOf(i);
        // The plain node carries the body and the look is its child, so the armature's scale stays
        // off the node that physics moves.
        eng::Node* piece = eng::Node::create();
        piece->setBody(eng::PhysicsBody::createCircle(r, pile::kPetMaterial));
        piece->addChild(pieceLook(i, r, pets));
        piece->setPosition(drops.point(w, h));
        // Nothing is stepped by hand here, unlike in dropEveryPet, so the pieces are seen falling
        // as the scene runs.
        layer->addChild(piece, 99);
    }
    addTitle(scene, "Pile");
    return scene;
}

SAMPLE("pile", createPileScene,
       "sixty pieces of radius 75-140 dropped into the playfield's funnel container");

} // namespace samples
