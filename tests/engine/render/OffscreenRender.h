#pragma once
// Renders scenes through the real director into an offscreen frame, one
// design unit per pixel unless a scale is given.

#include "engine/core/Director.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <memory>

namespace rendertest {

class Offscreen {
public:
    // A width × height pixel surface showing a design resolution of
    // (width / scale) × (height / scale).
    Offscreen(int width, int height, float scale = 1.f) {
        eng::Director* d = eng::Director::getInstance();
        d->setFrameSize({float(width), float(height)});
        d->setDesignResolution({width / scale, height / scale});
        renderer_ = eng::SdlRenderer::createOffscreen(width, height);
        EXPECT_TRUE(renderer_);
        d->setRenderer(renderer_.get());
    }
    ~Offscreen() {
        if (eng::Director* d = eng::Director::peekInstance()) {
            d->setRenderer(nullptr);
        }
    }
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;

    // Runs `scene` (the first time) and renders one frame.
    eng::Image render(eng::Scene* scene) {
        eng::Director* d = eng::Director::getInstance();
        if (d->getRunningScene() != scene) {
            d->runWithScene(scene);
        }
        d->mainLoop(1.0 / 60.0);
        return renderer_->lastFrame();
    }
    eng::SdlRenderer& renderer() { return *renderer_; }

private:
    std::unique_ptr<eng::SdlRenderer> renderer_;
};

inline void expectColor(const eng::Image& img, int x, int y, eng::Color4B want, int tolerance,
                        const char* what) {
    eng::Color4B got = img.at(x, y);
    EXPECT_TRUE(std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
                std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance)
        << what << " at (" << x << ", " << y << "): got " << int(got.r) << "," << int(got.g) << ","
        << int(got.b) << "," << int(got.a) << " want " << int(want.r) << "," << int(want.g) << ","
        << int(want.b) << "," << int(want.a);
}

} // namespace rendertest
