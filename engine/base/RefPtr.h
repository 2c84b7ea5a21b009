/*
 * Each non-null pointer held here accounts for one retain(), matched by one release() when the
 * holder is reset, reassigned or destroyed. Copies and raw pointers add a reference of their own,
 * while moves hand over the existing one and leave the source null.
 */
#pragma once
// A retaining smart pointer for members that hold reference-counted objects.

#include "engine/base/Ref.h"

#include <cstddef>
#include <utility>

namespace eng {

template <typename T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) {
        if (p_) {
            p_->retain();
        }
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <typename U> RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& o) {
        reset(o.p_);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        // Without this check a self-move would release the object and leave the pointer null.
        if (this != &o) {
            reset();
            p_ = std::exchange(o.p_, nullptr);
        }
        return *this;
    }
    RefPtr& operator=(T* p) {
        reset(p);
        return *this;
    }

    // Retains the new object before releasing the old one, so self-assignment is safe.
    void reset(T* p = nullptr) {
        if (p) {
            p->retain();
        }
        // The member already holds the new pointer when release() runs, so a destructor triggered
        // by it never finds the old object here.
        T* old = std::exchange(p_, p);
        if (old) {
            old->release();
        }
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    bool operator==(const T* p) const { return p_ == p; }

private:
    T* p_ = nullptr;
};

} // namespace eng
