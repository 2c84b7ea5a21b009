/*
 * Holds the writable directory and a store of bools in one state object, made on first use and
 * deleted by the lifecycle reset, after which the next call starts with an empty one.
 */
#include "frame/EngineSeams.h"

#include "engine/base/Lifecycle.h"

#include <map>

namespace seams {

namespace {
struct SeamState {
    std::string writable;
    std::map<std::string, bool> store;
};
SeamState* gState = nullptr;
SeamState& state() {
    if (gState == nullptr) {
        gState = new SeamState();
        eng::lifecycle::onReset([] {
            delete gState;
            gState = nullptr;
        });
    }
    return *gState;
}
} // namespace

std::string writablePath() {
    const std::string& dir = state().writable;
    // An unset path gives "./"; "save" becomes "save/", and "save/" is returned unchanged.
    if (dir.empty()) {
        return "./";
    }
    return dir.back() == '/' ? dir : dir + "/";
}

void setWritablePath(const std::string& dir) {
    state().writable = dir;
}

eng::ValueMap valueMapFromFile(const std::string& /*file*/) {
    return {};
}

bool storedBool(const std::string& key, bool fallback) {
    auto& store = state().store;
    // find, unlike operator[], does not insert a missing key, so a later call's fallback still
    // counts.
    auto it = store.find(key);
    return it == store.end() ? fallback : it->second;
}

void storeBool(const std::string& key, bool value) {
    state().store[key] = value;
}

} // namespace seams
