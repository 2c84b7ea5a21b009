/*
 * Keeps the samples in one map keyed by name, filled through registerSample during static
 * initialisation, before main looks anything up. Listing copies the entries out in key order,
 * while lookup returns a pointer into the map, which stays valid because entries are never erased
 * or replaced. The label helpers below do not touch the map.
 */
#include "Sample.h"

#include "engine/core/Director.h"
#include "engine/label/Label.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace samples {

namespace {
std::map<std::string, SampleInfo>& registry() {
    // Built on the first call, so a SAMPLE in another source file can register even if its
    // initialiser runs before this file's own.
    static std::map<std::string, SampleInfo> samples;
    return samples;
}
} // namespace

bool registerSample(const std::string& name, const std::string& description, SceneFactory make) {
    auto [it, added] = registry().emplace(name, SampleInfo{name, description, std::move(make)});
    if (!added) {
        std::fprintf(stderr, "samples: '%s' is registered twice; keeping the first\n",
                     name.c_str());
    }
    return added;
}

std::vector<SampleInfo> allSamples() {
    std::vector<SampleInfo> list;
    for (const auto& [name, info] : registry()) {
        list.push_back(info);
    }
    return list;
}

const SampleInfo* findSample(const std::string& name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : &it->second;
}

eng::Label* makeLabel(const std::string& font, const std::string& text, eng::Vec2 position,
                      eng::Vec2 anchor) {
    eng::Label* label = eng::Label::createWithBMFont(font, text);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    return label;
}

void addTitle(eng::Scene* scene, const std::string& title) {
    eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    eng::Label* label =
        makeLabel("font_yellow.fnt", title, {visible.width / 2, visible.height - 90});
    label->setScale(1.4f);
    scene->addChild(label, 10);
}

} // namespace samples
