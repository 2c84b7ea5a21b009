/*
 * Keeps named animations in one lazily created instance held by slot(). Creating the instance also
 * registers a reset hook and a state dump section, and both go back through slot() instead of
 * holding a pointer to the instance.
 */
#include "engine/animation/AnimationCache.h"

#include "engine/base/Lifecycle.h"
#include "engine/core/StateDump.h"

#include <memory>

namespace eng {

namespace {
std::unique_ptr<AnimationCache>& slot() {
    static std::unique_ptr<AnimationCache> instance;
    return instance;
}
} // namespace

AnimationCache* AnimationCache::getInstance() {
    std::unique_ptr<AnimationCache>& s = slot();
    if (!s) {
        // The constructor is private, so std::make_unique could not call it.
        s.reset(new AnimationCache());
        lifecycle::onReset([] {
            // The dump section goes first, then the instance; the next getInstance() builds a new
            // one and registers again.
            statedump::removeSection("animations");
            slot().reset();
        });
        statedump::setSection("animations", [] {
            nlohmann::json out = nlohmann::json::object();
            // Reading slot() directly keeps a dump from creating the cache.
            if (AnimationCache* cache = slot().get()) {
                for (const auto& [name, animation] : cache->animations_) {
                    out[name] = {{"frames", animation->getFrames().size()},
                                 {"delayPerUnit", animation->getDelayPerUnit()},
                                 {"loops", animation->getLoops()}};
                }
            }
            return out;
        });
    }
    return s.get();
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) {
        return;
    }
    animations_[name] = animation;
}

// The cache keeps its own reference; the caller gets a plain pointer.
Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : it->second.get();
}

void AnimationCache::removeAnimation(const std::string& name) {
    animations_.erase(name);
}

void AnimationCache::removeAll() {
    animations_.clear();
}

std::vector<std::string> AnimationCache::names() const {
    std::vector<std::string> out;
    out.reserve(animations_.size());
    // The map is ordered, so the names come out sorted.
    for (const auto& entry : animations_) {
        out.push_back(entry.first);
    }
    return out;
}

} // namespace eng
