#pragma once
// The scene-graph node: a tree of reference-counted nodes with a transform,
// visibility, opacity and colour, actions, scheduled callbacks and touch listeners.
//
// Children are kept in drawing order: ascending local z-order, then the order in
// which they were added (or last reordered). A parent retains its children.
//
// Transform: a node's local space runs from (0,0) to its content size. The anchor
// point (a fraction of the content size) is the point that sits at `position` in
// the parent and about which the node scales and turns. Rotation is in degrees,
// clockwise positive (y points up).
//
// Pausing: a node's actions, scheduled callbacks and touch listeners run only while
// the node is in the running scene and has not been paused with pause().

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/NodeBody.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Action;
class Renderer;

// Repeat count for Node::schedule meaning "until unscheduled".
inline constexpr unsigned kRepeatForever = UINT_MAX;

class Node : public Ref {
public:
    static Node* create();
    virtual bool init();
    ~Node() override;

    // ---- tree ----
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    // Detaches `child`; with cleanup its actions, callbacks and listeners are stopped.
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);

    // First child with that tag / name, or nullptr.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    const std::vector<Node*>& getChildren() const { return children_; }
    // Room for `count` children, so that adding them asks the heap once.
    void reserveChildren(std::size_t count) { children_.reserve(count); }
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // True while the node is part of the running scene.
    bool isRunning() const { return running_; }

    // ---- lifecycle ----
    // Called when the node (and recursively its children) joins the running scene.
    virtual void onEnter();
    // Called when the node (and recursively its children) leaves the running scene.
    virtual void onExit();
    // Stops actions, scheduled callbacks and touch listeners, recursively.
    virtual void cleanup();

    // ---- transform ----
    void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    void setPositionX(float x) { setPosition(Vec2{x, position_.y}); }
    void setPositionY(float y) { setPosition(Vec2{position_.x, y}); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    virtual void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPoint() const { return anchor_; }
    // Anchor point in local units (anchor × content size).
    Vec2 getAnchorPointInPoints() const {
        return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    }
    virtual void setContentSize(Size size);
    Size getContentSize() const { return contentSize_; }

    void setScale(float scale);
    void setScale(float sx, float sy);
    void setScaleX(float sx);
    void setScaleY(float sy);
    // The x scale (use getScaleX/Y when they differ).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise positive.
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }

    // ---- opacity and colour ----
    // The node's own opacity/colour. What it is drawn with (displayed) is its own
    // value multiplied by its parent's displayed value when the parent cascades.
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(Color3B color) { color_ = color; }
    Color3B getColor() const { return color_; }
    // When enabled, this node's displayed opacity / colour multiplies into its children's.
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    uint8_t getDisplayedOpacity() const;
    Color3B getDisplayedColor() const;

    // ---- geometry ----
    // The content rectangle (0,0)-(content size) in the parent's space.
    Rect getBoundingBox() const;
    Affine nodeToParentTransform() const;
    Affine parentToNodeTransform() const { return nodeToParentTransform().inverted(); }
    // To the running scene's space (design coordinates) through every ancestor.
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }
    Vec2 convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }

    // ---- drawing ----
    // Draws the node's own content, in its local space, through `nodeToWorld`.
    virtual void draw(Renderer& renderer, const Affine& nodeToWorld);
    // Draws the node and its visible children: children with negative z first,
    // then the node itself, then the others. Invisible nodes draw nothing.
    virtual void visit(Renderer& renderer, const Affine& parentToWorld);

    // ---- actions ----
    // Starts `action` on this node (retained by the action manager); returns it.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // ---- scheduling ----
    // Calls update(dt) every frame until unscheduleUpdate().
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }
    // Calls `callback` every `interval` seconds (0: every frame) after `delay`;
    // it runs repeat + 1 times (kRepeatForever: until unscheduled). A callback with
    // the same key on this node is replaced.
    void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    // Every `interval` seconds, forever.
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    // Once, after `delay` seconds.
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // Pauses / resumes this node's actions, scheduled callbacks and touch listeners
    // (not its children's).
    void pause();
    void resume();
    // True when paused by pause() or not in the running scene.
    bool isPaused() const { return userPaused_ || !running_; }

    // ---- physics seam ----
    void setBody(NodeBody* body);
    NodeBody* getBody() const { return body_.get(); }

    // ---- state dump ----
    virtual std::string typeName() const { return "Node"; }

    // Makes sure the director exists, so resetting the engine also frees the node's pool.
    Node();

protected:
    void sortChildren();
    // Pauses or resumes this node's targets in the scheduler and action manager.
    void syncPausedState();

    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    int localZOrder_ = 0;
    uint64_t orderOfArrival_ = 0;
    int tag_ = -1;
    std::string name_;
    bool running_ = false;
    bool userPaused_ = false;
    bool visible_ = true;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
    float rotation_ = 0.f;

    uint8_t opacity_ = 255;
    Color3B color_ = Color3B::white();
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;

    RefPtr<NodeBody> body_;
};

} // namespace eng
