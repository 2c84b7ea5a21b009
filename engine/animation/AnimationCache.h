#pragma once
// The process-wide store of frame animations by name (created on first use,
// emptied by lifecycle::resetAll()).

#include "engine/animation/Animation.h"
#include "engine/base/RefPtr.h"

#include <map>
#include <string>
#include <vector>

namespace eng {

class AnimationCache {
public:
    static AnimationCache* getInstance();

    // Stores `animation` under `name`, replacing any animation of that name.
    void addAnimation(Animation* animation, const std::string& name);
    // nullptr when there is none of that name.
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    void removeAll();

    std::vector<std::string> names() const;
    std::size_t size() const { return animations_.size(); }

private:
    AnimationCache() = default;
    std::map<std::string, RefPtr<Animation>> animations_;
};

} // namespace eng
