/*
 * Keeps one element per target node, holding its actions, and steps them all in update(). Elements
 * stand in the order of their first action, with a hash index beside them for lookup by node.
 * During update() a removal only empties slots or clears an element's target, so positions stay
 * valid, and compact() closes the gaps once the pass ends; outside a pass it runs at once. Emptied
 * elements and index entries go to spare lists, which addAction() draws on first.
 */
#include "engine/actions/ActionManager.h"

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace eng {

namespace {
constexpr std::size_t kFewActions = 4;
} // namespace

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Element* ActionManager::elementFor(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) {
        return;
    }
    if (action->getTarget()) {
        logf("action", "an action already running cannot be started again; ignored");
        return;
    }
    Element* el = elementFor(target);
    if (!el) {
        if (spareElements_.empty()) {
            elements_.push_back(std::make_unique<Element>());
            // Room for a few actions at once, kept when the element is spare.
            elements_.back()->actions.reserve(kFewActions);
        } else {
            elements_.push_back(std::move(spareElements_.back()));
            spareElements_.pop_back();
        }
        el = elements_.back().get();
        el->target = target;
        if (spareIndex_.empty()) {
            byTarget_[target] = el;
        } else {
            // An extracted map node can be given a new key, which is not allowed while it sits in
            // the map; inserting it again reuses its allocation.
            ByTarget::node_type node = std::move(spareIndex_.back());
            spareIndex_.pop_back();
            node.key() = target;
            node.mapped() = el;
            byTarget_.insert(std::move(node));
        }
    }
    el->actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::forget(const Node* target) {
    if (auto it = byTarget_.find(target); it != byTarget_.end()) {
        spareIndex_.push_back(byTarget_.extract(it));
    }
}

void ActionManager::removeAction(Action* action) {
    if (!action) {
        return;
    }
    // The action's own target leads to its element. One that is not running has a null target,
    // which is never indexed, so nothing happens.
    Element* el = elementFor(action->getTarget());
    if (!el) {
        return;
    }
    for (auto& slot : el->actions) {
        if (slot.get() == action) {
            RefPtr<Action> keep = slot; // released when this returns, after stop()
            slot.reset();
            keep->stop();
            break;
        }
    }
    if (!updating_) {
        compact();
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Action* a = getActionByTag(tag, target)) {
        removeAction(a);
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* el = elementFor(target);
    if (!el) {
        return;
    }
    // Unindexed before the first stop(), so an action added to this node from there gets a fresh
    // element. The list is swapped out for the same reason: the loop runs over a local copy nobody
    // else can change.
    forget(target);
    el->target = nullptr;
    std::vector<RefPtr<Action>> actions;
    actions.swap(el->actions);
    for (auto& a : actions) {
        if (a) {
            a->stop();
        }
    }
    actions.clear();
    // Releasing the actions may have led back here and given this element to another node, so the
    // storage returns only if it is still idle.
    if (!el->target && el->actions.empty()) {
        el->actions.swap(actions); // the list's storage stays with the element
    }
    if (!updating_) {
        compact();
    }
}

void ActionManager::removeAllActions() {
    // Collected first, because each removal may compact elements_ while it would be iterated.
    std::vector<Node*> targets;
    for (auto& el : elements_) {
        if (el->target) {
            targets.push_back(el->target);
        }
    }
    for (Node* t : targets) {
        removeAllActionsFromTarget(t);
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (Element* el = elementFor(target)) {
        for (const auto& a : el->actions) {
            if (a && a->getTag() == tag) {
                return a.get();
            }
        }
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* el = elementFor(target);
    if (!el) {
        return 0;
    }
    return static_cast<std::size_t>(
        std::count_if(el->actions.begin(), el->actions.end(), [](const auto& a) { return !!a; }));
}

void ActionManager::compact() {
    for (auto& el : elements_) {
        std::erase_if(el->actions, [](const RefPtr<Action>& a) { return !a; });
        if (el->target && el->actions.empty()) {
            forget(el->target);
            el->target = nullptr;
        }
    }
    // Closes gaps in order: of A, dropped, C, the middle one goes to the spares, C moves to index
    // 1 and the size becomes 2.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        if (!elements_[i]->target) {
            spareElements_.push_back(std::move(elements_[i]));
        } else if (kept++ != i) {
            elements_[kept - 1] = std::move(elements_[i]);
        }
    }
    elements_.resize(kept);
}

void ActionManager::update(float dt) {
    updating_ = true;
    const std::size_t count = elements_.size(); // targets added this frame start next frame
    for (std::size_t i = 0; i < count; ++i) {
        Element* el = elements_[i].get();
        if (!el->target || el->target->isPaused()) {
            continue;
        }
        RefPtr<Node> keepTarget(el->target);
        // Actions added to this node during the pass lie beyond this count and wait for the next
        // update.
        const std::size_t actionCount = el->actions.size();
        for (std::size_t j = 0; j < actionCount && el->target; ++j) {
            // Held by its own reference, since the step may empty the slot or make the list grow
            // and move.
            RefPtr<Action> action = el->actions[j];
            if (!action) {
                continue;
            }
            action->step(dt);
            // Still registered (a callback may have stopped it) and finished.
            if (el->target && j < el->actions.size() && el->actions[j] == action &&
                action->isDone()) {
                // Emptied rather than erased, so the actions behind it keep their index.
                el->actions[j].reset();
                action->stop();
            }
        }
    }
    updating_ = false;
    compact();
}

} // namespace eng
