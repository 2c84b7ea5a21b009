// A level record played: the input is one level of the level table (a property-list
// dictionary with the keys of "maps.plist", or a whole table), started the way
// `--level 0 --boosters 0,1,2,3` starts it in a headless run of the real game, and
// played for 400 frames with a finger dragged across the playfield now and then.
// Whatever the record holds, the level plays without a sanitizer's complaint and
// within the playfield's means.
#include "FuzzSupport.h"

#include "app/AppDelegate.h"
#include "app/StartHook.h"
#include "data/LevelManager.h"
#include "driver/GameState.h"
#include "driver/Script.h"
#include "host/HostOptions.h"

#include <cstdlib>

#ifndef CARROWDEEN_RESOURCES
#define CARROWDEEN_RESOURCES "Resources"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eng::Value root;
    if (!fuzzsupport::beginPropertyList(data, size, root) ||
        root.getType() != eng::Value::Type::Map) {
        return 0;
    }
    eng::ValueMap table;
    if (root.asValueMap().count("size") != 0) {
        table = root.asValueMap();
    } else {
        table["size"] = eng::Value(1);
        table["map1"] = root;
    }
    // Drags across the middle of the playfield (design units), every 50 frames.
    std::string touches;
    for (int frame = 220; frame < 400; frame += 50) {
        touches += std::to_string(frame) + " began 300 900\n";
        for (int i = 1; i <= 4; ++i) {
            touches += std::to_string(frame + i) + " moved " + std::to_string(300 + 220 * i) + " " +
                       std::to_string(900 + 60 * i) + "\n";
        }
        touches += std::to_string(frame + 5) + " ended 1180 1140\n";
    }

    host::HostOptions options;
    options.headless = true;
    options.frames = 400;
    options.resourcesDir = CARROWDEEN_RESOURCES;
    options.dataDir = fuzzsupport::scratch() + "data";
    options.touchesFile = fuzzsupport::writeScratch("touches.txt", touches);
    options.scriptName = "fuzz";
    eng::Parsed<driver::Command> start = driver::levelCommand("0", "0,1,2,3");
    if (!start.usable()) {
        std::abort();
    }
    options.script.commands.push_back(std::move(start.value));
    options.appStart = [table] {
        appDelegate()->launch();
        LevelManager::getInstance()->loadMapsFrom(table);
    };
    carrowdeen_app_init();
    driver::registerStateSections();
    host::runHeadless(options);
    return 0;
}
