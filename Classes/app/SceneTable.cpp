/*
 * Maps scene ids to the functions that build the screens. The table is filled with the game's own
 * screens on first use; create() looks an id up and calls its entry, and setFactory() can replace
 * or clear one. A reset drops the table, and with it such replacements.
 */
#include "flow/SceneTable.h"

#include "flow/GameManager.h"
#include "gameplay/GameplayScene.h"
#include "screens/MenuScene.h"
#include "screens/SelectLevelScene.h"

#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"

#include <array>

namespace scenetable {

namespace {

using Entry = std::function<eng::Scene*(const MapArrival&)>;
using Table = std::array<Entry, kSceneCount>;

// The game's screens. Each screen's scene class adds its create() here.
Table gameTable() {
    Table t;
    t[sceneNumber(SceneId::Menu)] = [](const MapArrival&) {
        return static_cast<eng::Scene*>(MenuScene::create());
    };
    t[sceneNumber(SceneId::Map)] = [](const MapArrival& arrival) {
        SelectLevelScene* map = SelectLevelScene::create(arrival);
        // The arrival is spent only once the map exists, using the copy or reference its level
        // layer holds; a failed creation leaves it unspent.
        if (map != nullptr) {
            GameManager::spendArrival(map->getLevelLayer()->getArrival());
        }
        return static_cast<eng::Scene*>(map);
    };
    t[sceneNumber(SceneId::Level)] = [](const MapArrival&) {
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
    // One comparison covers both ends: as unsigned, -1 becomes a huge number and fails like an id
    // that is too large.
    return static_cast<unsigned>(id) < static_cast<unsigned>(kSceneCount);
}

} // namespace

eng::Scene* create(int id, const MapArrival& arrival) {
    if (!validId(id)) {
        return nullptr;
    }
    const Entry& entry = table()[static_cast<std::size_t>(id)];
    // A slot is empty when no screen was entered for it or setFactory() cleared it.
    if (!entry) {
        eng::logf("scene", "scene %d is not in the game yet", id);
        return nullptr;
    }
    return entry(arrival);
}

void setFactory(int id, Factory factory) {
    if (!validId(id)) {
        eng::logf("scene", "setFactory: no scene id %d", id);
        return;
    }
    Entry entry;
    // An empty factory leaves the entry empty, so create() reports it and returns nullptr. Wrapped
    // in the lambda it would look filled and fail when called. The wrapper drops the arrival,
    // since a factory takes no argument.
    if (factory) {
        entry = [factory = std::move(factory)](const MapArrival&) { return factory(); };
    }
    table()[static_cast<std::size_t>(id)] = std::move(entry);
}

} // namespace scenetable
