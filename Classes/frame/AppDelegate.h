#pragma once
// The application delegate: the engine calls it when the graphics context exists
// (launch) and when the app moves to and from the background.

#include "engine/base/Geometry.h"

#include <string>
#include <vector>

// Bit depths of the graphics context the game asks for.
struct ContextAttributes {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
    bool multisampling = false;
};

// Art is chosen by the height of the device's frame.
struct ResolutionBucket {
    eng::Size resourceSize;
    const char* folder;
};

class AppDelegate {
public:
    // Name of the game's view (the window title on the desktop).
    static constexpr const char* kViewName = "Carrowdeenfable";
    static constexpr float kDesignWidth = 1536.0f;
    static constexpr float kDesignHeight = 2048.0f;

    ContextAttributes contextAttributes() const;

    // The graphics context is ready: configures the view and the resources, loads
    // the game data and shows the main menu.
    bool launch();
    // The frame loop stops and restarts; going to the background also saves the
    // progress and the key-value store, since the system may end the app there
    // without warning. Sound is left as it is.
    void enterBackground();
    void enterForeground();

    // The resolution bucket of a frame `frameHeight` pixels high.
    static ResolutionBucket bucketForFrameHeight(float frameHeight);
    static float contentScaleFor(const ResolutionBucket& bucket);
};
