#pragma once
// What a script run in process steps: the director by exactly 1/60 s a frame, as the
// headless host does, with no renderer for screenshots.

#include "driver/ScriptRunner.h"

#include "engine/core/Director.h"

#include <string>

namespace gametest {

class ScriptFrames : public driver::FrameHost {
public:
    bool step() override {
        eng::Director::getInstance()->mainLoop(1.0 / 60.0);
        ++count;
        return true;
    }
    bool screenshot(const std::string&, std::string& error) override {
        error = "no renderer in this test";
        return false;
    }
    // Frames stepped so far.
    int count = 0;
};

} // namespace gametest
