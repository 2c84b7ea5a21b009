#pragma once
// Steps every running action once per frame, target by target in the order the
// targets first got an action. Owned by the director.
//
// Actions of a paused node (Node::isPaused) do not advance. A finished action is
// stopped and released; an action (or a node) removed while actions are being
// stepped — e.g. by a call action that removes its own node — is removed safely:
// it is stopped at once and released when the step that is running returns.

#include "engine/base/RefPtr.h"

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace eng {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Retains `action` and starts it on `target`.
    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void update(float dt);

private:
    struct Element {
        Node* target = nullptr; // nullptr once the target's entry is dropped
        std::vector<RefPtr<Action>> actions;
    };
    Element* elementFor(const Node* target) const;
    void compact();

    std::vector<std::unique_ptr<Element>> elements_; // in order of first action
    using ByTarget = std::unordered_map<const Node*, Element*>;
    ByTarget byTarget_;
    // Dropped elements (their action lists' storage kept) and index entries, reused
    // for the next targets, so running actions on new nodes allocates nothing once
    // warmed up. Elements are never freed before the manager.
    std::vector<std::unique_ptr<Element>> spareElements_;
    std::vector<ByTarget::node_type> spareIndex_;
    void forget(const Node* target);
    bool updating_ = false;
};

} // namespace eng
