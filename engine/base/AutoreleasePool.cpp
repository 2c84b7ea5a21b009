#include "engine/base/AutoreleasePool.h"

#include "engine/base/Ref.h"

#include <algorithm>

namespace eng {

AutoreleasePool& AutoreleasePool::current() {
    // Never destroyed: objects still waiting when the process exits stay referenced
    // from here rather than left unreachable by a freed list.
    static AutoreleasePool* pool = new AutoreleasePool();
    return *pool;
}

void AutoreleasePool::add(Ref* obj) {
    objects_.push_back(obj);
}

void AutoreleasePool::drain() {
    if (draining_) {
        // A drain from a destructor: its own batch, the outer one is in use.
        while (!objects_.empty()) {
            std::vector<Ref*> batch;
            batch.swap(objects_);
            for (Ref* obj : batch) {
                obj->release();
            }
        }
        return;
    }
    // The two lists trade places, so both keep their storage from frame to frame.
    draining_ = true;
    while (!objects_.empty()) {
        batch_.swap(objects_);
        for (Ref* obj : batch_) {
            obj->release();
        }
        batch_.clear();
    }
    draining_ = false;
}

bool AutoreleasePool::contains(const Ref* obj) const {
    return std::find(objects_.begin(), objects_.end(), obj) != objects_.end();
}

} // namespace eng
