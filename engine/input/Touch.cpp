/*
 * Creates touches and listeners as autoreleased objects, so whoever needs one for longer must hold
 * a reference.
 */
#include "engine/input/Touch.h"

#include "engine/input/TouchListener.h"

namespace eng {

Touch* Touch::create(int id, Vec2 location) {
    return createAutoreleased<Touch>(id, location);
}

bool Touch::init(int id, Vec2 location) {
    id_ = id;
    // All three start equal, so a new touch has a zero delta until its first moveTo.
    location_ = previous_ = start_ = location;
    return true;
}

TouchListener* TouchListener::create() {
    return createAutoreleased<TouchListener>();
}

} // namespace eng
