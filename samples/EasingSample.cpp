// Every easing curve side by side: one track per curve with its name; a dot runs
// each track in two seconds, rests, and starts again. Small marks on a track show
// where its curve is at each tenth of the run.
#include "Sample.h"

#include "engine/actions/Actions.h"
#include "engine/actions/Easing.h"
#include "engine/core/Director.h"
#include "engine/draw/DrawNode.h"
#include "engine/label/Label.h"
#include "engine/scene/LayerColor.h"

#include <algorithm>
#include <cmath>

#include <functional>

namespace {

using namespace eng;

// One row of the sample. The function and the wrapper must describe the same curve with the same
// parameter, such as 0.3 in both for the first elastic row; otherwise the dot would not pass the
// marks at the right times.
struct Curve {
    const char* name;
    // Maps elapsed time from 0 to 1 to progress along the track; used only to place the marks.
    std::function<float(float)> f;
    // Puts the easing action round a plain move; used only to drive the dot.
    std::function<ActionInterval*(ActionInterval*)> wrap;
};

const std::vector<Curve>& curves() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The order here sets both the row from top to bottom and the hue, and a new entry needs no
    // other change.
    static const std::vector<Curve> list = {
        {"linear", [](float t) { return t; }, [](ActionInterval* a) { return a; }},
        {"exponential in", easing::exponentialIn,
         [](ActionInterval* a) -> ActionInterval* { return EaseExponentialIn::create(a); }},
        {"exponential out", easing::exponentialOut,
         [](ActionInterval* a) -> ActionInterval* { return EaseExponentialOut::create(a); }},
        {"exponential in-out", easing::exponentialInOut,
         [](ActionInterval* a) -> ActionInterval* { return EaseExponentialInOut::create(a); }},
        {"sine in", easing::sineIn,
         [](ActionInterval* a) -> ActionInterval* { return EaseSineIn::create(a); }},
        {"sine out", easing::sineOut,
         [](ActionInterval* a) -> ActionInterval* { return EaseSineOut::create(a); }},
        {"sine in-out", easing::sineInOut,
         [](ActionInterval* a) -> ActionInterval* { return EaseSineInOut::create(a); }},
        {"elastic out 0.3", [](float t) { return easing::elasticOut(t, 0.3f); },
         [](ActionInterval* a) -> ActionInterval* { return EaseElasticOut::create(a, 0.3f); }},
        {"elastic in-out 0.45", [](float t) { return easing::elasticInOut(t, 0.45f); },
         [](ActionInterval* a) -> ActionInterval* { return EaseElasticInOut::create(a, 0.45f); }},
        {"bounce out", easing::bounceOut,
         [](ActionInterval* a) -> ActionInterval* { return EaseBounceOut::create(a); }},
        {"ease in 2", [](float t) { return easing::easeIn(t, 2.f); },
         [](ActionInterval* a) -> ActionInterval* { return EaseIn::create(a, 2.f); }},
        {"ease out 2", [](float t) { return easing::easeOut(t, 2.f); },
         [](ActionInterval* a) -> ActionInterval* { return EaseOut::create(a, 2.f); }},
        {"ease in-out 3", [](float t) { return easing::easeInOut(t, 3.f); },
         [](ActionInterval* a) -> ActionInterval* { return EaseInOut::create(a, 3.f); }},
    };
    return list;
}

// Converts a hue at full saturation to RGB. It needs n above zero and i below n, which keeps h
// from 0 up to but not including 6, one unit for each sixth of the wheel.
Color4F rowColor(std::size_t i, std::size_t n) {
    // Hues round the wheel, bright enough on the dark background.
    float h = static_cast<float>(i) / static_cast<float>(n) * 6.f;
    // The channel that is neither full nor zero rises and falls as a triangle wave. For i = 3 of
    // 13, h is about 1.38, so x is 1 - 0.38 = 0.62 and case 1 gives (0.62, 1, 0).
    float x = 1.f - std::abs(std::fmod(h, 2.f) - 1.f);
    Color4F c{1, 1, 1, 1};
    switch (static_cast<int>(h)) {
    case 0:
        c = {1, x, 0, 1};
        break;
    case 1:
        c = {x, 1, 0, 1};
        break;
    case 2:
        c = {0, 1, x, 1};
        break;
    case 3:
        c = {0, x, 1, 1};
        break;
    case 4:
        c = {x, 0, 1, 1};
        break;
    default:
        c = {1, 0, x, 1};
        break;
    }
    // Lifts each channel from the range 0..1 to 0.35..1, so pure red becomes (1, 0.35, 0.35).
    return {0.35f + 0.65f * c.r, 0.35f + 0.65f * c.g, 0.35f + 0.65f * c.b, 1.f};
}

Scene* makeEasingScene() {
    Scene* scene = Scene::create();
    const Size visible = Director::getInstance()->getVisibleSize();
    scene->addChild(LayerColor::create({24, 28, 44, 255}), -10);
    samples::addTitle(scene, "Easing");

    const auto& list = curves();
    const float top = visible.height - 260.f;
    // Rows are 140 apart unless that would push the last one below y = 120. With a visible height
    // of 1920, top is 1660 and the 12 gaps get 1540 / 12, about 128 each. The division needs at
    // least two curves.
    const float step = std::min(140.f, (top - 120.f) / static_cast<float>(list.size() - 1));
    // The tracks start well to the right of the names, which begin at x = 60.
    const float x0 = 780.f, x1 = visible.width - 170.f;

    DrawNode* tracks = DrawNode::create();
    scene->addChild(tracks);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Curve& c = list[i];
        const float y = top - step * static_cast<float>(i);
        const Color4F color = rowColor(i, list.size());
        scene->addChild(samples::makeLabel("font_white.fnt", c.name, {60.f, y}, {0.f, 0.5f}));
        tracks->drawSegment({x0, y}, {x1, y}, 5.f, {0.35f, 0.38f, 0.5f, 1.f});
        // The ends are left out, as progress there is just the start and end of the track. A curve
        // that overshoots, like the elastic ones, gives values above 1, and those marks land to
        // the right of x1.
        for (int k = 1; k < 10; ++k) {
            float x = x0 + (x1 - x0) * c.f(static_cast<float>(k) / 10.f);
            tracks->drawDot({x, y}, 9.f, {color.r, color.g, color.b, 0.55f});
        }
        // The circle is drawn round the node's own origin, so moving the node moves the dot. It
        // sits at order 1, above the tracks and marks.
        DrawNode* dot = DrawNode::create();
        dot->drawDot({0.f, 0.f}, 26.f, color);
        dot->setPosition(x0, y);
        scene->addChild(dot, 1);
        // Only the move is eased; the rests stay outside the wrapper. Place puts the dot back at
        // x0, since a second move to x1 would otherwise start where it ends. A cycle takes 2 + 0.7
        // + 0.3 = 3 seconds in every row, which keeps the dots in step.
        ActionInterval* run = c.wrap(MoveTo::create(2.f, {x1, y}));
        dot->runAction(RepeatForever::create(Sequence::create(
            run, DelayTime::create(0.7f), Place::create({x0, y}), DelayTime::create(0.3f))));
    }
    return scene;
}

} // namespace

SAMPLE("easing", makeEasingScene, "every easing curve side by side");
