#pragma once
// Actions that do their work at one moment: calls, removal, showing and hiding.
// Inside a sequence they run on the frame where the sequence's time reaches them.

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

#include <functional>

namespace eng {

// Calls a function.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    bool init(std::function<void()> fn);

protected:
    void execute() override;
    std::function<void()> fn_;
};

// Calls a function with the node the action runs on.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    bool init(std::function<void(Node*)> fn);

protected:
    void execute() override;
    std::function<void(Node*)> fn_;
};

// Removes the node from its parent (with cleanup unless told otherwise).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup);

protected:
    void execute() override;
    bool cleanup_ = true;
};

class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }

protected:
    void execute() override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }

protected:
    void execute() override;
};

// Sets the node's position.
class Place : public ActionInstant {
public:
    static Place* create(Vec2 position);
    bool init(Vec2 position);

protected:
    void execute() override;
    Vec2 position_;
};

} // namespace eng
