#pragma once
// Intrusive reference counting for scene-graph objects.
//
// A new object starts with one reference owned by whoever created it. `create()`
// factories hand that reference to the current autorelease pool, which drops it at
// the end of the frame; a parent that adds the object as a child retains it first.

#include <cstddef>
#include <cstdint>
#include <new>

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

    // Objects live in blocks kept by size: the block of one deleted is handed to the
    // next object of its size, so a scene that keeps making and dropping the same
    // kinds of objects (bursts, actions, pets) stops asking the heap once warmed up.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* p, std::size_t size, const std::nothrow_t&) noexcept;
    // Blocks kept for reuse (all sizes), for tests.
    static std::size_t keptBlocks();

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
