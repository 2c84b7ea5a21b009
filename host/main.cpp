// carrowdeen: the desktop and headless host. main() only turns the command line
// into HostOptions and hands them to the headless or the window host.
#include "host/HostOptions.h"
#include "host/SimulatedHost.h"
#include "host/WindowHost.h"

#include "app/AppDelegate.h"
#include "app/AppSwitch.h"
#include "app/BackKey.h"
#include "app/StartHook.h"
#include "flow/GameManager.h"

#include "driver/GameState.h"
#include "driver/Script.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#ifndef CARROWDEEN_RESOURCES
// Used only when the build defines no folder of its own; being relative, it is looked up from the
// working directory.
#define CARROWDEEN_RESOURCES "Resources"
#endif

namespace host {

// Reads and parses the script file into `out`; false (the reason printed) when the
// file cannot be read or a line is malformed.
bool loadScript(const std::string& path, driver::Script& out) {
    // A script is a text somebody wrote: a regular file of a sane size.
    constexpr std::uintmax_t kMaxScriptBytes = 16u * 1024u * 1024u;
    std::error_code ec;
    // The error_code overloads do not throw. A missing path is not a regular file, and a failed
    // file_size() sets ec, so each case ends in the same message. The size is tested before
    // reading because the whole file is then held in memory.
    if (!std::filesystem::is_regular_file(path, ec) ||
        std::filesystem::file_size(path, ec) > kMaxScriptBytes || ec) {
        std::fprintf(stderr, "carrowdeen: the script %s is not a regular file of at most 16 MiB\n",
                     path.c_str());
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (!in || !(text << in.rdbuf())) {
        std::fprintf(stderr, "carrowdeen: cannot read the script %s\n", path.c_str());
        return false;
    }
    // A script is plain UTF-8 text; an editor's other encodings are named, not misread.
    const std::string bytes = text.str();
    const char* encoding = nullptr;
    // compare() stops at the end of the text, so a script shorter than the mark merely differs
    // from it and goes on to the parser.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        encoding = "begins with a byte-order mark; save it as UTF-8 without one";
    } else if (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0 ||
               (bytes.size() >= 2 && (bytes[0] == '\0' || bytes[1] == '\0'))) {
        // UTF-16 is also recognised without its mark, by a zero among the first two bytes: the
        // letter w is 77 00 in little-endian order and 00 77 in big-endian.
        encoding = "is in UTF-16; save it as UTF-8";
    }
    if (encoding != nullptr) {
        std::fprintf(stderr, "carrowdeen: the script %s %s\n", path.c_str(), encoding);
        return false;
    }
    driver::ParseResult parsed = driver::parseScript(bytes);
    if (!parsed.usable()) {
        // Only the first problem is printed, as path:line: message. Nothing has been added to
        // `out` by then, so a refused script leaves it as it was.
        const driver::ParseError& error = parsed.problems.front();
        std::fprintf(stderr, "carrowdeen: %s:%d: %s\n", path.c_str(), error.line,
                     error.message.c_str());
        return false;
    }
    // Appended, not assigned: `out` may already hold the command made from --level, which has to
    // stay in front.
    for (driver::Command& c : parsed.value.commands) {
        out.commands.push_back(std::move(c));
    }
    return true;
}

} // namespace host

int main(int argc, char** argv) {
    host::HostOptions options;
    // Set before the options are declared, because capture_default_str() below copies the current
    // value into the help text.
    options.resourcesDir = CARROWDEEN_RESOURCES;

    CLI::App app{"Carrowdeen: a physics puzzle game (desktop window or headless run)",
                 "carrowdeen"};
    // Each option is bound to a variable by reference and filled during parse(), so every bound
    // variable has to outlive that call.
    app.add_flag("--headless", options.headless,
                 "Run without a window: fixed 1/60 s frames, nothing drawn but screenshots");
    app.add_option("--frames", options.frames, "Frames to run headless (each exactly 1/60 s)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--data-dir", options.dataDir,
                   "Writable folder for saved data (default: the per-user data folder)")
        ->check(host::nonEmptyPath());
    // Both checks must pass: the value is not empty and names a folder that exists. What the
    // folder holds is looked at later, by checkRunPaths().
    app.add_option("--resources", options.resourcesDir,
                   "Folder of the packaged assets (holding hd/ and anims/)")
        ->check(host::nonEmptyPath() & CLI::ExistingDirectory)
        ->capture_default_str();
    app.add_option("--state-out", options.stateOut,
                   "Write the final state as JSON to this file (also after a failed script)");
    app.add_option("--frame-stats", options.frameStatsFile,
                   "Headless: draw every frame with the software renderer too and write the "
                   "p50 / p99 / max of the frames' logic and drawing (ms), and the slowest logic "
                   "frames by number, as JSON to this file")
        ->check(host::nonEmptyPath());
    app.add_option("--touches", options.touchesFile,
                   "Headless: scripted touches, one per line: FRAME began|moved|ended|cancelled "
                   "X Y (design coordinates; # starts a comment)")
        ->check(CLI::ExistingFile);
    std::string scriptFile;
    app.add_option("--script", scriptFile,
                   "Run this script of the script driver once the game is up (see "
                   "docs/scripting.md); exit 1 when a command fails, 2 when a line is malformed")
        ->check(CLI::ExistingFile);
    // Kept as text; driver::levelCommand() turns both into a script command after parsing and
    // reports what is wrong with them. An empty `level` stands for no --level at all.
    std::string level;
    std::string boosters;
    CLI::Option* levelOption =
        app.add_option("--level", level, "Start level index N directly, skipping menu and map")
            ->type_name("N");
    app.add_option("--boosters", boosters,
                   "With --level: the pre-level boosters chosen, slots 0-3 joined by commas")
        ->type_name("LIST")
        ->needs(levelOption);
    app.footer("Keys in a window:\n"
               "  left mouse button     the finger (tap, drag across pets)\n"
               "  Escape, mouse back    the Back key: pause / continue a level, close a popup,\n"
               "                        leave the map for the menu, ask to quit on the menu\n"
               "  F11                   fullscreen on / off\n"
               "The window remembers its size and place in the data folder (window.json);\n"
               "losing the focus or minimising it pauses the game and its music.");
    // The pointer is kept so that the --autoplay-... options below can name this flag in needs():
    // giving one of them without --autoplay is a parse error.
    CLI::Option* autoplayFlag =
        app.add_flag("--autoplay", options.autoplay,
                     "Headless: a bot plays (from --level N, else from the menu) and writes one "
                     "JSON line per level played");
    app.add_option("--autoplay-levels", options.autoplayOptions.levels,
                   "With --autoplay: how many levels to play one after another")
        ->check(CLI::PositiveNumber)
        ->needs(autoplayFlag);
    app.add_option("--autoplay-frames", options.autoplayOptions.maxFrames,
                   "With --autoplay: stop after the level during which N frames have run "
                   "(216000: an hour of play)")
        ->check(CLI::NonNegativeNumber)
        ->needs(autoplayFlag);
    std::string skill = "casual";
    app.add_option("--autoplay-skill", skill,
                   "With --autoplay: how the bot plays: novice (short chains, misses some), "
                   "casual (greedy, goal animals first) or expert (plans the longest chain)")
        ->check(CLI::IsMember({"novice", "casual", "expert"}))
        ->needs(autoplayFlag);
    app.add_option("--autoplay-random", options.autoplayOptions.randomFrames,
                   "With --autoplay: a random-touch player plays N frames of each level first "
                   "(two fingers, boosters, buttons), then checks the level still takes a chain")
        ->check(CLI::NonNegativeNumber)
        ->needs(autoplayFlag);
    app.add_option("--autoplay-out", options.autoplayOut,
                   "With --autoplay: write the JSON lines to this file (default: standard output)")
        ->needs(autoplayFlag);
    app.add_option("--record", options.recordFile,
                   "Write everything the player does (touches, script commands; host events as "
                   "comments) as a script to FILE when the run ends; --script FILE plays it again");
    // 0 doubles as "not given": the start hook then leaves the random draws alone, and no --seed
    // is recorded. The upper limit is the largest 32-bit int, so the cast to int for the bot loses
    // nothing.
    long seed = 0;
    app.add_option("--seed", seed,
                   "Start the gameplay's random draws from this seed, 0 to 2147483647 (default "
                   "0, the sequence every run plays)")
        ->check(CLI::Range(0L, 2147483647L));
    host::addDisplayOptions(app, options);
    host::SimulatedHostOptions simulated;
    std::string platformConfig;
    host::addSimulatedHostFlags(app, simulated, platformConfig);

    try {
        // The two help exceptions derive from ParseError, so they must be caught before it.
        // app.exit() prints the help and returns 0 for them, while a bad command line always ends
        // with 2, keeping 1 free for a script command that fails.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e); // prints the reason and a pointer to --help
        return 2;
    }
    // Needs the parsed options, and runs before anything is started, so a wrong path ends the run
    // with nothing to undo.
    if (!host::checkRunPaths(options, "carrowdeen")) {
        return 2;
    }
    eng::logging::setDebug(options.verbose);

    // Every line is checked before the game starts: a malformed one runs no frame.
    if (!level.empty()) {
        // --level becomes an ordinary script command, the first in options.script. A bad level or
        // booster list ends the run here with 2.
        eng::Parsed<driver::Command> start = driver::levelCommand(level, boosters);
        if (!start.usable()) {
            std::fprintf(stderr, "carrowdeen: %s\n", start.summary().c_str());
            return 2;
        }
        options.script.commands.push_back(std::move(start.value));
    }
    if (options.autoplay) {
        // Tested by hand after parsing, so that the message can name the flag to add.
        if (!options.headless) {
            std::fprintf(stderr, "carrowdeen: --autoplay runs headless only (add --headless)\n");
            return 2;
        }
        options.autoplayOptions.seed = static_cast<int>(seed);
        // The result needs no check: IsMember let through only the three names, or `skill` still
        // holds its default, casual.
        driver::parseSkill(skill, options.autoplayOptions.skill);
        options.autoplayOptions.fromMenu = level.empty();
        if (!level.empty()) {
            // front() is the --level command because the script file is loaded further down.
            // Moving loadScript() above this block would not change that order only as long as the
            // level is still pushed first.
            options.autoplayOptions.firstLevel = options.script.commands.front().number;
            options.autoplayOptions.firstLevelStarted = true;
        }
    }
    // A recording holds the player's actions, not the flags that shaped the run, so flags
    // differing from the defaults are gathered here. Each piece begins with a space and can be
    // appended as it is: seed 42 with no ad fill gives " --seed 42 --ads nofill".
    if (!options.recordFile.empty()) {
        if (seed != 0) {
            options.replayFlags += " --seed " + std::to_string(seed);
        }
        if (simulated.ads == host::AdFill::NoFill) {
            options.replayFlags += " --ads nofill";
        }
        if (simulated.store == host::StoreOutcome::Fail) {
            options.replayFlags += " --store fail";
        } else if (simulated.store == host::StoreOutcome::Cancel) {
            options.replayFlags += " --store cancel";
        }
    }
    options.scriptName = scriptFile.empty() ? "command line" : scriptFile;
    // Adds to the commands already there: --level with a script of three commands gives four, the
    // level first. A script that is refused ends the run before the simulated host or the game
    // starts.
    if (!scriptFile.empty() && !host::loadScript(scriptFile, options.script)) {
        return 2;
    }

    // The platform host (ad network, store, analytics) is there before the library starts.
    host::startSimulatedHost(simulated, platformConfig);

    // The platform loads the library (start hook), then reports the graphics context
    // ready (launch), which runs the game's start-up and shows the main menu.
    carrowdeen_app_init();
    driver::registerStateSections();
    // Only stored here; the host chosen at the end calls it. The seed is captured by value, so the
    // hook does not depend on main's variable.
    options.appStart = [seed] {
        // This `simulated` is the running host's instance and hides the options struct of the same
        // name outside. It may be null, in which case no analytics are opened.
        if (host::SimulatedHost* simulated = host::SimulatedHost::instance()) {
            simulated->openAnalytics();
        }
        appDelegate()->launch();
        // Runs after launch() has returned, so the chosen seed governs the draws made from here
        // on, not those of the start-up.
        if (seed != 0) {
            GameManager::seedGameplayRandom(seed);
        }
        // A build whose main menu is not in the game yet still runs its frames.
        if (eng::Director::getInstance()->getRunningScene() == nullptr) {
            eng::Director::getInstance()->runWithScene(eng::Scene::create());
        }
    };
    // The hosts reach the game's background, foreground and Back key handling through these
    // callbacks. All four must be set before the run begins below.
    options.appBackground = [] { appswitch::toBackground(); };
    options.appForeground = [] { appswitch::toForeground(); };
    options.appBack = [] { backkey::press(); };
    options.quitRequested = [] { return backkey::quitRequested(); };
    // Both hosts take the same options, and their result is the exit code of the program.
    return options.headless ? host::runHeadless(options) : host::runWindowHost(options);
}
