#pragma once
// What a node carries when something else (the physics world) moves it: the node
// tells its body when it joins or leaves the running scene and when game code
// moves or turns it, so the body can follow.

#include "engine/base/Ref.h"

namespace eng {

class Node;

class NodeBody : public Ref {
public:
    // The node joined the running scene (called from Node::onEnter).
    virtual void enteredScene(Node& node) { (void)node; }
    // The node left the running scene (called from Node::onExit).
    virtual void exitedScene(Node& node) { (void)node; }
    // Game code changed the node's position or rotation.
    virtual void nodeTransformChanged(Node& node) { (void)node; }
};

} // namespace eng
