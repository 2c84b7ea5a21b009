#pragma once
// Intrusive reference counting for scene-graph objects.
//
// A new object starts with one reference owned by whoever created it. `create()`
// factories hand that reference to the current autorelease pool, which drops it at
// the end of the frame; a parent that adds the object as a child retains it first.

#include <cstdint>

namespace eng {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Drops one reference; the object deletes itself when the count reaches zero.
    void release();
    // Hands one reference to the current autorelease pool; returns this.
    Ref* autorelease();

    uint32_t getReferenceCount() const { return refCount_; }

protected:
    Ref() = default;

private:
    uint32_t refCount_ = 1;
};

// Allocates T, runs its bool init(args...) and returns it autoreleased, or nullptr
// when init fails. Classes use it to implement their static create().
template <typename T, typename... Args> T* createAutoreleased(Args&&... args) {
    T* obj = new T();
    if (obj->init(static_cast<Args&&>(args)...)) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

} // namespace eng
