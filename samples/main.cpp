// samples: the engine's sample scenes, in a window or rendered headless.
//   samples --list
//   samples NAME [--window WxH] [--frames N] [--screenshot FILE]
//   samples NAME --headless --frames N --screenshot FILE
#include "Sample.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/services/FileUtils.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "host/HostOptions.h"
#include "host/WindowHost.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>

#ifndef CARROWDEEN_RESOURCES
#define CARROWDEEN_RESOURCES "Resources"
#endif

namespace {

// The same view and resources as the game.
void configureEngine() {
    eng::Director* director = eng::Director::getInstance();
    director->setAnimationInterval(1.0 / 60.0);
    director->setDesignResolution({1536.f, 2048.f}, eng::ResolutionPolicy::Portrait);
    director->setContentScaleFactor(0.5f);
    eng::FileUtils::getInstance()->setSearchPaths({"hd", "anims"});
    for (const char* atlas : {"main_ui_0.plist", "main_ui_1.plist", "main_ui_2.plist",
                              "main_ui_3.plist", "main_ui_4.plist", "regist_ui.plist"}) {
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
    }
}

} // namespace

int main(int argc, char** argv) {
    host::HostOptions options;
    options.resourcesDir = CARROWDEEN_RESOURCES;
    std::string name;
    bool list = false;

    CLI::App app{"Carrowdeen engine samples", "samples"};
    app.add_option("name", name, "The sample to run (see --list)");
    app.add_flag("--list", list, "List the samples and exit");
    app.add_flag("--headless", options.headless, "Render offscreen instead of opening a window");
    app.add_option("--frames", options.frames,
                   "Frames to run (headless: required; window: close after N, 0 = until closed)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--resources", options.resourcesDir, "Folder of the packaged assets")
        ->check(host::nonEmptyPath() & CLI::ExistingDirectory)
        ->capture_default_str();
    // Samples play levels and save as the game does; they never touch the player's own
    // progress, so their writable folder is a scratch one unless told otherwise.
    options.dataDir = (std::filesystem::temp_directory_path() / "carrowdeen-samples/").string();
    options.lockDataFolder = false; // samples save nothing of the game's
    app.add_option("--data-dir", options.dataDir, "Writable folder")
        ->check(host::nonEmptyPath())
        ->capture_default_str();
    host::addDisplayOptions(app, options);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help exits 0; a bad flag is a usage error, as in the game.
        int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    if (!list && !host::checkRunPaths(options, "samples")) {
        return 2;
    }
    eng::logging::setDebug(options.verbose);

    if (list || name.empty()) {
        for (const samples::SampleInfo& s : samples::allSamples()) {
            std::printf("%-12s %s\n", s.name.c_str(), s.description.c_str());
        }
        return list ? 0 : 2;
    }
    if (options.headless && options.frames == 0) {
        std::fprintf(stderr, "samples: --headless needs --frames N (N > 0)\n");
        return 2;
    }
    const samples::SampleInfo* sample = samples::findSample(name);
    if (!sample) {
        std::fprintf(stderr, "samples: no sample '%s' (try --list)\n", name.c_str());
        return 2;
    }
    options.appStart = [sample] {
        configureEngine();
        eng::Director::getInstance()->runWithScene(sample->make());
    };
    return options.headless ? host::runHeadless(options) : host::runWindowHost(options);
}
