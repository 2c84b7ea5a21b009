#pragma once
// The application delegate: the engine calls it when the graphics context exists
// (launch) and when the app moves to and from the background.

#include "base/DesignSize.h"

#include "engine/base/Geometry.h"

#include <string>
#include <vector>

// Art is chosen by the height of the device's frame: above 768 pixels, above 320,
// and the rest. The three bands use the same half-size art for now, so there is one
// bucket.
struct ResolutionBucket {
    eng::Size resourceSize;
    const char* folder;
};

class AppDelegate {
public:
    // Name of the game's view (the window title on the desktop).
    static constexpr const char* kViewName = "Carrowdeenfable";
    static constexpr float kDesignWidth = design::kWidth;
    static constexpr float kDesignHeight = design::kHeight;

    // The graphics context is ready: configures the view and the resources, loads
    // the game data and shows the main menu.
    bool launch();
    // The frame loop stops and restarts; going to the background also saves the
    // progress and the key-value store, since the system may end the app there
    // without warning. Sound is left as it is.
    void enterBackground();
    void enterForeground();

    // The resolution bucket of every frame height.
    static const ResolutionBucket& resolutionBucket();
    static float contentScaleFor(const ResolutionBucket& bucket);
};
