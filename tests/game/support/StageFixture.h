#pragma once
// A clean engine with a running scene at the game's design resolution (1536 x 2048
// shown fixed-width), the game's atlases loaded, stepped at exact 1/60 s frames.

#include "support/EngineTest.h"

#include "engine/base/Geometry.h"
#include "engine/core/Director.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/SpriteFrameCache.h"

#include <string>
#include <vector>

namespace gametest {

class StageFixture : public testsupport::EngineTest {
protected:
    void SetUp() override {
        testsupport::EngineTest::SetUp();
        director = eng::Director::getInstance();
        director->setFrameSize({768, 1024});
        director->setDesignResolution({1536, 2048});
        director->setContentScaleFactor(0.5f); // the art is made at half size
        for (const char* atlas : {"main_ui_4.plist", "main_ui_3.plist", "main_ui_2.plist",
                                  "main_ui_1.plist", "main_ui_0.plist", "regist_ui.plist"}) {
            eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
        }
        scene = eng::Scene::create();
        director->runWithScene(scene);
    }

    // Runs `frames` frames of 1/60 s.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            director->mainLoop(1.0 / 60.0);
            ++frame;
        }
    }
    // A touch that begins and ends at `at` (design coordinates), delivered next frame.
    void tap(eng::Vec2 at) {
        director->queueDesignTouch(eng::TouchPhase::Began, 1, at);
        director->queueDesignTouch(eng::TouchPhase::Ended, 1, at);
        step();
    }
    std::size_t listeners() const { return director->getTouchDispatcher()->listenerCount(); }

    // A full-screen node drawn under everything that claims every touch it hears.
    eng::Node* addBackstop() {
        eng::Node* back = eng::Node::create();
        scene->addChild(back, -1000);
        eng::TouchListener* l = eng::TouchListener::create();
        l->setSwallowTouches(true);
        l->onTouchBegan = [this](eng::Touch*) {
            ++backstopTouches;
            return true;
        };
        director->getTouchDispatcher()->addListener(l, back);
        return back;
    }

    float width() const { return director->getVisibleSize().width; }
    float height() const { return director->getVisibleSize().height; }

    eng::Director* director = nullptr;
    eng::Scene* scene = nullptr;
    int frame = 0;
    int backstopTouches = 0;
};

} // namespace gametest
