/*
 * Checks that nodes in a running PhysicsScene and the bodies they carry stay in agreement in both
 * directions. The fixture starts a director on a fresh physics scene with the pile's gravity, and
 * each test adds nodes with bodies, steps frames and compares places. While bodies move, the
 * body's place is written to its node; when code moves a node, the body follows at once. Bodies
 * live in scene space and nodes in their parent's space, so expected values differ by the parent's
 * offset.
 */
#include "engine/physics/PhysicsScene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "support/EngineTest.h"
#include "tests/engine/physics/PileFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace eng;

class PhysicsSceneTest : public testsupport::EngineTest {
protected:
    // The base fixture is set up first, because the director is fetched after it. One frame has
    // already run when a test begins, so step counts are compared with a value read in the test,
    // not with zero.
    void SetUp() override {
        EngineTest::SetUp();
        director = Director::getInstance();
        scene = PhysicsScene::create();
        world = scene->getPhysicsWorld();
        world->setGravity(pile::kGravity);
        director->runWithScene(scene);
        frames(1);
    }
    void frames(int n) { testsupport::stepFrames(n); }
    // A node carrying a circle body, added to `parent` at `pos`.
    Node* ball(Node* parent, Vec2 pos, float radius = 40.f) {
        // The body is attached and the node placed before it joins the parent, so the body enters
        // the world at the node's final place.
        Node* n = Node::create();
        n->setBody(PhysicsBody::createCircle(radius, pile::kPetMaterial));
        n->setPosition(pos);
        parent->addChild(n);
        return n;
    }
    // The cast is unchecked: use it on nodes whose body came from a PhysicsBody factory.
    static PhysicsBody* bodyOf(Node* n) { return static_cast<PhysicsBody*>(n->getBody()); }
    // The funnel's floor (and its box when `boxed`) and `count` pieces of the pile's
    // sizes dropped over it, on `layer`.
    std::vector<Node*> dropPile(Layer* layer, int count, bool boxed) {
        Node* floor = Node::create();
        floor->setBody(pile::createFloor());
        layer->addChild(floor, 0);
        if (boxed) {
            Node* wall = Node::create();
            wall->setBody(pile::createBox());
            layer->addChild(wall, 1);
        }
        // One generator serves the whole pile. A piece's place comes from the order of the calls
        // and its size from its index, so equal counts build equal piles.
        pile::DropPoints drops;
        std::vector<Node*> pieces;
        for (int i = 0; i < count; ++i) {
            pieces.push_back(ball(layer, drops.point(), pile::radiusOf(i)));
        }
        return pieces;
    }

    Director* director = nullptr;
    PhysicsScene* scene = nullptr;
    PhysicsWorld* world = nullptr;
};

TEST_F(PhysicsSceneTest, TheDirectorStepsTheWorldOncePerFrame) {
    uint64_t before = world->getStepCount();
    frames(10);
    EXPECT_EQ(world->getStepCount(), before + 10);
    EXPECT_EQ(scene->getPhysicsStepper(), world);
    // A second init must not replace the world, or bodies already in it would be left behind.
    scene->initWithPhysics(); // again: same world
    EXPECT_EQ(scene->getPhysicsWorld(), world);
}

TEST_F(PhysicsSceneTest, NodeFollowsItsBody) {
    Node* n = ball(scene, {300.f, 1500.f});
    PhysicsBody* b = bodyOf(n);
    ASSERT_EQ(b->getWorld(), world);
    EXPECT_EQ(b->getNode(), n);
    // Checked before a frame has run: joining the scene alone places the body.
    EXPECT_EQ(b->getPosition(), Vec2(300.f, 1500.f));
    frames(30);
    EXPECT_LT(n->getPosition().y, 1400.f);
    EXPECT_EQ(n->getPosition(), b->getPosition());

    // Counter-clockwise simulation turns show as clockwise node degrees.
    b->setGravityEnable(false);
    // Clears the speed gained in 30 frames of falling; with gravity off too, the turn is the one
    // motion left. At 90 degrees a second, 60 frames make 90 degrees.
    b->setVelocity({0.f, 0.f});
    b->setAngularVelocity(90.f);
    frames(60);
    EXPECT_NEAR(n->getRotation(), 90.f, 0.5f);
    EXPECT_NEAR(b->getRotation(), n->getRotation(), 1e-3f);
}

TEST_F(PhysicsSceneTest, NodeMovedByCodeMovesItsBody) {
    Node* n = ball(scene, {300.f, 1500.f});
    PhysicsBody* b = bodyOf(n);
    n->setPosition({700.f, 900.f});
    n->setRotation(30.f);
    EXPECT_EQ(b->getPosition(), Vec2(700.f, 900.f));
    EXPECT_NEAR(b->getRotation(), 30.f, 1e-4f);
    // No frame lies between the move and the query, so the shape must be found at its new place
    // without a step.
    ASSERT_EQ(world->queryPoint({700.f, 900.f}).size(), 1u);
    EXPECT_EQ(world->getShapeAt({700.f, 900.f})->getBody()->getNode(), n);
}

TEST_F(PhysicsSceneTest, BodiesUseSceneSpaceUnderAnOffsetParent) {
    Layer* layer = Layer::create();
    layer->setPosition({100.f, 50.f});
    scene->addChild(layer);
    Node* n = ball(layer, {200.f, 1000.f});
    PhysicsBody* b = bodyOf(n);
    // Parent offset plus local place: 100 + 200 = 300 and 50 + 1000 = 1050. After the frames the
    // offset is subtracted again to get the node's place.
    EXPECT_EQ(b->getPosition(), Vec2(300.f, 1050.f));
    frames(10);
    Vec2 p = b->getPosition();
    EXPECT_NEAR(n->getPosition().x, p.x - 100.f, 1e-3f);
    EXPECT_NEAR(n->getPosition().y, p.y - 50.f, 1e-3f);
}

TEST_F(PhysicsSceneTest, NodeLeavingTheSceneTakesItsBodyOut) {
    Node* n = ball(scene, {300.f, 1500.f});
    // Holds the node through the removal and the five frames, so it can be added again. The raw
    // pointer b relies on the node keeping its body.
    RefPtr<Node> keep = n;
    PhysicsBody* b = bodyOf(n);
    ASSERT_EQ(world->getAllBodies().size(), 1u);
    n->removeFromParent();
    EXPECT_TRUE(world->getAllBodies().empty());
    EXPECT_EQ(b->getWorld(), nullptr);
    EXPECT_EQ(b->getNode(), nullptr);
    EXPECT_TRUE(world->queryPoint({300.f, 1500.f}).empty());
    frames(5); // the removed node no longer moves
    EXPECT_EQ(n->getPosition(), Vec2(300.f, 1500.f));

    // Back in, where the node is now.
    n->setPosition({500.f, 500.f});
    scene->addChild(n);
    ASSERT_EQ(world->getAllBodies().size(), 1u);
    EXPECT_EQ(b->getPosition(), Vec2(500.f, 500.f));
    EXPECT_EQ(b->getNode(), n);
}

TEST_F(PhysicsSceneTest, ABodySetOnARunningNodeJoinsAtOnce) {
    Node* n = Node::create();
    n->setPosition({400.f, 400.f});
    scene->addChild(n);
    n->setBody(PhysicsBody::createCircle(30.f));
    ASSERT_EQ(world->getAllBodies().size(), 1u);
    // Kept for comparing addresses only; after the swap the old body may be gone, so it must not
    // be dereferenced.
    auto* first = bodyOf(n);
    // Replacing the body swaps it in the world.
    n->setBody(PhysicsBody::createCircle(50.f));
    ASSERT_EQ(world->getAllBodies().size(), 1u);
    EXPECT_EQ(world->getAllBodies()[0], n->getBody());
    EXPECT_NE(world->getAllBodies()[0], first);
}

TEST_F(PhysicsSceneTest, NodesInAPlainSceneHaveNoWorld) {
    Scene* plain = Scene::create();
    director->replaceScene(plain);
    frames(1);
    Node* n = ball(plain, {10.f, 10.f});
    EXPECT_EQ(bodyOf(n)->getWorld(), nullptr);
}

TEST_F(PhysicsSceneTest, ReplacingTheSceneReleasesEverything) {
    for (int i = 0; i < 10; ++i) {
        ball(scene, {100.f + 100.f * i, 1500.f});
    }
    frames(20);
    // From here on scene and world may point at freed objects, so the test asks the director
    // instead.
    director->replaceScene(Scene::create());
    frames(3);
    // ASan checks that nothing dangles; the director runs the new scene.
    EXPECT_EQ(director->getRunningScene()->getPhysicsStepper(), nullptr);
}

// The pile, as the game builds it: pieces are nodes in a layer of a physics scene.
TEST_F(PhysicsSceneTest, APileOfNodesSettlesAndTheirNodesRestWithTheirBodies) {
    Layer* layer = Layer::create();
    scene->addChild(layer);
    const std::vector<Node*> pieces = dropPile(layer, 60, true);
    frames(600);
    // 60 pieces plus the floor and the box.
    ASSERT_EQ(world->getAllBodies().size(), 62u);
    for (Node* p : pieces) {
        EXPECT_LT(p->getPosition().distance(bodyOf(p)->getPosition()), 0.01f);
        EXPECT_LT(bodyOf(p)->getVelocity().length(), 5.f);
        EXPECT_GT(p->getPosition().y, pile::kFloorY);
    }
}

TEST_F(PhysicsSceneTest, RestingBodiesKeepTheirNodesInPlaceWhenTheirParentMoves) {
    // A settled pile is skipped while it sleeps; a parent that moves still has its
    // resting children put back where their bodies lie in the scene, and a woken
    // body moves its node again.
    Layer* layer = Layer::create();
    scene->addChild(layer);
    const std::vector<Node*> pieces = dropPile(layer, 12, false);
    frames(900);
    Node* resting = nullptr;
    for (Node* p : pieces) {
        if (bodyOf(p)->isResting()) {
            resting = p;
            break;
        }
    }
    // Must be an ASSERT, since the lines below dereference the pointer.
    ASSERT_NE(resting, nullptr) << "the pile has fallen asleep";
    const Vec2 inScene = bodyOf(resting)->getPosition();
    layer->setPosition({40.f, -25.f});
    frames(1);
    EXPECT_TRUE(bodyOf(resting)->isResting());
    // The body stays put while its parent moves by (40, -25), so the local place shifts the other
    // way: x loses 40 and y gains 25.
    EXPECT_NEAR(resting->getPosition().x, inScene.x - 40.f, 1e-3f);
    EXPECT_NEAR(resting->getPosition().y, inScene.y + 25.f, 1e-3f);
    bodyOf(resting)->setVelocity({0.f, 300.f}); // woken: it flies up
    frames(5);
    EXPECT_GT(resting->getPosition().y, inScene.y + 25.f + 1.f);
    EXPECT_NEAR(resting->getPosition().y, bodyOf(resting)->getPosition().y + 25.f, 1e-3f);
}

} // namespace
