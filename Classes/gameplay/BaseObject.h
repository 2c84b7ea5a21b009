#pragma once
// The base of the playfield's pieces: a node with a cached pointer to its physics
// body, its armature child and the delete mark that the playfield's tick polls.

#include "engine/scene/Node.h"

namespace eng {
class Armature;
class PhysicsBody;
} // namespace eng

class BaseObject : public eng::Node {
public:
    bool init() override;
    ~BaseObject() override;

    // The body attached to this node right now (also kept in `body`), or nullptr.
    eng::PhysicsBody* getBody();
    // The armature child that draws the piece, or nullptr.
    eng::Armature* getDisplay() const { return display; }

    // Marked for removal: the next tick scores and destroys the piece.
    void setIsDelete(bool value) { IsDelete = value; }
    bool getIsDelete() const { return IsDelete; }

    std::string typeName() const override { return "BaseObject"; }

protected:
    eng::PhysicsBody* body = nullptr; // not owned: the node holds the body
    eng::Armature* display = nullptr; // not owned: a child of this node
    bool IsDelete = false;
};
