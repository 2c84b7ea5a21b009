#include "engine/base/Ref.h"

#include "engine/base/AsanPoison.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

#include <array>
#include <cstdlib>
#include <mutex>
#include <new>

// A kept block is poisoned after its link to the next, so a use after delete is still
// reported, until the block is handed out again, except in its first word (the link,
// where the object's table of virtual functions was): a call through a dangling pointer
// crashes there rather than being reported.

namespace eng {

namespace {

// Sizes are rounded up to kGrain; larger objects than kLargest go to the heap as they are.
constexpr std::size_t kGrain = 16, kLargest = 2048;
static_assert(kGrain >= alignof(std::max_align_t));

struct FreeBlock {
    FreeBlock* next;
};

struct Blocks {
    std::mutex mutex; // objects are made on loading threads too
    std::array<FreeBlock*, kLargest / kGrain> free{};
    std::size_t kept = 0;
};

Blocks& blocks() {
    static Blocks* b = new Blocks(); // outlives every static object that holds a Ref
    return *b;
}

std::size_t sizeClass(std::size_t size) {
    return (size + kGrain - 1) / kGrain - 1;
}

} // namespace

void* Ref::operator new(std::size_t size) {
    if (size == 0 || size > kLargest) {
        return ::operator new(size);
    }
    const std::size_t k = sizeClass(size);
    Blocks& b = blocks();
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        if (FreeBlock* f = b.free[k]) {
            ENG_UNPOISON(f + 1, (k + 1) * kGrain - sizeof(FreeBlock));
            b.free[k] = f->next;
            --b.kept;
            return f;
        }
    }
    return ::operator new((k + 1) * kGrain);
}

void Ref::operator delete(void* p, std::size_t size) noexcept {
    if (!p) {
        return;
    }
    if (size == 0 || size > kLargest) {
        ::operator delete(p);
        return;
    }
    const std::size_t k = sizeClass(size);
    Blocks& b = blocks();
    std::lock_guard<std::mutex> lock(b.mutex);
    auto* f = static_cast<FreeBlock*>(p);
    f->next = b.free[k];
    b.free[k] = f;
    ++b.kept;
    ENG_POISON(f + 1, (k + 1) * kGrain - sizeof(FreeBlock));
}

void* Ref::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void Ref::operator delete(void* p, std::size_t size, const std::nothrow_t&) noexcept {
    operator delete(p, size);
}

std::size_t Ref::keptBlocks() {
    Blocks& b = blocks();
    std::lock_guard<std::mutex> lock(b.mutex);
    return b.kept;
}

Ref::~Ref() = default;

void Ref::retain() {
    ++refCount_;
}

void Ref::release() {
    if (refCount_ == 0) {
        logLine("ref", "release of an object with no references left");
        std::abort();
    }
    if (--refCount_ == 0) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

} // namespace eng
