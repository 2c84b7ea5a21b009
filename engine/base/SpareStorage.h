#pragma once
// Storage that objects give back when they go away, for the next object of their kind
// to take: a buffer's capacity outlives the object that grew it, so making the same
// kind of object again and again (a particle burst, a score label) allocates nothing
// once warmed up. What is given back holds no content the taker could see: the taker
// clears or overwrites it as it would a buffer of its own.
//
// Up to kKept buffers of a type are kept. The list lives for the process (it is never
// destroyed, so objects that go away during exit can still give theirs back).

#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

namespace eng {

template <typename T> class SpareStorage {
public:
    static constexpr std::size_t kKept = 32;

    // Keeps `storage` when there is room (else it is freed with its owner).
    static void giveBack(T&& storage) {
        List& l = list();
        std::lock_guard<std::mutex> lock(l.mutex);
        if (l.kept.size() < kKept) {
            l.kept.push_back(std::move(storage));
        }
    }

    // Moves the last kept buffer into `into`; false (and `into` untouched) when none is
    // kept.
    static bool take(T& into) {
        List& l = list();
        std::lock_guard<std::mutex> lock(l.mutex);
        if (l.kept.empty()) {
            return false;
        }
        into = std::move(l.kept.back());
        l.kept.pop_back();
        return true;
    }

    static std::size_t keptCount() {
        List& l = list();
        std::lock_guard<std::mutex> lock(l.mutex);
        return l.kept.size();
    }

private:
    struct List {
        std::mutex mutex;
        std::vector<T> kept;
    };
    static List& list() {
        static List* l = [] {
            auto* made = new List();
            made->kept.reserve(kKept);
            return made;
        }();
        return *l;
    }
};

} // namespace eng
