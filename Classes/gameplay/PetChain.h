#pragma once
// The chain the player draws: a doubly linked list threaded through the pets' own
// chainPrev (toward the tip, the newest pet) and chainNext (toward the first pet
// linked), with its newest pet held by the playfield (chainTip). This is the one place
// that links and unlinks pets; a pet set back to idle drops its own links as well.
//
// Positions count two ways: from the tip (the tip is 0, the first pet linked is
// length - 1) and in the order linked (the first pet is 0).
//
// Pure list logic over any node type with chainPrev and chainNext members, so it is
// tested on plain nodes; the playfield uses PetChain.

class Pet;

template <typename T> class LinkedChain {
public:
    // `tip` is the storage of the newest node, kept by the owner.
    explicit LinkedChain(T*& tip) : tip(tip) {}

    T* getTip() const { return tip; }
    bool empty() const { return tip == nullptr; }

    // A chain of `node` alone: it leaves whatever it was linked to.
    void start(T* node) {
        node->chainPrev = nullptr;
        node->chainNext = nullptr;
        tip = node;
    }
    // `node` is linked after the tip and becomes the tip (starts a chain when empty).
    void join(T* node) {
        if (tip == nullptr) {
            start(node);
            return;
        }
        node->chainPrev = nullptr;
        node->chainNext = tip;
        tip->chainPrev = node;
        tip = node;
    }
    // Back one node: the tip leaves the chain, unlinked, and the node linked before it
    // becomes the tip. Returns the node that left, or null for an empty chain.
    T* stepBack() {
        T* old = tip;
        if (old == nullptr) {
            return nullptr;
        }
        tip = old->chainNext;
        old->chainNext = nullptr;
        old->chainPrev = nullptr;
        if (tip != nullptr) {
            tip->chainPrev = nullptr;
        }
        return old;
    }
    // The tip moves on to the node linked before it; links are left as they are (a
    // released chain is walked and let go this way).
    void advance() {
        if (tip != nullptr) {
            tip = tip->chainNext;
        }
    }
    // Forgets the chain; its nodes keep their links.
    void clear() { tip = nullptr; }

    int length() const {
        int n = 0;
        for (const T* p = tip; p != nullptr; p = p->chainNext) {
            ++n;
        }
        return n;
    }
    bool contains(const T* node) const {
        for (const T* p = tip; p != nullptr; p = p->chainNext) {
            if (p == node) {
                return true;
            }
        }
        return false;
    }
    // True when `node` is the one linked just before the tip (a step back lands on it).
    bool isBeforeTip(const T* node) const { return tip != nullptr && node == tip->chainNext; }
    // The node at position `i` in the order linked (0 is the first node), or null.
    T* linkedAt(int i) const {
        if (tip == nullptr || i < 0) {
            return nullptr;
        }
        T* at = tip;
        while (at->chainNext != nullptr) {
            at = at->chainNext;
        }
        for (int k = 0; k < i; ++k) {
            if (at == tip) {
                return nullptr; // past the tip: not in the chain, whatever links are left
            }
            at = at->chainPrev;
        }
        return at;
    }
    // Calls `visit(node, i)` for each node from the tip (i = 0) to the first one
    // linked. The next node is read before the visit, so a visit may unlink its node
    // or move the tip on.
    template <typename Visit> void forEachFromTip(Visit visit) const {
        int i = 0;
        for (T* p = tip; p != nullptr; ++i) {
            T* next = p->chainNext;
            visit(p, i);
            p = next;
        }
    }

private:
    T*& tip;
};

using PetChain = LinkedChain<Pet>;
