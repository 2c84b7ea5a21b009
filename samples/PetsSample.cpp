// The "pets" sample: every pet look (six animals, normal and big, the bomb and the
// colour changer) in each state (normal, preselected, selected), at the size of a
// crowded level, resting in the playfield's funnel container.

#include "PetPile.h"
#include "Sample.h"

#include "engine/core/Director.h"
#include "engine/label/Label.h"
#include "engine/physics/PhysicsScene.h"

namespace samples {

namespace {

eng::Scene* makePetsScene() {
    eng::PhysicsScene* scene = eng::PhysicsScene::create();
    eng::Layer* layer = addFunnel(scene);
    dropEveryPet(layer);
    addTitle(scene, "Pets");
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    eng::Label* legend =
        makeLabel("font_white.fnt", "normal - preselected (glow) - selected (lifted)",
                  {visible.width / 2, visible.height - 200});
    legend->setScale(0.8f);
    scene->addChild(legend, 10);
    return scene;
}

} // namespace

SAMPLE("pets", makePetsScene,
       "every pet colour and type in each state, resting in the funnel container");

} // namespace samples
