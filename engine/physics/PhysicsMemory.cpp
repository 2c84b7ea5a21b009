#include "engine/physics/PhysicsMemory.h"

#include "engine/base/AsanPoison.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

// Every block starts with a header holding its class and the size asked for; the caller's
// bytes follow it. Classes are powers of two from kSmallest to kPhysicsMemoryLargestKept
// bytes; a larger block is the C heap's, header included. A freed block of a class is
// linked into its class's list through its header (left unpoisoned, so the leak checker
// sees the kept blocks) and its bytes are poisoned until it is handed out again. Kept
// blocks are never given back to the C heap.

namespace eng {

namespace {

constexpr std::size_t kSmallest = 16;
constexpr int kClasses = 12; // 16 ... 32768
static_assert(kSmallest << (kClasses - 1) == kPhysicsMemoryLargestKept);
constexpr std::uint32_t kHeap = 0xffffffffu; // the class of a block of the C heap

// What a block holds: live or kept.
constexpr std::uint32_t kLive = 0x6c697665u, kKept = 0x6b657074u;

struct alignas(alignof(std::max_align_t)) Header {
    union {
        std::size_t size; // live: the bytes asked for
        Header* next;     // kept: the next kept block of its class
    };
    std::uint32_t sizeClass;
    std::uint32_t state;
};
static_assert(sizeof(Header) % alignof(std::max_align_t) == 0);

// When a class has no kept block left, it gains as many as it has out (at least kBatch),
// as a vector grows: a field of sleeping bodies holds a copy of each arbiter's contacts,
// and the first seconds of a level reach all but a rare peak of them. A batch holds no
// more than kBatchBytes (one block at least), so that a single large block (a hash
// table, one of the library's buffers) does not make and touch dozens in its step.
constexpr std::size_t kBatch = 64;
constexpr std::size_t kBatchBytes = 32768;

struct Pool {
    std::mutex mutex; // Chipmunk's spaces may be stepped on any thread
    std::array<Header*, kClasses> kept{};
    std::array<std::size_t, kClasses> keptIn{};
    std::array<std::size_t, kClasses> live{};
    std::size_t keptCount = 0;
};

Pool& pool() {
    static Pool* p = new Pool(); // never destroyed: a space may outlive every static object
    return *p;
}

std::uint32_t classOf(std::size_t size) {
    if (size > kPhysicsMemoryLargestKept) {
        return kHeap;
    }
    std::uint32_t k = 0;
    while ((kSmallest << k) < size) {
        ++k;
    }
    return k;
}

std::size_t capacityOf(std::uint32_t k) {
    return kSmallest << k;
}

Header* headerOf(void* block) {
    Header* h = static_cast<Header*>(block) - 1;
    if (h->state != kLive) {
        std::fprintf(stderr, "physics memory: %p is not a live block of the pool\n", block);
        std::abort();
    }
    return h;
}

// Puts a block of class k on its list (the pool's mutex held).
void keep(Pool& p, Header* h, std::uint32_t k) {
    ENG_POISON(h + 1, capacityOf(k));
    h->sizeClass = k;
    h->state = kKept;
    h->next = p.kept[k];
    p.kept[k] = h;
    ++p.keptIn[k];
    ++p.keptCount;
}

// Makes `count` new blocks of class k and keeps them; false when the C heap refused one
// (the pool's mutex held).
bool gain(Pool& p, std::uint32_t k, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        auto* h = static_cast<Header*>(std::calloc(1, sizeof(Header) + capacityOf(k)));
        if (h == nullptr) {
            return false;
        }
        keep(p, h, k);
    }
    return true;
}

// A block of class k from its list, which gains a batch from the C heap first when it is
// empty, or null.
Header* takeKept(std::uint32_t k) {
    Pool& p = pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    if (p.kept[k] == nullptr) {
        const std::size_t most = std::max<std::size_t>(1, kBatchBytes / capacityOf(k));
        gain(p, k, std::min(std::max(p.live[k], kBatch), most));
    }
    Header* h = p.kept[k];
    if (h != nullptr) {
        p.kept[k] = h->next;
        --p.keptIn[k];
        --p.keptCount;
        ++p.live[k];
        ENG_UNPOISON(h + 1, capacityOf(k));
    }
    return h;
}

// The largest block whose header still fits beside it in the address space.
constexpr std::size_t kLargestBlock = SIZE_MAX - sizeof(Header);

// A block of `size` bytes, zeroed if `zeroed`, or null.
void* allocate(std::size_t size, bool zeroed) {
    if (size > kLargestBlock) {
        return nullptr;
    }
    const std::uint32_t k = classOf(size);
    Header* h = nullptr;
    if (k != kHeap) {
        if ((h = takeKept(k)) == nullptr) {
            return nullptr;
        }
        if (zeroed) {
            std::memset(h + 1, 0, size);
        }
    } else if ((h = static_cast<Header*>(std::calloc(1, sizeof(Header) + size))) == nullptr) {
        return nullptr;
    }
    h->size = size;
    h->sizeClass = k;
    h->state = kLive;
    return h + 1;
}

void release(Header* h) {
    if (h->sizeClass == kHeap) {
        h->state = kKept;
        std::free(h);
        return;
    }
    Pool& p = pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    --p.live[h->sizeClass];
    keep(p, h, h->sizeClass);
}

} // namespace

std::size_t physicsMemoryKeptBlocks() {
    Pool& p = pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    return p.keptCount;
}

std::size_t physicsMemoryReserve(std::size_t size, std::size_t count, std::size_t atMost) {
    const std::uint32_t k = classOf(size);
    if (k == kHeap) {
        return 0;
    }
    Pool& p = pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    if (p.keptIn[k] >= count) {
        return 0;
    }
    const std::size_t before = p.keptIn[k];
    gain(p, k, std::min(count - before, atMost));
    return p.keptIn[k] - before;
}

} // namespace eng

extern "C" void* carrowdeen_physics_calloc(size_t count, size_t size) {
    if (size != 0 && count > SIZE_MAX / size) {
        return nullptr;
    }
    return eng::allocate(count * size, true);
}

extern "C" void* carrowdeen_physics_realloc(void* block, size_t size) {
    if (block == nullptr) {
        return eng::allocate(size, false);
    }
    if (size > eng::kLargestBlock) {
        return nullptr; // the block stays as it was
    }
    eng::Header* h = eng::headerOf(block);
    const std::uint32_t k = eng::classOf(size);
    if (k == h->sizeClass && k != eng::kHeap) {
        h->size = size;
        return block;
    }
    if (k == eng::kHeap && h->sizeClass == eng::kHeap) {
        auto* grown = static_cast<eng::Header*>(std::realloc(h, sizeof(eng::Header) + size));
        if (grown == nullptr) {
            return nullptr;
        }
        grown->size = size;
        return grown + 1;
    }
    void* moved = eng::allocate(size, false);
    if (moved == nullptr) {
        return nullptr;
    }
    std::memcpy(moved, block, h->size < size ? h->size : size);
    eng::release(h);
    return moved;
}

extern "C" void carrowdeen_physics_free(void* block) {
    if (block != nullptr) {
        eng::release(eng::headerOf(block));
    }
}
