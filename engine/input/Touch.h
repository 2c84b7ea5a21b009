#pragma once
// One finger on the screen. Locations are in design coordinates (y up).

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class Touch : public Ref {
public:
    static Touch* create(int id, Vec2 location);
    bool init(int id, Vec2 location);

    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    // Where the touch was at the event before this one (the start for a new touch).
    Vec2 getPreviousLocation() const { return previous_; }
    // Where the touch began.
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    // Moves the touch to `location`, remembering the previous one.
    void moveTo(Vec2 location) {
        previous_ = location_;
        location_ = location;
    }

private:
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

} // namespace eng
