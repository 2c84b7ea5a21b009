#include "flow/SceneTable.h"

#include "gameplay/GameplayScene.h"
#include "screens/MenuScene.h"
#include "screens/SelectLevelScene.h"

#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"

#include <array>

namespace scenetable {

namespace {

using Table = std::array<Factory, kSceneCount>;

// The game's screens. Each screen's scene class adds its create() here.
Table gameTable() {
    Table t;
    t[sceneNumber(SceneId::Menu)] = [] { return static_cast<eng::Scene*>(MenuScene::create()); };
    t[sceneNumber(SceneId::Map)] = [] {
        return static_cast<eng::Scene*>(SelectLevelScene::create());
    };
    t[sceneNumber(SceneId::Level)] = [] {
        return static_cast<eng::Scene*>(GameplayScene::create());
    };
    return t;
}

Table* gTable = nullptr;

Table& table() {
    if (gTable == nullptr) {
        gTable = new Table(gameTable());
        eng::lifecycle::onReset([] {
            delete gTable;
            gTable = nullptr;
        });
    }
    return *gTable;
}

bool validId(int id) {
    return static_cast<unsigned>(id) < static_cast<unsigned>(kSceneCount);
}

} // namespace

eng::Scene* create(int id) {
    if (!validId(id)) {
        return nullptr;
    }
    const Factory& factory = table()[static_cast<std::size_t>(id)];
    if (!factory) {
        eng::logf("scene", "scene %d is not in the game yet", id);
        return nullptr;
    }
    return factory();
}

void setFactory(int id, Factory factory) {
    if (!validId(id)) {
        eng::logf("scene", "setFactory: no scene id %d", id);
        return;
    }
    table()[static_cast<std::size_t>(id)] = std::move(factory);
}

} // namespace scenetable
