#pragma once
// Delivers touches to one-by-one listeners, owned by the director.
//
// Order for every event:
//   1. fixed-priority listeners with a negative priority, lowest first;
//   2. listeners bound to nodes, front-most drawn node first (the reverse of the
//      drawing order over the whole running scene; several listeners on one node in
//      the order they were added);
//   3. fixed-priority listeners with priority 0 or more, lowest first.
// A node-bound listener is skipped while its node is not in the running scene, is
// paused, or is hidden (itself or any ancestor). A began touch goes down the list
// until a swallowing listener claims it; moved / ended / cancelled go to the
// listeners that claimed it, in the same order.
//
// Adding or removing listeners while a touch is being delivered is safe: a listener
// removed mid-delivery gets nothing more, one added mid-delivery first hears the
// next event. The node of the listener being called is kept alive until it returns.
//
// Only the listeners' own nodes are ranked (by their path from the scene), in storage
// kept between events, so a finger moving over a full playfield allocates nothing.

#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchListener.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class Node;

class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // Scene-graph priority: bound to `node` (not retained; the node removes its
    // listeners when it is cleaned up or destroyed). A listener is registered once.
    void addListener(TouchListener* listener, Node* node);
    void addListener(TouchListener* listener, int fixedPriority);
    void removeListener(TouchListener* listener);
    void removeListenersForNode(Node* node);
    void removeAllListeners();
    std::size_t listenerCount() const;

    // Delivers one event of `touch` (the running scene gives the drawing order).
    void dispatch(TouchPhase phase, Touch* touch);

private:
    struct Record {
        RefPtr<TouchListener> listener;
        Node* node = nullptr;
        int fixedPriority = 0;
        uint64_t order = 0;
        bool removed = false;
    };
    // Registers `listener` once: bound to `node`, or with `fixedPriority` when `node` is null.
    void addRecord(TouchListener* listener, Node* node, int fixedPriority);
    // Fills `out` with the live records in delivery order.
    void order(std::vector<Record*>& out);
    // Appends to keys_ where `node` is drawn: for each node from the scene's child
    // down, its slot among its parent's children (the parent itself drawn after its
    // negative-z children), then the node's own slot among its children. A node drawn
    // later has the larger key. False when the node is hidden or not in `scene`.
    bool appendDrawingKey(const Node* node, const Node* scene);
    void compact();

    std::vector<std::shared_ptr<Record>> records_;
    // Reused from event to event: one delivery list per nested dispatch, the ranked
    // node-bound records with their keys, and the keys themselves.
    std::vector<std::vector<Record*>> deliveries_;
    struct Ranked {
        Record* record;
        std::size_t keyBegin, keyEnd;
    };
    std::vector<Ranked> ranked_;
    std::vector<uint32_t> keys_;
    std::vector<const Node*> path_;
    uint64_t nextOrder_ = 0;
    int dispatching_ = 0;
};

} // namespace eng
