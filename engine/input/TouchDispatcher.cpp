/*
 * Sends touch events to the registered listeners, in an order worked out anew for each event.
 * dispatch has order build a list of the live records, with appendDrawingKey turning a node's
 * place in the running scene into numbers to sort by, and then walks that list. A listener that
 * returns true from onTouchBegan gets the touch id put in its claimed set, which decides who hears
 * the later phases. Removal flags a record, and compact erases flagged ones only when no dispatch
 * is running, because delivery lists hold raw Record pointers.
 */
#include "engine/input/TouchDispatcher.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace eng {

namespace {

// Asked just before a listener is called, since an earlier handler of the same event may have
// paused or hidden the node after the order was made.
bool nodeAccepts(const Node* node) {
    if (!node->isRunning() || node->isPaused()) {
        return false;
    }
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    return true;
}

} // namespace

TouchDispatcher::TouchDispatcher() = default;
TouchDispatcher::~TouchDispatcher() = default;

void TouchDispatcher::addListener(TouchListener* listener, Node* node) {
    // A null node must stop here: addRecord would take it for a fixed-priority listener with
    // priority 0.
    if (node) {
        addRecord(listener, node, 0);
    }
}

void TouchDispatcher::addListener(TouchListener* listener, int fixedPriority) {
    addRecord(listener, nullptr, fixedPriority);
}

void TouchDispatcher::addRecord(TouchListener* listener, Node* node, int fixedPriority) {
    if (!listener) {
        return;
    }
    for (const auto& r : records_) {
        // A flagged record does not count as registered, so a listener removed during a dispatch
        // can be added again before compact has run.
        if (!r->removed && r->listener.get() == listener) {
            logf("touch", "listener added twice; the second registration is ignored");
            return;
        }
    }
    auto r = std::make_shared<Record>();
    r->listener = listener;
    r->node = node;
    r->fixedPriority = fixedPriority;
    // Rises with each registration and settles ties in both sorts, as std::sort does not keep
    // equal elements in place.
    r->order = nextOrder_++;
    records_.push_back(std::move(r));
}

void TouchDispatcher::removeListener(TouchListener* listener) {
    for (auto& r : records_) {
        if (r->listener.get() == listener) {
            r->removed = true;
            // Forgets the touches claimed so far, which would otherwise still count if the same
            // listener were registered again.
            r->listener->claimed_.clear();
        }
    }
    compact();
}

void TouchDispatcher::removeListenersForNode(Node* node) {
    bool any = false;
    for (auto& r : records_) {
        if (r->node == node && !r->removed) {
            r->removed = true;
            r->listener->claimed_.clear();
            any = true;
        }
    }
    if (any) {
        compact();
    }
}

void TouchDispatcher::removeAllListeners() {
    for (auto& r : records_) {
        r->removed = true;
        r->listener->claimed_.clear();
    }
    compact();
}

std::size_t TouchDispatcher::listenerCount() const {
    return static_cast<std::size_t>(
        std::count_if(records_.begin(), records_.end(), [](const auto& r) { return !r->removed; }));
}

void TouchDispatcher::compact() {
    // Erasing during a dispatch would free records that delivery lists still point to. The
    // outermost dispatch calls this again once its count is back at 0.
    if (dispatching_ == 0) {
        std::erase_if(records_, [](const auto& r) { return r->removed; });
    }
}

// Example: B, at index 1 in the scene with z 0, has children C (z -1) and D (z 0). B's slot is 2
// and one child lies behind it, so its key is {2, 1}. C's key starts {2, 0} and D's {2, 2}, which
// sorts them C, B, D as drawn. This counts on children being listed with negative z first.
bool TouchDispatcher::appendDrawingKey(const Node* node, const Node* scene) {
    path_.clear();
    const Node* n = node;
    for (; n && n != scene; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
        path_.push_back(n);
    }
    // A null n means the walk ran off the top of the tree without meeting the scene. The scene's
    // own visibility is tested here because the loop stops before it.
    if (!n || !scene->isVisible()) {
        return false;
    }
    // Where `child` is drawn among its parent's children and the parent itself.
    auto slotInParent = [](const Node* child) {
        const auto& siblings = child->getParent()->getChildren();
        const auto at = std::find(siblings.begin(), siblings.end(), child);
        const auto i = static_cast<uint32_t>(at - siblings.begin());
        return child->getLocalZOrder() < 0 ? i : i + 1;
    };
    // path_ was gathered from the node upwards, so it is read backwards to put the outermost slot
    // first.
    for (auto it = path_.rbegin(); it != path_.rend(); ++it) {
        keys_.push_back(slotInParent(*it));
    }
    const auto& children = node->getChildren();
    const auto behind = std::find_if(children.begin(), children.end(),
                                     [](const Node* c) { return c->getLocalZOrder() >= 0; });
    keys_.push_back(static_cast<uint32_t>(behind - children.begin()));
    return true;
}

void TouchDispatcher::order(std::vector<Record*>& out) {
    out.clear();
    ranked_.clear();
    keys_.clear();
    Director* director = Director::peekInstance();
    const Scene* scene = director ? director->getRunningScene() : nullptr;
    for (const auto& r : records_) {
        if (r->removed) {
            continue;
        }
        if (!r->node) {
            out.push_back(r.get());
            continue;
        }
        const std::size_t begin = keys_.size();
        // With no running scene, node-bound listeners are left out and only fixed-priority ones
        // are delivered to. Ranked entries hold offsets rather than pointers, as keys_ may move
        // while it grows.
        if (scene && appendDrawingKey(r->node, scene)) {
            ranked_.push_back({r.get(), begin, keys_.size()});
        } else {
            keys_.resize(begin);
        }
    }
    auto byPriority = [](const Record* a, const Record* b) {
        return a->fixedPriority != b->fixedPriority ? a->fixedPriority < b->fixedPriority
                                                    : a->order < b->order;
    };
    std::sort(out.begin(), out.end(), byPriority);
    // Front-most first: the larger drawing key first, then the order of adding.
    const uint32_t* keys = keys_.data();
    // Both comparisons are false only for equal keys, as with two listeners on one node; then the
    // earlier registration goes first.
    std::sort(ranked_.begin(), ranked_.end(), [keys](const Ranked& a, const Ranked& b) {
        const bool aFirst = std::lexicographical_compare(keys + b.keyBegin, keys + b.keyEnd,
                                                         keys + a.keyBegin, keys + a.keyEnd);
        const bool bFirst = std::lexicographical_compare(keys + a.keyBegin, keys + a.keyEnd,
                                                         keys + b.keyBegin, keys + b.keyEnd);
        return aFirst != bFirst ? aFirst : a.record->order < b.record->order;
    });
    const auto firstAfter =
        std::find_if(out.begin(), out.end(), [](const Record* r) { return r->fixedPriority >= 0; });
    // Opens a gap of nulls between the negative and the other priorities, then fills it.
    // Priorities -5, 0 and 3 with two ranked nodes give -5, node, node, 0, 3.
    const auto at = out.insert(firstAfter, ranked_.size(), nullptr);
    for (std::size_t i = 0; i < ranked_.size(); ++i) {
        at[static_cast<std::ptrdiff_t>(i)] = ranked_[i].record;
    }
}

void TouchDispatcher::dispatch(TouchPhase phase, Touch* touch) {
    if (!touch) {
        return;
    }
    // Holds the touch through the whole walk, so a handler that lets go of it cannot end it early.
    RefPtr<Touch> keepTouch(touch);
    const int id = touch->getId();
    // One delivery list per nesting depth (a handler may deliver another event); the
    // records stay alive while delivering, as removal only marks them until the end.
    const auto depth = static_cast<std::size_t>(dispatching_);
    if (deliveries_.size() <= depth) {
        deliveries_.resize(depth + 1);
    }
    // ranked_, keys_ and path_ are shared by all depths. That works because order is finished
    // before a handler can start a nested dispatch.
    order(deliveries_[depth]);
    ++dispatching_;
    for (std::size_t k = 0; k < deliveries_[depth].size(); ++k) {
        // Looked up by index on each pass: a nested dispatch may grow deliveries_ and move the
        // lists, which would leave a reference dangling.
        Record* r = deliveries_[depth][k];
        if (r->removed) {
            continue;
        }
        RefPtr<TouchListener> listener = r->listener;
        if (phase != TouchPhase::Began && !listener->hasClaimed(id)) {
            continue;
        }
        const bool eligible = listener->isEnabled() && (!r->node || nodeAccepts(r->node));
        RefPtr<Node> keepNode(r->node);
        if (phase == TouchPhase::Began) {
            if (!eligible || !listener->onTouchBegan) {
                continue;
            }
            auto began = listener->onTouchBegan; // a handler may replace itself
            if (began(touch)) {
                listener->claimed_.insert(id);
                // A claim without swallowing lets the walk go on, so several listeners can claim
                // the same touch.
                if (listener->isSwallowTouches()) {
                    break;
                }
            }
            continue;
        }
        if (phase == TouchPhase::Moved) {
            // An ineligible claimer misses this move but keeps its claim, so it hears later ones
            // if it becomes eligible again.
            if (eligible && listener->onTouchMoved) {
                auto fn = listener->onTouchMoved;
                fn(touch);
            }
            continue;
        }
        // The claim ends before the handler runs, and also when the listener is disabled or its
        // node paused, so the id does not match a later touch that reuses it.
        listener->claimed_.erase(id);
        auto& handler =
            phase == TouchPhase::Ended ? listener->onTouchEnded : listener->onTouchCancelled;
        if (eligible && handler) {
            auto fn = handler; // the handler may replace itself
            fn(touch);
        }
    }
    --dispatching_;
    compact();
}

} // namespace eng
