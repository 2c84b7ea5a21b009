#pragma once
// The director owns the running scene and runs the frame.
//
// One frame, mainLoop(dt), does in this order:
//   1. scene switch: a scene passed to replaceScene becomes the running scene (the
//      old one leaves the stage, is cleaned up and released);
//   2. scheduler: per-frame updates, then timed callbacks;
//   3. actions;
//   4. physics: the running scene's stepper, stepped by dt;
//      (steps 2-4 run getStepsPerFrame() times, each by dt: a fast-forward plays the
//      same steps as that many frames would, drawn once)
//   5. input: touches queued since the last frame, in the order they were queued;
//   6. render: the running scene through the renderer (when one is set); once it
//      is drawn and before it is shown, the profile writes the frame's logic started
//      (services/SaveWriter.h) are waited for, so nothing is seen before it is saved;
//      without a renderer they are waited for at the end of this step;
//   7. the autorelease pool is drained.
// Before step 1 the director notes how many log lines have been written, so the
// state dump can show the lines of the last frame (getFrameLogMark).
// The clock is the caller's: hosts pass the frame's delta (headless: exactly 1/60 s).
//
// View: the design resolution is shown with one of two policies.
//   FixedWidth: the whole design width fits the frame's width, and the visible height
//     follows the frame's aspect ratio (visible size = design width × frame height ÷
//     scale); the view fills the frame.
//   Portrait: the game's own frame. The design width as in FixedWidth, but the visible
//     height stays between the design height (the widest frame the game is laid out
//     for) and kTallestAspect × the design width (the tallest phone); a frame outside
//     that range shows the nearest of the two, as large as fits, centred, with black
//     bars above and below (letterbox) or at the sides (pillarbox). Nothing is drawn
//     into the bars, and a touch maps through the same view (a touch in a bar lands
//     outside the visible rectangle).
// The visible origin is (0, 0) and the window size (getWinSize) equals the visible
// size; getViewport() is the view's rectangle in frame pixels.

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class ActionManager;
class FrameStats;
class Renderer;
class Scene;
class Scheduler;
class TouchDispatcher;

enum class ResolutionPolicy { FixedWidth, Portrait };

class Director {
public:
    // The director, created on first use (its reset is registered with the lifecycle).
    static Director* getInstance();
    // The director if it exists, else nullptr (never creates one).
    static Director* peekInstance();

    // ---- scenes ----
    // Starts the first scene at once. With a scene already running it acts as replaceScene.
    void runWithScene(Scene* scene);
    // Makes `scene` the running scene at the start of the next frame. A later call
    // before that frame wins.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_.get(); }
    // The scene waiting for the next frame boundary, or nullptr.
    Scene* getNextScene() const { return next_.get(); }
    // Leaves the running scene (cleaned up and released) and drops a pending one.
    void end();

    // ---- view ----
    void setFrameSize(Size pixels);
    Size getFrameSize() const { return frameSize_; }
    void setDesignResolution(Size design, ResolutionPolicy policy = ResolutionPolicy::FixedWidth);
    Size getDesignResolution() const { return design_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // The tallest frame the Portrait policy follows: height ÷ width of a 20:9 phone.
    static constexpr float kTallestAspect = 20.f / 9.f;
    // Where the view sits in the frame, in frame pixels (origin top-left): the whole
    // frame, or the part between the bars.
    Rect getViewport() const { return viewport_; }
    Vec2 getVisibleOrigin() const { return {0.f, 0.f}; }
    Size getVisibleSize() const { return visibleSize_; }
    Size getWinSize() const { return visibleSize_; }
    // Frame pixels per design unit.
    float getViewScale() const { return viewScale_; }
    // Design coordinates (y up) ↔ frame pixels (y down).
    Vec2 pixelsToDesign(Vec2 pixels) const;
    Vec2 designToPixels(Vec2 design) const;
    Affine designToPixelsTransform() const;

    void setContentScaleFactor(float factor) { contentScale_ = factor > 0.f ? factor : 1.f; }
    float getContentScaleFactor() const { return contentScale_; }
    void setAnimationInterval(double seconds) {
        animationInterval_ = seconds > 0.0 ? seconds : 1.0 / 60.0;
    }
    double getAnimationInterval() const { return animationInterval_; }
    void setDisplayStats(bool show) { displayStats_ = show; }
    bool isDisplayStats() const { return displayStats_; }

    // ---- frame ----
    void mainLoop(double dt);
    // While stopped, mainLoop does nothing (the app is in the background).
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    uint64_t getTotalFrames() const { return totalFrames_; }
    // How many times a frame steps the scheduler, the actions and the physics (1, the
    // default, is normal speed; at least 1). Read again before every step, so a change
    // made during a step takes effect at once: set back to 1, the frame ends after the
    // step that did it.
    void setStepsPerFrame(int steps) { stepsPerFrame_ = steps < 1 ? 1 : steps; }
    int getStepsPerFrame() const { return stepsPerFrame_; }
    // logcapture::totalLogged() when the last frame began (0 before the first).
    uint64_t getFrameLogMark() const { return frameLogMark_; }
    // Draws the running scene through `renderer` now, as step 6 of a frame does,
    // without running a frame (a screenshot of the frame on show).
    void render(Renderer& renderer);
    // Not owned; nullptr draws nothing.
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    // Times every frame's logic, drawing and wait for its saves (counted in neither)
    // into `stats` (not owned); nullptr, the default, reads no clock.
    void setFrameStats(FrameStats* stats) { frameStats_ = stats; }
    Renderer* getRenderer() const { return renderer_; }

    // ---- input ----
    TouchDispatcher* getTouchDispatcher() const { return touches_.get(); }
    // Queues a touch at window pixels (origin top-left, y down), delivered in the
    // next frame's input step.
    void queueTouch(TouchPhase phase, int id, Vec2 pixels);
    // Same, at design coordinates (scripted input).
    void queueDesignTouch(TouchPhase phase, int id, Vec2 design);
    // Touch events handed to the dispatcher so far (shown in the state dump); the steps
    // a long move is split into count as the one event they came from.
    uint64_t getTouchesDelivered() const { return touchesDelivered_; }
    // The longest step a moving touch makes, in design units: a move (or the lift)
    // farther than that from where the touch was is delivered as moves in equal steps
    // along the segment, so whatever the finger crossed hears it in order. 0 (the
    // default) delivers every move as it came.
    void setTouchMoveStep(float designUnits) {
        touchMoveStep_ = designUnits > 0.f ? designUnits : 0.f;
    }
    float getTouchMoveStep() const { return touchMoveStep_; }
    // Told of every touch event as the input step takes it from the queue, before it is
    // dispatched (phase, finger id, design point, frames completed before this one).
    // For recording a session; null (the default) costs nothing.
    using TouchObserver = void (*)(void* context, TouchPhase phase, int id, Vec2 design,
                                   uint64_t frame);
    void setTouchObserver(TouchObserver observer, void* context) {
        touchObserver_ = observer;
        touchObserverContext_ = context;
    }

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actions_.get(); }

    ~Director();

private:
    Director();
    void updateView();
    void switchScene();
    // The renderer's work before it shows a frame: the frame's writes land.
    static void beforeShow(void* unused);
    void deliverTouches();
    // Moves `touch` towards `to` in steps of at most touchMoveStep_, stopping one step
    // short of it (the caller delivers the last one).
    void deliverSteps(Touch* touch, Vec2 to);

    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<TouchDispatcher> touches_;
    Renderer* renderer_ = nullptr;
    FrameStats* frameStats_ = nullptr;
    // Seconds this frame waited, inside its drawing, for its writes to land.
    double saveWaitInDraw_ = 0.0;

    Size frameSize_{768.f, 1024.f};
    Size design_{768.f, 1024.f};
    Size visibleSize_{768.f, 1024.f};
    ResolutionPolicy policy_ = ResolutionPolicy::FixedWidth;
    Rect viewport_{{0.f, 0.f}, {768.f, 1024.f}};
    float viewScale_ = 1.f;
    float contentScale_ = 1.f;
    double animationInterval_ = 1.0 / 60.0;
    bool displayStats_ = false;
    bool animating_ = true;
    uint64_t totalFrames_ = 0;
    int stepsPerFrame_ = 1;
    uint64_t touchesDelivered_ = 0;
    float touchMoveStep_ = 0.f;
    TouchObserver touchObserver_ = nullptr;
    void* touchObserverContext_ = nullptr;
    uint64_t frameLogMark_ = 0;

    struct QueuedTouch {
        TouchPhase phase;
        int id;
        Vec2 design;
    };
    std::vector<QueuedTouch> queued_;
    std::vector<QueuedTouch> spareQueue_; // storage reused frame after frame
    std::vector<RefPtr<Touch>> active_;
};

} // namespace eng
