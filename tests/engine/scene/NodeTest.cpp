/*
 * Builds small node trees and checks child order, parent links, enter and exit calls, cascading
 * opacity and colour, coordinate conversion, body callbacks and drawing. Order, cascade and
 * conversion tests work on bare trees, while enter, exit, body and draw tests need a scene handed
 * to the Director. Probe and BodyProbe are the observers: one writes its callbacks to a log owned
 * by the test, the other counts them. The fixture resets the engine's shared state around every
 * test.
 */
#include "engine/scene/Node.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Lifecycle.h"
#include "engine/core/Director.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace eng;

class NodeTest : public ::testing::Test {
protected:
    // Reset before as well as after, so the first test also starts from reset state and none
    // relies on what ran earlier in the process.
    void SetUp() override { lifecycle::resetAll(); }
    void TearDown() override { lifecycle::resetAll(); }
};

// Records its life cycle in a vector it does not own. The destructor writes there too, so the
// vector must outlive the node.
struct Probe : Node {
    static Probe* create(std::vector<std::string>* log, std::string name) {
        Probe* p = createAutoreleased<Probe>();
        // Set only after construction; onEnter and onExit use the pointer unchecked, so probes
        // have to come from create().
        p->log = log;
        p->setName(name);
        return p;
    }
    ~Probe() override {
        // Covers a probe destroyed before create() has given it a log.
        if (log) {
            log->push_back("destroyed " + getName());
        }
    }
    void onEnter() override {
        log->push_back("enter " + getName());
        Node::onEnter(); // parents enter before their children
    }
    void onExit() override {
        Node::onExit(); // children leave before their parents
        log->push_back("exit " + getName());
    }
    std::vector<std::string>* log = nullptr;
};

// Direct children only, in the order the node stores them.
std::vector<std::string> names(const Node* n) {
    std::vector<std::string> out;
    for (const Node* c : n->getChildren()) {
        out.push_back(c->getName());
    }
    return out;
}

TEST_F(NodeTest, ChildrenAreInZOrderThenInsertionOrder) {
    Node* root = Node::create();
    // Z values 5, -1, 5, 0 sort to b(-1), d(0), a(5), c(5); the tie at 5 keeps a before c.
    root->addChild(Node::create(), 5, "a");
    root->addChild(Node::create(), -1, "b");
    root->addChild(Node::create(), 5, "c");
    root->addChild(Node::create(), 0, "d");
    EXPECT_EQ(names(root), (std::vector<std::string>{"b", "d", "a", "c"}));
    // The z is already 5, so returning early on an unchanged value would break this.
    root->getChildByName("a")->setLocalZOrder(5); // reordering moves it behind its equals
    EXPECT_EQ(names(root), (std::vector<std::string>{"b", "d", "c", "a"}));
    root->getChildByName("b")->setLocalZOrder(10);
    EXPECT_EQ(names(root), (std::vector<std::string>{"d", "c", "a", "b"}));
}

TEST_F(NodeTest, TagAndNameLookupsAndRemoval) {
    Node* root = Node::create();
    Node* child = Node::create();
    // An integer third argument is a tag; the string in the test above is a name.
    root->addChild(child, 0, 7);
    EXPECT_EQ(root->getChildByTag(7), child);
    EXPECT_EQ(root->getChildByTag(8), nullptr);
    EXPECT_EQ(child->getParent(), root);
    EXPECT_EQ(Node::create()->getTag(), -1);
    root->removeChildByTag(7);
    EXPECT_EQ(root->getChildrenCount(), 0u);
    EXPECT_EQ(child->getParent(), nullptr);
}

TEST_F(NodeTest, CyclesAndSecondParentsAreRefused) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* other = Node::create();
    a->addChild(b);
    b->addChild(a); // would make a loop
    a->addChild(a);
    other->addChild(b); // already has a parent
    // A refused addChild changes neither side: b stays with a, and a still counts one child.
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(b->getParent(), a);
    EXPECT_EQ(a->getChildrenCount(), 1u);
    EXPECT_EQ(other->getChildrenCount(), 0u);
}

TEST_F(NodeTest, EnterAndExitFollowTheRunningScene) {
    std::vector<std::string> log;
    Scene* scene = Scene::create();
    Probe* a = Probe::create(&log, "a");
    Probe* b = Probe::create(&log, "b");
    a->addChild(b);
    scene->addChild(a);
    // Joining a scene that is not running triggers no enter call.
    EXPECT_TRUE(log.empty());
    Director::getInstance()->runWithScene(scene);
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter b"}));
    EXPECT_TRUE(b->isRunning());
    log.clear();
    a->removeFromParent();
    // The exit lines come from the removal; the drain lets go of the nodes, so that the destroyed
    // lines are in the log before it is compared.
    AutoreleasePool::current().drain();
    EXPECT_EQ(log, (std::vector<std::string>{"exit b", "exit a", "destroyed a", "destroyed b"}));
}

// One row of the cascade table; the expected fields are the child's displayed values.
struct CascadeCase {
    bool cascade;
    uint8_t parentOpacity, childOpacity, expectedOpacity;
    Color3B parentColor, childColor, expectedColor;
};

class CascadeTest : public NodeTest, public ::testing::WithParamInterface<CascadeCase> {};

TEST_P(CascadeTest, DisplayedValuesMultiplyOnlyWhenTheParentCascades) {
    const CascadeCase& c = GetParam();
    Node* grand = Node::create();
    Node* parent = Node::create();
    Node* child = Node::create();
    grand->addChild(parent);
    parent->addChild(child);
    grand->setCascadeOpacityEnabled(true);
    // Full opacity on a cascading grandparent is a factor of 255/255, so it leaves the table's
    // numbers alone.
    grand->setOpacity(255);
    parent->setCascadeOpacityEnabled(c.cascade);
    parent->setCascadeColorEnabled(c.cascade);
    parent->setOpacity(c.parentOpacity);
    parent->setColor(c.parentColor);
    child->setOpacity(c.childOpacity);
    child->setColor(c.childColor);
    EXPECT_EQ(child->getDisplayedOpacity(), c.expectedOpacity);
    EXPECT_EQ(child->getDisplayedColor(), c.expectedColor);
    EXPECT_EQ(child->getOpacity(), c.childOpacity); // own value untouched
}

INSTANTIATE_TEST_SUITE_P(
    Table, CascadeTest,
    ::testing::Values(
        CascadeCase{true, 128, 255, 128, {255, 0, 255}, {255, 255, 255}, {255, 0, 255}},
        CascadeCase{true, 128, 128, 64, {128, 128, 128}, {255, 0, 128}, {128, 0, 64}},
        CascadeCase{true, 0, 200, 0, {0, 0, 0}, {10, 20, 30}, {0, 0, 0}},
        CascadeCase{false, 128, 200, 200, {0, 0, 0}, {10, 20, 30}, {10, 20, 30}}));

TEST_F(NodeTest, CascadeReachesGrandchildrenThroughCascadingParents) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    a->addChild(b);
    b->addChild(c);
    a->setCascadeOpacityEnabled(true);
    b->setCascadeOpacityEnabled(true);
    // b is displayed at 128 * 128 / 255 = 64, and c takes over that 64, not b's own 128.
    a->setOpacity(128);
    b->setOpacity(128);
    EXPECT_EQ(c->getDisplayedOpacity(), 64);
}

// Rotation goes through floating-point sines and cosines, so exact equality would be too strict.
void expectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}

TEST_F(NodeTest, ConversionRoundTripWithRotationScaleAndAnchor) {
    Node* outer = Node::create();
    outer->setPosition(100, 50);
    outer->setRotation(30);
    // Uneven scale above a rotated child shears it, so the way back must invert the whole combined
    // transform.
    outer->setScale(2.f, 0.5f);
    Node* inner = Node::create();
    inner->setContentSize({40, 20});
    // Half of 40 by 20 is local point (20, 10), used in the last check.
    inner->setAnchorPoint({0.5f, 0.5f});
    inner->setPosition(10, 20);
    inner->setRotation(-75);
    inner->setScale(1.5f);
    outer->addChild(inner);
    for (Vec2 p : {Vec2{0, 0}, Vec2{40, 20}, Vec2{-13.5f, 7.25f}}) {
        expectNear(inner->convertToNodeSpace(inner->convertToWorldSpace(p)), p);
    }
    // The anchor point sits at the node's position in its parent.
    expectNear(inner->convertToWorldSpace({20, 10}), outer->convertToWorldSpace({10, 20}));
}

TEST_F(NodeTest, RotationIsClockwiseInDegrees) {
    Node* n = Node::create();
    n->setRotation(90);
    // Clockwise with y up: the local x axis points down.
    expectNear(n->convertToWorldSpace({1, 0}), {0, -1});
    // The second axis rules out a mirror image, which could also send x downwards.
    expectNear(n->convertToWorldSpace({0, 1}), {1, 0});
}

TEST_F(NodeTest, BoundingBoxIsInParentSpace) {
    Node* n = Node::create();
    n->setContentSize({100, 50});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(200, 300);
    n->setScale(2.f);
    // Size is 100 * 2 by 50 * 2; the origin is 200 - 0.5 * 200 = 100 and 300 - 0.5 * 100 = 250.
    Rect r = n->getBoundingBox();
    EXPECT_NEAR(r.origin.x, 100, 1e-3);
    EXPECT_NEAR(r.origin.y, 250, 1e-3);
    EXPECT_NEAR(r.size.width, 200, 1e-3);
    EXPECT_NEAR(r.size.height, 100, 1e-3);
}

struct BodyProbe : NodeBody {
    int entered = 0, exited = 0, moved = 0;
    bool init() { return true; }
    void enteredScene(Node&) override { ++entered; }
    void exitedScene(Node&) override { ++exited; }
    void nodeTransformChanged(Node&) override { ++moved; }
};

TEST_F(NodeTest, BodyHearsSceneAndTransformChanges) {
    // The test's own reference keeps the counters readable after the node is removed.
    RefPtr<BodyProbe> body = createAutoreleased<BodyProbe>();
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Node* n = Node::create();
    // Attached before the node joins the running scene, so the body hears the entry.
    n->setBody(body.get());
    scene->addChild(n);
    n->setPosition(1, 2);
    n->setRotation(10);
    n->removeFromParent();
    EXPECT_EQ(body->entered, 1);
    // Just the two setters count as moves; joining and leaving the scene add none.
    EXPECT_EQ(body->moved, 2);
    EXPECT_EQ(body->exited, 1);
}

TEST_F(NodeTest, VisitDrawsVisibleLayersInOrder) {
    Director* d = Director::getInstance();
    NullRenderer renderer;
    d->setRenderer(&renderer);
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    scene->addChild(LayerColor::create({255, 0, 0, 255}));
    LayerColor* hidden = LayerColor::create({0, 0, 255, 255}, 10, 10);
    scene->addChild(hidden);
    hidden->setVisible(false);
    d->mainLoop(1.0 / 60);
    // The visible layer is one quad, two triangles; the hidden one adds nothing.
    EXPECT_EQ(renderer.drawCalls(), 1);
    EXPECT_EQ(renderer.triangles(), 2);
    // The renderer is a local, so the Director must let go of it before it is destroyed.
    d->setRenderer(nullptr);
}

} // namespace
