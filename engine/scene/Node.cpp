/*
 * Runs the scene tree: a node holds its children, places and draws them, and ties its actions,
 * callbacks and touch listeners to its own life. addChild() takes a reference and keeps children_
 * sorted by z and then arrival, the order visit() relies on. Running state flows down through
 * onEnter() and onExit(), which also bring the scheduler's paused set up to date. Code that may
 * run when there is no Director asks peekInstance() and does nothing on null.
 */
#include "engine/scene/Node.h"

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/input/TouchDispatcher.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {

namespace {
// Numbers are handed out in rising order across all nodes, so a later one means a later arrival
// whichever parent it is under.
uint64_t nextArrival() {
    static uint64_t counter = 0;
    return ++counter;
}
} // namespace

Node::Node() {
    Director::getInstance();
}

Node* Node::create() {
    return createAutoreleased<Node>();
}

bool Node::init() {
    return true;
}

Node::~Node() {
    for (Node* child : children_) {
        // A child that others still hold outlives this node, so its parent_ must be cleared before
        // the reference taken in addChild() is given back.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    // Scheduler, action manager and touch dispatcher know this node by its address, so their
    // entries must go before the memory does.
    if (Director* d = Director::peekInstance()) {
        d->getScheduler()->unscheduleAllForTarget(this);
        d->getActionManager()->removeAllActionsFromTarget(this);
        d->getTouchDispatcher()->removeListenersForNode(this);
    }
}

// ---------------------------------------------------------------- tree

void Node::addChild(Node* child) {
    addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        return;
    }
    if (child->parent_) {
        logf("node", "addChild: the node already has a parent; ignored");
        return;
    }
    // The walk starts at this node, which also refuses adding a node to itself. A cycle would make
    // the walks up parent_ and the recursion in visit() endless.
    for (const Node* n = this; n; n = n->parent_) {
        if (n == child) {
            logf("node", "addChild: a node cannot become a child of itself or its descendant");
            return;
        }
    }
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = nextArrival();
    // Insert after every child that draws before or together with it.
    auto pos = std::upper_bound(children_.begin(), children_.end(), localZOrder,
                                [](int z, const Node* n) { return z < n->localZOrder_; });
    // With z orders 0, 0, 5 a new child of z 0 goes in at index 2, after its equals and before the
    // 5. The search needs children_ sorted already.
    children_.insert(pos, child);
    // Under a parent that is not running yet, the child is entered later by the parent's own
    // onEnter().
    if (running_) {
        child->onEnter();
    }
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child) {
        child->tag_ = tag;
    }
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) {
        child->name_ = name;
    }
    addChild(child, localZOrder);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) {
        return;
    }
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) {
        return;
    }
    // Keep the child alive through onExit/cleanup even if a callback drops it.
    RefPtr<Node> keep(child);
    // The child leaves while parent_ is still set, so its onExit() and cleanup() can still reach
    // the parent.
    if (child->running_) {
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    // onExit/cleanup may have changed the list.
    it = std::find(children_.begin(), children_.end(), child);
    // If a callback has already removed the child, it is not found here, and its reference is not
    // released a second time.
    if (it != children_.end()) {
        children_.erase(it);
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    removeChild(getChildByTag(tag), cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    removeChild(getChildByName(name), cleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Works on a held copy because removing one child may run callbacks that remove or drop
    // others. removeChild() then ignores those whose parent_ is no longer this node.
    std::vector<Node*> children = children_;
    for (Node* c : children) {
        c->retain();
    }
    for (Node* c : children) {
        removeChild(c, cleanup);
    }
    for (Node* c : children) {
        c->release();
    }
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) {
        parent_->removeChild(this, cleanup);
    }
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_) {
        if (c->tag_ == tag) {
            return c;
        }
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : children_) {
        if (c->name_ == name) {
            return c;
        }
    }
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    localZOrder_ = z;
    // A fresh arrival number puts the node after its equals even when z stays the same: with A and
    // B both at 0, A->setLocalZOrder(0) gives B, A.
    orderOfArrival_ = nextArrival();
    if (parent_) {
        parent_->sortChildren();
    }
}

void Node::sortChildren() {
    // Gives the same order as the insertion in addChild(), where the newcomer has the highest
    // arrival number among its equals.
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        return a->localZOrder_ != b->localZOrder_ ? a->localZOrder_ < b->localZOrder_
                                                  : a->orderOfArrival_ < b->orderOfArrival_;
    });
}

// ---------------------------------------------------------------- lifecycle

namespace {

// Calls f on each of `children` as they are now, each held for the call (f may add,
// remove or drop children). The holds share one stack that grows to the deepest
// scene once: each call pushes its children above the ones its callers hold and
// releases them when done, one at a time, so that a node destroyed by its release
// may itself hold and release children.
template <typename F> void forEachChildHeld(const std::vector<Node*>& children, F f) {
    // Allocated once and never freed, so it can still be used by nodes destroyed during exit.
    static auto* held = new std::vector<RefPtr<Node>>();
    const std::size_t start = held->size();
    held->insert(held->end(), children.begin(), children.end());
    const std::size_t end = held->size();
    for (std::size_t i = start; i < end; ++i) {
        // Indexed afresh each time, because a nested call may grow the vector and move its
        // storage; a reference or iterator kept across f would dangle.
        f((*held)[i].get());
    }
    for (std::size_t i = start; i < end; ++i) {
        RefPtr<Node> done = std::move((*held)[i]); // released in order, as a list would
    }
    // Nested calls have shrunk the stack back to their own start, so this removes just the slots
    // of this call, by now empty.
    held->resize(start);
}

} // namespace

void Node::onEnter() {
    // Set before the children are entered, so a child added by a callback during the loop is
    // entered by addChild() itself.
    running_ = true;
    syncPausedState();
    if (body_) {
        body_->enteredScene(*this);
    }
    forEachChildHeld(children_, [this](Node* c) {
        // An earlier sibling's onEnter() may have moved this child elsewhere, or taken it out and
        // added it again, in which case it is running already and must not enter twice.
        if (c->parent_ == this && !c->running_) {
            c->onEnter();
        }
    });
}

// Reverses onEnter(): children leave first, then the body, and only then does this node stop
// running.
void Node::onExit() {
    forEachChildHeld(children_, [this](Node* c) {
        if (c->parent_ == this && c->running_) {
            c->onExit();
        }
    });
    if (body_) {
        body_->exitedScene(*this);
    }
    running_ = false;
    syncPausedState();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    if (Director* d = Director::peekInstance()) {
        d->getTouchDispatcher()->removeListenersForNode(this);
    }
    forEachChildHeld(children_, [](Node* c) { c->cleanup(); });
}

// ---------------------------------------------------------------- transform

void Node::setPosition(Vec2 position) {
    position_ = position;
    if (body_) {
        body_->nodeTransformChanged(*this);
    }
}

void Node::setAnchorPoint(Vec2 anchor) {
    anchor_ = anchor;
}

void Node::setContentSize(Size size) {
    contentSize_ = size;
}

void Node::setScale(float scale) {
    scaleX_ = scaleY_ = scale;
}

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
}

void Node::setScaleX(float sx) {
    scaleX_ = sx;
}

void Node::setScaleY(float sy) {
    scaleY_ = sy;
}

// Of the transform setters here, only position and rotation are reported to the body; anchor, size
// and scale changes are not.
void Node::setRotation(float degrees) {
    rotation_ = degrees;
    if (body_) {
        body_->nodeTransformChanged(*this);
    }
}

// Worked out on each call by climbing until a parent does not cascade; the flag that counts is the
// parent's, not this node's. Opacity 128 under a parent displayed at 128 gives 128 * 128 / 255 =
// 64, rounded down, while 255 leaves the other value unchanged.
uint8_t Node::getDisplayedOpacity() const {
    if (parent_ && parent_->cascadeOpacity_) {
        unsigned parentOpacity = parent_->getDisplayedOpacity();
        return static_cast<uint8_t>(opacity_ * parentOpacity / 255u);
    }
    return opacity_;
}

Color3B Node::getDisplayedColor() const {
    if (parent_ && parent_->cascadeColor_) {
        Color3B p = parent_->getDisplayedColor();
        return {static_cast<uint8_t>(color_.r * p.r / 255u),
                static_cast<uint8_t>(color_.g * p.g / 255u),
                static_cast<uint8_t>(color_.b * p.b / 255u)};
    }
    return color_;
}

// The box is in the parent's coordinates and covers this node's own content size, not its
// children.
Rect Node::getBoundingBox() const {
    return nodeToParentTransform().applyToRect(
        Rect{0.f, 0.f, contentSize_.width, contentSize_.height});
}

Affine Node::nodeToParentTransform() const {
    // Clockwise rotation with y up: x' = x cos + y sin, y' = -x sin + y cos.
    const float radians = rotation_ * std::numbers::pi_v<float> / 180.f;
    float c = 1.f, s = 0.f;
    if (rotation_ != 0.f) {
        c = std::cos(radians);
        s = std::sin(radians);
    }
    Affine t;
    // Scale is applied before rotation, along the node's own axes. At 90 degrees and scale 1, a is
    // 0 and b is -1, so the node's x axis points down.
    t.a = c * scaleX_;
    t.b = -s * scaleX_;
    t.c = s * scaleY_;
    t.d = c * scaleY_;
    const Vec2 anchor = getAnchorPointInPoints();
    // Chosen so that the anchor point lands exactly on position_. Unrotated at scale 2, with
    // anchor (50, 20) and position (100, 100), the offset is (0, 60), and 2 * 50 + 0 and 2 * 20 +
    // 60 both give 100.
    t.tx = position_.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = position_.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) {
        // The parent goes on the left because the right-hand transform applies first; visit()
        // multiplies in the same order.
        t = p->nodeToParentTransform() * t;
    }
    return t;
}

// ---------------------------------------------------------------- drawing

void Node::draw(Renderer&, const Affine&) {}

// An invisible node hides its whole subtree. Children with negative z lie under the node's own
// drawing: with z orders -1, 0 and 3 the sequence is -1, the node, 0, 3. Stopping at the first
// child that is not negative works only while children_ is sorted.
void Node::visit(Renderer& renderer, const Affine& parentToWorld) {
    if (!visible_) {
        return;
    }
    const Affine world = parentToWorld * nodeToParentTransform();
    std::size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) {
        children_[i]->visit(renderer, world);
    }
    draw(renderer, world);
    for (; i < children_.size(); ++i) {
        children_[i]->visit(renderer, world);
    }
}

// ---------------------------------------------------------------- actions

Action* Node::runAction(Action* action) {
    if (!action) {
        return nullptr;
    }
    Director::getInstance()->getActionManager()->addAction(action, this);
    return action;
}

void Node::stopAllActions() {
    if (Director* d = Director::peekInstance()) {
        d->getActionManager()->removeAllActionsFromTarget(this);
    }
}

void Node::stopAction(Action* action) {
    // An action that runs on another node is left alone.
    if (Director* d = Director::peekInstance(); d && action && action->getTarget() == this) {
        d->getActionManager()->removeAction(action);
    }
}

void Node::stopActionByTag(int tag) {
    if (Director* d = Director::peekInstance()) {
        d->getActionManager()->removeActionByTag(tag, this);
    }
}

Action* Node::getActionByTag(int tag) const {
    Director* d = Director::peekInstance();
    return d ? d->getActionManager()->getActionByTag(tag, this) : nullptr;
}

std::size_t Node::getNumberOfRunningActions() const {
    Director* d = Director::peekInstance();
    return d ? d->getActionManager()->getNumberOfRunningActionsInTarget(this) : 0;
}

// ---------------------------------------------------------------- scheduling

void Node::scheduleUpdate() {
    Scheduler* s = Director::getInstance()->getScheduler();
    s->scheduleUpdate(this, [this](float dt) {
        // update() may drop the last outside reference to this node; the hold keeps it alive until
        // the call returns.
        RefPtr<Node> keep(this);
        update(dt);
    });
    // A callback added while isPaused() is true has to start out paused in the scheduler too.
    syncPausedState();
}

void Node::unscheduleUpdate() {
    if (Director* d = Director::peekInstance()) {
        d->getScheduler()->unscheduleUpdate(this);
    }
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat,
                    float delay, const std::string& key) {
    if (!callback) {
        return;
    }
    Scheduler* s = Director::getInstance()->getScheduler();
    s->schedule(
        [this, fn = std::move(callback)](float dt) {
            RefPtr<Node> keep(this);
            fn(dt);
        },
        this, interval, repeat, delay, key);
    syncPausedState();
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, kRepeatForever, 0.f, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    // A repeat count of 0 means one call, made after the delay.
    schedule(std::move(callback), 0.f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    if (Director* d = Director::peekInstance()) {
        d->getScheduler()->unschedule(key, this);
    }
}

bool Node::isScheduled(const std::string& key) const {
    Director* d = Director::peekInstance();
    return d && d->getScheduler()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    if (Director* d = Director::peekInstance()) {
        d->getScheduler()->unscheduleAllForTarget(this);
    }
}

void Node::pause() {
    userPaused_ = true;
    syncPausedState();
}

void Node::resume() {
    userPaused_ = false;
    syncPausedState();
}

void Node::syncPausedState() {
    // Actions read isPaused() directly; the scheduler keeps its own set.
    if (Director* d = Director::peekInstance()) {
        if (isPaused()) {
            d->getScheduler()->pauseTarget(this);
        } else {
            d->getScheduler()->resumeTarget(this);
        }
    }
}

// A running node takes the old body out of the scene before the new one enters. Otherwise the body
// is only stored, and onEnter() brings it in later.
void Node::setBody(NodeBody* body) {
    if (body_ && running_) {
        body_->exitedScene(*this);
    }
    body_ = body;
    if (body_ && running_) {
        body_->enteredScene(*this);
    }
}

} // namespace eng
