// Pets rolling over the playfield, drawn by the software renderer with the vector
// code and with the plain code: the frames are the same, pixel for pixel, at every
// angle of the table (upright, a quarter turn, a hair off a quarter, any angle).

#include "OffscreenRender.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/render/Rasteriser.h"
#include "engine/sprite/Sprite.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace eng;

namespace {

class RollingPetsTest : public testsupport::EngineTest {
protected:
    void TearDown() override {
        raster::setVectorCode(true);
        testsupport::EngineTest::TearDown();
    }
};

const std::array<const char*, 6> kPets = {"PigAnim",      "PandaAnim",   "DogAnim",
                                          "SquirrelAnim", "PenguinAnim", "FrogAnim"};

TEST_F(RollingPetsTest, TheFrameIsTheSameInVectorAndPlainCodeAtEveryAngle) {
    if (!raster::vectorCode()) {
        GTEST_SKIP() << "no vector code on this processor";
    }
    Director* director = Director::getInstance();
    director->setContentScaleFactor(0.5f);
    for (const char* pet : kPets) {
        ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo(std::string(pet) +
                                                                            ".ExportJson"));
    }
    rendertest::Offscreen out(384, 512, 0.5f); // the playfield's design size, half scale
    Scene* scene = Scene::create();
    Sprite* background = Sprite::create("bg_menu.jpg");
    ASSERT_NE(background, nullptr);
    background->setPosition(384.f, 512.f);
    scene->addChild(background, -10);
    // Eighteen pets of three sizes, overlapping as they pile up.
    std::vector<Armature*> pets;
    for (int i = 0; i < 18; ++i) {
        Armature* pet = Armature::create(kPets[static_cast<std::size_t>(i) % kPets.size()]);
        ASSERT_NE(pet, nullptr);
        const float radius = 70.f + 30.f * static_cast<float>(i % 3);
        pet->setScale(2.f * radius / pet->getContentSize().height);
        pet->setPosition(140.f + 170.f * static_cast<float>(i % 4) + (i / 4 % 2 ? 60.f : 0.f),
                         200.f + 150.f * static_cast<float>(i / 4));
        pet->getAnimation()->play("normal");
        scene->addChild(pet, 1);
        pets.push_back(pet);
    }
    director->runWithScene(scene);
    testsupport::stepFrames(3);

    auto draw = [&](bool vector) {
        raster::setVectorCode(vector);
        out.renderer().beginFrame({0, 0, 0, 255}, director->designToPixelsTransform());
        scene->visit(out.renderer(), Affine::identity());
        out.renderer().endFrame();
        raster::setVectorCode(true);
        return out.renderer().lastFrame().pixels;
    };
    // On one thread the renderer also leaves out what later pets cover.
    for (int threads : {1, 4}) {
        out.renderer().setRasterThreads(threads);
        for (float turn : {0.f, 90.f, 90.5f, 180.f, 7.3f, 45.f, 133.7f, 271.2f}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, turned " + std::to_string(turn));
            for (std::size_t i = 0; i < pets.size(); ++i) {
                pets[i]->setRotation(turn + 29.f * static_cast<float>(i % 2 ? i : 0));
            }
            const std::vector<uint8_t> vector = draw(true);
            EXPECT_TRUE(vector == draw(false)) << "the vector code drew other pixels";
        }
    }
}

} // namespace
