#pragma once
// The pool of autoreleased objects; the director drains it at the end of every frame.

#include <vector>

namespace eng {

class Ref;

class AutoreleasePool {
public:
    // The process-wide pool used by Ref::autorelease().
    static AutoreleasePool& current();

    void add(Ref* obj);
    // Releases every object added so far. Objects autoreleased while draining
    // (from destructors) are released too before this returns.
    void drain();
    bool contains(const Ref* obj) const;
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
    std::vector<Ref*> batch_; // the objects being released by drain()
    bool draining_ = false;
};

} // namespace eng
