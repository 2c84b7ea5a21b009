// Around the boosters: the shuffle's kicks, pausing the playfield, and skipping a
// lost level from the out-of-moves popup.

#include "game/gameplay/PlayfieldFixture.h"

#include "flow/GameManager.h"
#include "flow/SceneTable.h"

#include "engine/services/NotificationCenter.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using eng::Vec2;

// Adds nothing to the fixture; these tests use its level, layer, step and touch helpers as they
// are. Frames run at 60 to the second, so 8 * 60 is eight seconds of play.
class LevelFlowTest : public gametest::PlayfieldFixture {};

TEST_F(LevelFlowTest, AShuffleKicksAboutHalfThePetsUpAndChangesNoCount) {
    playStarted({.totalpetcolor = 3, .totalpet = 40});
    step(8 * 60); // dropped and settled
    ASSERT_EQ(layer->getPets().size(), 40u);
    std::map<int, ePetColor> colors;
    // Keyed by id, so the later comparison does not depend on list order. A pet swapped for a new
    // one would have an unknown id, and at() would throw and fail the test.
    for (const auto& p : layer->getPets()) {
        colors[p->getId()] = p->getPetColor();
    }
    const strCurrentData before = current();

    layer->onReOrder();
    step();
    int kicked = 0;
    for (const auto& p : layer->getPets()) {
        // Read one frame after the shuffle, while a kick still shows as a high upward speed that
        // settled pets do not have. Half of 40 is 20, and the bounds below allow eight either way
        // because the split is not exact.
        if (p->getBody()->getVelocity().y > 2000.f) {
            ++kicked;
        }
    }
    EXPECT_GE(kicked, 12);
    EXPECT_LE(kicked, 28);

    step(4 * 60); // they fall back among the others
    ASSERT_EQ(layer->getPets().size(), 40u);
    for (const auto& p : layer->getPets()) {
        EXPECT_EQ(colors.at(p->getId()), p->getPetColor());
    }
    EXPECT_EQ(current().step, before.step);
    EXPECT_EQ(current().score, before.score);
    EXPECT_EQ(layer->getChainTip(), nullptr);
}

TEST_F(LevelFlowTest, PausedThePetsStillSettleButNoTickRunsAndNoTouchIsTaken) {
    playStarted({});
    Pet* falling = layer->createPet(TYPE_NORMAL, {768, 1600});
    Pet* a = placePet(TYPE_NORMAL, {300, 1000}, 1);
    layer->onPause();
    EXPECT_TRUE(layer->getIsPaused());
    // Both values are taken after the pause, so a change during the 30 frames can only come from
    // what still runs while paused.
    const float timer = layer->getTutTimer();
    const float y = falling->getPositionY();
    step(30);
    EXPECT_LT(falling->getPositionY(), y) << "the physics world is not paused";
    EXPECT_EQ(layer->getTutTimer(), timer) << "the tick is";
    touchDown(a->getPosition());
    EXPECT_FALSE(claimed);
    EXPECT_EQ(layer->getChainTip(), nullptr);
    // Sent although the touch was refused, so that the touch after the resume begins a gesture of
    // its own.
    touchUp(a->getPosition());

    layer->onResume();
    EXPECT_FALSE(layer->getIsPaused());
    step();
    EXPECT_LT(layer->getTutTimer(), timer);
    touchDown(a->getPosition());
    EXPECT_EQ(layer->getChainTip(), a);
    touchUp(a->getPosition());
}

TEST_F(LevelFlowTest, SkippingLevelFiveRecordsItWithoutStarsAndPreparesTheNext) {
    // A table of ten levels, level 5 (index 4) in play; the level map stands in as an
    // empty scene.
    scenetable::setFactory(1, [] { return eng::Scene::create(); });
    levels()->loadMapsFrom(gametest::levelTable(10, gametest::PlayLevel{}.setup()));
    levels()->playLevel(4);
    gameScene = GameplayScene::create();
    ASSERT_NE(gameScene, nullptr);
    layer = gameScene->getLayer();
    director->replaceScene(gameScene);
    step(kStartFrames);
    // A score above zero makes the recorded high score distinguishable from an untouched entry.
    levels()->countUpScore(60);
    levels()->setTempLevel(4);
    layer->getHud()->onSaveMeAnswer(SaveMeAnswer::Skip); // the rescue's skip, paid

    const strSaveData& saved = levels()->getSaveData();
    EXPECT_EQ(saved.star[4], 0);
    EXPECT_EQ(saved.highScore[4], 60);
    EXPECT_EQ(levels()->getCurrMapId(), 5) << "level 6 is started";
    EXPECT_EQ(levels()->getTempLevel(), 5);
    EXPECT_TRUE(levels()->getIsShowPopItem()) << "the map opens the booster popup for it";
    EXPECT_TRUE(levels()->isLevelAdvanced);
    EXPECT_EQ(GameManager::getInstance()->getCurrentSceneId(), 1);
    // The scene id changes at once, but the running scene is looked at only after a frame has
    // passed.
    step();
    EXPECT_EQ(dynamic_cast<GameplayScene*>(director->getRunningScene()), nullptr);

    // It was saved: the progress read back from the file is the same.
    const strSaveData inMemory = saved;
    // The copy was made before this call, so the comparison keeps the old values even if loading
    // rewrites the data that `saved` refers to.
    levels()->loadDataUser();
    EXPECT_EQ(levels()->getSaveData(), inMemory);
    EXPECT_GE(levels()->getSaveData().playableId, 5);
}

} // namespace
