#pragma once
// A scene that owns a physics world hands the director one of these; the director
// steps it once per frame, after actions and before input.

namespace eng {

class PhysicsStepper {
public:
    virtual ~PhysicsStepper() = default;
    // Advances the world by `dt` seconds (the frame's delta: exactly 1/60 s headless).
    virtual void step(float dt) = 0;
};

} // namespace eng
