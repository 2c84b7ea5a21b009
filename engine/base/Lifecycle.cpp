#include "engine/base/Lifecycle.h"

#include <vector>

namespace eng::lifecycle {

namespace {
std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> list;
    return list;
}
} // namespace

void onReset(std::function<void()> reset) {
    resets().push_back(std::move(reset));
}

void resetAll() {
    // A reset may create (and so register) another service; run until none is left.
    while (!resets().empty()) {
        std::vector<std::function<void()>> list;
        list.swap(resets());
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            (*it)();
        }
    }
}

} // namespace eng::lifecycle
