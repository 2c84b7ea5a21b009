#include "engine/core/Director.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/core/FrameStats.h"
#include "engine/core/Scheduler.h"
#include "engine/core/StateDump.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/services/SaveWriter.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace eng {

namespace {
Director* gDirector = nullptr;
} // namespace

Director* Director::getInstance() {
    if (!gDirector) {
        gDirector = new Director();
        statedump::setSection("director", [] {
            Director* d = gDirector;
            if (!d) {
                return nlohmann::json(nullptr);
            }
            return nlohmann::json{
                {"totalFrames", d->totalFrames_},
                {"frameSize", {d->frameSize_.width, d->frameSize_.height}},
                {"visibleSize", {d->visibleSize_.width, d->visibleSize_.height}},
                {"touchesDelivered", d->touchesDelivered_},
            };
        });
        lifecycle::onReset([] {
            statedump::removeSection("director");
            Director* d = gDirector;
            if (!d) {
                return;
            }
            // Leave the stage while the director still exists (node destructors talk
            // to it), then let the pool free what the stage left behind.
            d->end();
            AutoreleasePool::current().drain();
            gDirector = nullptr;
            delete d;
        });
    }
    return gDirector;
}

Director* Director::peekInstance() {
    return gDirector;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()), actions_(std::make_unique<ActionManager>()),
      touches_(std::make_unique<TouchDispatcher>()) {}

Director::~Director() {
    // A save a frame started lands (and is taken back) before the director goes.
    savewriter::frameEnds();
    // Nodes still alive elsewhere must not reach back into a half-destroyed director.
    if (gDirector == this) {
        gDirector = nullptr;
    }
    active_.clear();
}

// ---------------------------------------------------------------- scenes

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        return;
    }
    if (running_) {
        replaceScene(scene);
        return;
    }
    next_.reset();
    running_ = scene;
    running_->onEnter();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        return;
    }
    if (!running_) {
        runWithScene(scene);
        return;
    }
    next_ = scene;
}

void Director::switchScene() {
    if (!next_) {
        return;
    }
    RefPtr<Scene> old = running_;
    running_ = std::move(next_);
    next_.reset();
    if (old && old != running_) {
        if (old->isRunning()) {
            old->onExit();
        }
        old->cleanup();
    }
    old.reset();
    if (running_ && !running_->isRunning()) {
        running_->onEnter();
    }
}

void Director::end() {
    next_.reset();
    RefPtr<Scene> old = std::move(running_);
    running_.reset();
    if (old) {
        if (old->isRunning()) {
            old->onExit();
        }
        old->cleanup();
    }
    queued_.clear();
    active_.clear();
}

// ---------------------------------------------------------------- view

void Director::setFrameSize(Size pixels) {
    if (pixels.width <= 0.f || pixels.height <= 0.f) {
        logf("director", "ignored frame size %gx%g", pixels.width, pixels.height);
        return;
    }
    frameSize_ = pixels;
    updateView();
}

void Director::setDesignResolution(Size design, ResolutionPolicy policy) {
    if (design.width <= 0.f || design.height <= 0.f) {
        logf("director", "ignored design resolution %gx%g", design.width, design.height);
        return;
    }
    design_ = design;
    policy_ = policy;
    updateView();
}

void Director::updateView() {
    // Fixed width: the design width spans the frame; the height follows the frame.
    viewScale_ = frameSize_.width / design_.width;
    visibleSize_ = {design_.width, frameSize_.height / viewScale_};
    viewport_ = {{0.f, 0.f}, frameSize_};
    if (policy_ != ResolutionPolicy::Portrait) {
        return;
    }
    // The visible height stays between the design height and the tallest phone's;
    // the view is then as large as the frame holds, centred.
    const float lowest = design_.height;
    const float tallest = std::max(design_.width * kTallestAspect, lowest);
    visibleSize_.height = std::clamp(visibleSize_.height, lowest, tallest);
    viewScale_ =
        std::min(frameSize_.width / visibleSize_.width, frameSize_.height / visibleSize_.height);
    const Size shown{visibleSize_.width * viewScale_, visibleSize_.height * viewScale_};
    viewport_ = {
        {(frameSize_.width - shown.width) * 0.5f, (frameSize_.height - shown.height) * 0.5f},
        shown};
}

Vec2 Director::pixelsToDesign(Vec2 pixels) const {
    const Vec2 o = viewport_.origin;
    return {(pixels.x - o.x) / viewScale_, (o.y + viewport_.size.height - pixels.y) / viewScale_};
}

Vec2 Director::designToPixels(Vec2 design) const {
    const Vec2 o = viewport_.origin;
    return {o.x + design.x * viewScale_, o.y + viewport_.size.height - design.y * viewScale_};
}

Affine Director::designToPixelsTransform() const {
    Affine t;
    t.a = viewScale_;
    t.d = -viewScale_;
    t.tx = viewport_.origin.x;
    t.ty = viewport_.origin.y + viewport_.size.height;
    return t;
}

// ---------------------------------------------------------------- frame

void Director::mainLoop(double dt) {
    if (!animating_) {
        return;
    }
    // The clock is read only while frame times are recorded.
    using Clock = std::chrono::steady_clock;
    FrameStats* const stats = frameStats_;
    Clock::time_point start, drawStart, drawEnd;
    if (stats) {
        start = Clock::now();
    }
    saveWaitInDraw_ = 0.0;
    savewriter::frameBegins();
    frameLogMark_ = logcapture::totalLogged();
    const float step = static_cast<float>(dt);
    switchScene();
    for (int i = 0; i < stepsPerFrame_; ++i) {
        scheduler_->update(step);
        actions_->update(step);
        if (running_) {
            if (PhysicsStepper* stepper = running_->getPhysicsStepper()) {
                stepper->step(step);
            }
        }
    }
    deliverTouches();
    if (stats) {
        drawStart = Clock::now();
    }
    if (renderer_) {
        render(*renderer_);
    }
    if (stats) {
        drawEnd = Clock::now();
    }
    // Without a renderer (or one that did not call back) the frame's writes land now,
    // before the next frame's logic.
    const double saveWaitAfterDraw = savewriter::frameEnds();
    ++totalFrames_;
    AutoreleasePool::current().drain();
    if (stats) {
        const std::chrono::duration<double> logic = (drawStart - start) + (Clock::now() - drawEnd);
        const std::chrono::duration<double> drawing = drawEnd - drawStart;
        stats->addFrame(logic.count() - saveWaitAfterDraw, drawing.count() - saveWaitInDraw_,
                        totalFrames_, saveWaitInDraw_ + saveWaitAfterDraw);
    }
}

void Director::beforeShow(void*) {
    // The director is looked up, not kept: a renderer may outlive it.
    const double waited = savewriter::frameEnds();
    if (gDirector != nullptr) {
        gDirector->saveWaitInDraw_ += waited;
    }
}

void Director::render(Renderer& renderer) {
    renderer.setBeforeShow(&Director::beforeShow, nullptr);
    renderer.beginFrame(Color4B{0, 0, 0, 255}, designToPixelsTransform());
    if (viewport_.size != frameSize_) {
        renderer.setClipRect(viewport_);
    }
    if (running_) {
        running_->visit(renderer, Affine::identity());
    }
    renderer.endFrame();
}

// ---------------------------------------------------------------- input

void Director::queueTouch(TouchPhase phase, int id, Vec2 pixels) {
    queueDesignTouch(phase, id, pixelsToDesign(pixels));
}

void Director::queueDesignTouch(TouchPhase phase, int id, Vec2 design) {
    queued_.push_back({phase, id, design});
}

void Director::deliverTouches() {
    std::vector<QueuedTouch> events;
    events.swap(queued_);      // touches queued by handlers wait for the next frame
    queued_.swap(spareQueue_); // and go into storage kept from an earlier frame
    for (const QueuedTouch& e : events) {
        if (touchObserver_ != nullptr) {
            touchObserver_(touchObserverContext_, e.phase, e.id, e.design, totalFrames_);
        }
        auto it = std::find_if(active_.begin(), active_.end(),
                               [&](const RefPtr<Touch>& t) { return t->getId() == e.id; });
        RefPtr<Touch> touch;
        if (e.phase == TouchPhase::Began) {
            if (it != active_.end()) {
                // A finger that never lifted: end the old touch first.
                RefPtr<Touch> old = *it;
                active_.erase(it);
                touches_->dispatch(TouchPhase::Cancelled, old.get());
            }
            touch = Touch::create(e.id, e.design);
            active_.push_back(touch);
        } else {
            if (it == active_.end()) {
                continue; // moved/ended without a began: nobody can have claimed it
            }
            touch = *it;
            if (e.phase != TouchPhase::Cancelled) {
                deliverSteps(touch.get(), e.design);
            }
            touch->moveTo(e.design);
            if (e.phase != TouchPhase::Moved) {
                active_.erase(it);
            }
        }
        touches_->dispatch(e.phase, touch.get());
        ++touchesDelivered_;
    }
    events.clear();
    spareQueue_.swap(events);
}

void Director::deliverSteps(Touch* touch, Vec2 to) {
    if (touchMoveStep_ <= 0.f) {
        return;
    }
    const Vec2 from = touch->getLocation();
    const Vec2 d = to - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (!(length > touchMoveStep_)) {
        return; // a short move (or a bad point) goes as it came
    }
    // Capped, so a wild point cannot stall the frame; 4096 steps span any screen.
    const int steps = static_cast<int>(std::min(std::ceil(length / touchMoveStep_), 4096.f));
    RefPtr<Touch> keep(touch);
    for (int i = 1; i < steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        touch->moveTo(from + d * t);
        touches_->dispatch(TouchPhase::Moved, touch);
    }
}

} // namespace eng
