#pragma once
// The samples registry. Each sample is a small scene registered by name:
//
//   eng::Scene* makeEasingScene();
//   SAMPLE("easing", makeEasingScene, "every easing side by side");
//
// `samples NAME` shows it in a window; `samples NAME --headless --frames N
// --screenshot out.png` renders it offscreen; `samples --list` lists them.
// Scenes are built after the engine is set up like the game: design resolution
// 1536 × 2048 (fixed width), content scale 0.5, resources from hd/ and anims/,
// the UI atlases loaded.

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Scene.h"

#include <functional>
#include <string>
#include <vector>

namespace eng {
class Label;
}

namespace samples {

using SceneFactory = std::function<eng::Scene*()>;

struct SampleInfo {
    std::string name;
    std::string description;
    SceneFactory make;
};

// Registers a sample (at static initialisation); a repeated name is reported and ignored.
bool registerSample(const std::string& name, const std::string& description, SceneFactory make);
// Every sample, sorted by name.
std::vector<SampleInfo> allSamples();
const SampleInfo* findSample(const std::string& name);

// Shared look: the sample's title at the top of the screen, and a label helper.
void addTitle(eng::Scene* scene, const std::string& title);
eng::Label* makeLabel(const std::string& font, const std::string& text, eng::Vec2 position,
                      eng::Vec2 anchor = {0.5f, 0.5f});

} // namespace samples

#define SAMPLE_CONCAT_INNER(a, b) a##b
#define SAMPLE_CONCAT(a, b) SAMPLE_CONCAT_INNER(a, b)
#define SAMPLE(name, factory, ...)                                                                 \
    static const bool SAMPLE_CONCAT(sampleRegistered_, __LINE__) =                                 \
        ::samples::registerSample(name, "" __VA_ARGS__, factory)
