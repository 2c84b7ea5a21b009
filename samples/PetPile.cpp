/*
 * Builds a funnel-shaped physics container and fills it with resting pets for the sample scenes.
 * The container step sets the world's gravity and returns a layer, which the pet step then takes.
 * The pet step registers the armatures and starts a crowded level at once, but creates the pets in
 * a callback that steps the physics world by hand. The layer must therefore hang below a
 * PhysicsScene by the time that callback runs. LevelManager is shared and is left on the crowded
 * level, so a scene that wants another level has to start it afterwards.
 */
#include "PetPile.h"

#include "data/LevelManager.h"
#include "gameplay/Pet.h"

#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/core/Director.h"
#include "engine/draw/DrawNode.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "tests/engine/physics/PileFixture.h"

#include <string>
#include <vector>

namespace samples {

namespace {

constexpr const char* kExports[] = {"PigAnim",     "PandaAnim", "DogAnim",  "SquirrelAnim",
                                    "PenguinAnim", "FrogAnim",  "BombAnim", "ColorAnim"};

struct Look {
    ePetType type;
    ePetColor color;
};

// Six animals as normal and as big pets, then the bomb and the colour changer.
std::vector<Look> everyLook() {
    std::vector<Look> looks;
    // The type loop is the outer one, so with six animals the normal pets take indices 0 to 5, the
    // big ones 6 to 11, the bomb 12 and the colour changer 13. The cast relies on the colour
    // values running from 0 without gaps.
    for (ePetType type : {TYPE_NORMAL, TYPE_BIG}) {
        for (int c = 0; c < kPetColorCount; ++c) {
            looks.push_back({type, static_cast<ePetColor>(c)});
        }
    }
    looks.push_back({TYPE_BOMB, COLOR_PIG});
    looks.push_back({TYPE_COLOR, COLOR_PIG});
    return looks;
}

// Exports that are already registered are skipped, so several samples can call this in one run. It
// stops at the first failure, and those registered before it stay registered.
bool registerExports() {
    auto* armatures = eng::ArmatureDataManager::getInstance();
    for (const char* name : kExports) {
        if (!armatures->getArmatureData(name) &&
            !armatures->addArmatureFileInfo(std::string(name) + ".ExportJson")) {
            return false;
        }
    }
    return true;
}

// A level that drops sixty pets, so the pets are drawn at their crowded size and all
// of them fit on the screen.
void playCrowdedLevel() {
    eng::ValueMap level;
    level["totalstep"] = 20;
    level["timetype"] = 1;
    level["totalpetcolor"] = kPetColorCount;
    level["totalpet"] = 60;
    level["neededscore"] = 1000;
    eng::ValueMap table;
    table["size"] = 1;
    // Map keys count from 1 while playLevel counts from 0, so "map1" is the level started below
    // with index 0.
    table["map1"] = level;
    LevelManager* levels = LevelManager::getInstance();
    levels->loadMapsFrom(table);
    levels->playLevel(0);
}

constexpr int kPerRow = 6;
// Every row is created at the same height, so these steps give one row time to fall away before
// the next appears.
constexpr int kStepsBetweenRows = 30;
constexpr int kSettleSteps = 600;

} // namespace

eng::Layer* addFunnel(eng::PhysicsScene* scene) {
    scene->getPhysicsWorld()->setGravity(pile::kGravity);
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const float w = visible.width, h = visible.height;

    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer);
    layer->addChild(eng::LayerColor::create({34, 40, 58, 255}), -100);

    eng::DrawNode* floor = eng::DrawNode::create();
    floor->setBody(pile::createFloor(w));
    const std::vector<eng::Vec2> points = pile::floorPoints(w);
    // Written as i + 1 < size because size() - 1 would wrap round to a huge value for an empty
    // list.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        // Each floor segment is filled down to y = 0 as a four-sided piece, with its top edge
        // drawn over it.
        floor->drawPolygon({points[i], points[i + 1], {points[i + 1].x, 0.f}, {points[i].x, 0.f}},
                           {0.45f, 0.32f, 0.22f, 1.f});
        floor->drawSegment(points[i], points[i + 1], 8.f, {0.9f, 0.8f, 0.5f, 1.f});
    }
    layer->addChild(floor, 0);

    eng::DrawNode* box = eng::DrawNode::create();
    box->setBody(pile::createBox(w, h));
    const eng::Color4F wall{0.8f, 0.85f, 0.95f, 1.f};
    // The walls are drawn up to one and a half screen heights, past the visible top, because the
    // pets start 150 above it.
    box->drawSegment({0.f, 1.5f * h}, {0.f, pile::kFloorY}, 8.f, wall);
    box->drawSegment({w, pile::kFloorY}, {w, 1.5f * h}, 8.f, wall);
    layer->addChild(box, 1);
    return layer;
}

bool dropEveryPet(eng::Layer* layer) {
    // Checked before the level is started, so a failure leaves LevelManager as it was.
    if (!registerExports()) {
        eng::logf("samples", "pet armature exports missing; no pets dropped");
        return false;
    }
    playCrowdedLevel();
    // The bodies join the world when the layer is in the running scene: drop and
    // settle on the first frame.
    layer->scheduleOnce(
        [layer](float) {
            // The scene is looked up when the callback runs, by climbing to the topmost parent. If
            // that is not a PhysicsScene, nothing is dropped, although the function has already
            // returned true.
            eng::Node* root = layer;
            while (root->getParent()) {
                root = root->getParent();
            }
            auto* scene = dynamic_cast<eng::PhysicsScene*>(root);
            if (!scene) {
                return;
            }
            eng::PhysicsWorld* world = scene->getPhysicsWorld();
            const float w = eng::Director::getInstance()->getVisibleSize().width;
            const float h = eng::Director::getInstance()->getVisibleSize().height;
            const std::vector<Look> looks = everyLook();
            const int count = static_cast<int>(looks.size()) * 3;
            std::vector<std::pair<Pet*, ePetState>> pets;
            for (int n = 0; n < count; ++n) {
                // A fixed shuffle, so looks and states mix in the pile.
                const int i = (n * 17) % count;
                const Look& look = looks[static_cast<size_t>(i) % looks.size()];
                // Dividing by the 14 looks gives 0, 1 or 2, so the three states must have those
                // values.
                const auto state = static_cast<ePetState>(i / static_cast<int>(looks.size()));
                const int column = n % kPerRow;
                // Six columns span 170 to w - 170, and rows shift by 20 to the left and right in
                // turn, so pets do not stack in straight columns. For w = 1080 the columns are 148
                // apart; the first pet starts at x = 150 and the one above it at 190.
                const float x = 170.f + (w - 340.f) * static_cast<float>(column) / (kPerRow - 1) +
                                static_cast<float>((n / kPerRow) % 2) * 40.f - 20.f;
                Pet* pet = Pet::create({x, h + 150.f}, look.type);
                pet->setPetColor(look.color);
                layer->addChild(pet, 99);
                pets.emplace_back(pet, state);
                // The 42 pets make seven full rows, so the last row gets its steps too. With the
                // settling below, that is 7 * 30 + 600 = 810 steps inside one callback.
                if (column == kPerRow - 1) {
                    for (int s = 0; s < kStepsBetweenRows; ++s) {
                        world->stepOnce();
                    }
                }
            }
            for (int s = 0; s < kSettleSteps; ++s) {
                world->stepOnce();
            }
            // States are set only after the pile has settled, so the whole drop runs with the
            // state the pets were created in.
            for (auto& [pet, state] : pets) {
                pet->setPetState(state);
            }
        },
        0.f, "drop_pets");
    return true;
}

} // namespace samples
