#include "engine/input/TouchDispatcher.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <unordered_map>

namespace eng {

namespace {

// Numbers every visible node of the tree in drawing order.
void numberInDrawingOrder(Node* node, std::unordered_map<const Node*, std::size_t>& index) {
    if (!node->isVisible()) {
        return;
    }
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        numberInDrawingOrder(children[i], index);
    }
    index[node] = index.size();
    for (; i < children.size(); ++i) {
        numberInDrawingOrder(children[i], index);
    }
}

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
        if (!r->removed && r->listener.get() == listener) {
            logf("touch", "listener added twice; the second registration is ignored");
            return;
        }
    }
    auto r = std::make_shared<Record>();
    r->listener = listener;
    r->node = node;
    r->fixedPriority = fixedPriority;
    r->order = nextOrder_++;
    records_.push_back(std::move(r));
}

void TouchDispatcher::removeListener(TouchListener* listener) {
    for (auto& r : records_) {
        if (r->listener.get() == listener) {
            r->removed = true;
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
    if (dispatching_ == 0) {
        std::erase_if(records_, [](const auto& r) { return r->removed; });
    }
}

std::vector<std::shared_ptr<TouchDispatcher::Record>> TouchDispatcher::ordered() const {
    std::unordered_map<const Node*, std::size_t> index;
    Director* director = Director::peekInstance();
    if (Scene* scene = director ? director->getRunningScene() : nullptr) {
        numberInDrawingOrder(scene, index);
    }
    std::vector<std::shared_ptr<Record>> before, graph, after;
    for (const auto& r : records_) {
        if (r->removed) {
            continue;
        }
        if (!r->node) {
            (r->fixedPriority < 0 ? before : after).push_back(r);
        } else if (index.count(r->node)) {
            graph.push_back(r);
        }
    }
    auto byPriority = [](const auto& a, const auto& b) {
        return a->fixedPriority != b->fixedPriority ? a->fixedPriority < b->fixedPriority
                                                    : a->order < b->order;
    };
    std::sort(before.begin(), before.end(), byPriority);
    std::sort(after.begin(), after.end(), byPriority);
    std::sort(graph.begin(), graph.end(), [&](const auto& a, const auto& b) {
        std::size_t ia = index.at(a->node), ib = index.at(b->node);
        return ia != ib ? ia > ib : a->order < b->order;
    });
    before.insert(before.end(), graph.begin(), graph.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

void TouchDispatcher::dispatch(TouchPhase phase, Touch* touch) {
    if (!touch) {
        return;
    }
    RefPtr<Touch> keepTouch(touch);
    const int id = touch->getId();
    ++dispatching_;
    for (const auto& r : ordered()) {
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
                if (listener->isSwallowTouches()) {
                    break;
                }
            }
            continue;
        }
        if (phase == TouchPhase::Moved) {
            if (eligible && listener->onTouchMoved) {
                auto fn = listener->onTouchMoved;
                fn(touch);
            }
            continue;
        }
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
