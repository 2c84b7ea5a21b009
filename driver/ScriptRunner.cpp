/*
 * Plays parsed script commands into the live game and stops at the first that fails. run() passes
 * them in order to execute(), which tells the recorder and then has perform() pick a handler by
 * kind. For finger input, touch() finds the position, queues it with the director and asks the
 * host for one frame; level, scene, host and cheat act on the game's own objects and callbacks and
 * run no frame themselves. A handler that fails returns false with a reason, which run() puts
 * behind the place and text of the command.
 */
#include "driver/ScriptRunner.h"

#include "driver/Condition.h"
#include "driver/GameState.h"
#include "driver/NodeQuery.h"

#include "app/BackKey.h"
#include "data/GameData.h"
#include "data/LevelManager.h"
#include "flow/GameManager.h"
#include "gameplay/Pet.h"
#include "hud/HudLayer.h"
#include "platform/HostCallbacks.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <unistd.h>

namespace driver {

// Only registers the press; perform() runs the frame after it, so an override must not step a
// frame of its own.
bool FrameHost::key(Key key, std::string& error) {
    if (key != Key::Back) {
        error = "F11 needs a window (fullscreen)";
        return false;
    }
    backkey::press();
    return true;
}

bool FrameHost::focus(bool, std::string& error) {
    error = "there is no window to lose or regain the focus";
    return false;
}

namespace {

// A dump or screenshot goes into a folder that is there; none is made for it.
bool outputFolderExists(const char* what, const std::string& file, std::string& reason) {
    std::error_code ec;
    // Made absolute first, so a bare name such as "state.txt" yields the working directory as its
    // parent instead of an empty path. The error_code overloads turn a file system error into a
    // failed command rather than an exception.
    const std::filesystem::path folder = std::filesystem::absolute(file, ec).parent_path();
    if (ec || !std::filesystem::is_directory(folder, ec)) {
        reason =
            std::string(what) + " " + file + " (the folder " + folder.string() + " does not exist)";
        return false;
    }
    return true;
}

} // namespace

namespace {

constexpr const char* kTag = "script";
constexpr int kGameplaySceneId = 2;
// A goal counter is raised one pet at a time; a table asking for more is not played.
constexpr long long kMaxGoalRaise = 100000;

// Moves a counter by `difference` through an operation that adds an int (and
// saturates), in as many int-sized steps as it takes.
void addInSteps(long long difference, const std::function<void(int)>& add) {
    // Three steps cover the widest gap between two ints: 2147483647 - (-2147483648) = 4294967295
    // goes as 2147483647, 2147483647 and 1. A difference of zero calls nothing.
    for (int i = 0; i < 3 && difference != 0; ++i) {
        const long long step = std::clamp<long long>(difference, INT_MIN, INT_MAX);
        add(static_cast<int>(step));
        difference -= step;
    }
}

// Looks the entry up by the arguments it takes: none, one id, or one of the three handled by name
// below. The table entries return what the callback reports; the named ones count as heard.
bool deliverToHost(const Command& c) {
    using H = HostCallbacks;
    static const std::map<std::string, std::function<bool()>> kNoArgs = {
        {"nativeRewarded", H::nativeRewarded},
        {"nativeRewardedVideoAdClosed", H::nativeRewardedVideoAdClosed},
        {"nativeRewardedVideoAdFailedToLoad", H::nativeRewardedVideoAdFailedToLoad},
        {"nativeRewardedVideoAdLoaded", H::nativeRewardedVideoAdLoaded},
        {"nativeRewardedVideoAdOpened", H::nativeRewardedVideoAdOpened},
        {"nativeRewardedVideoStarted", H::nativeRewardedVideoStarted},
        {"nativeRewardedVideoAdLeftApplication", H::nativeRewardedVideoAdLeftApplication},
    };
    static const std::map<std::string, std::function<bool(const std::string&)>> kWithId = {
        {"nativeAdClosed", H::nativeAdClosed},
        {"nativeAdFailedToLoad", H::nativeAdFailedToLoad},
        {"nativeAdLeftApplication", H::nativeAdLeftApplication},
        {"nativeAdOpened", H::nativeAdOpened},
        {"nativeAdLoaded", H::nativeAdLoaded},
        {"nativeAdClicked", H::nativeAdClicked},
        {"nativeAdImpression", H::nativeAdImpression},
    };
    if (auto it = kNoArgs.find(c.entry); it != kNoArgs.end()) {
        return it->second();
    }
    if (auto it = kWithId.find(c.entry); it != kWithId.end()) {
        // at() throws when the argument is absent, so the command must already carry as many as
        // its entry takes.
        return it->second(c.args.at(0));
    }
    if (c.entry == "nativePurchaseItem") {
        // Only the exact text "true" counts as true; any other word is false.
        H::nativePurchaseItem(c.args.at(0), c.args.at(1) == "true");
    } else if (c.entry == "nativeLoadSavedGame") {
        H::nativeLoadSavedGame(c.args.at(0));
    } else if (c.entry == "nativeFBShareDialog") {
        H::nativeFBShareDialog(c.args.at(0) == "true");
    }
    return true;
}

// Asked anew at each use, because a frame run in between may have switched scenes.
eng::Scene* runningScene() {
    return eng::Director::getInstance()->getRunningScene();
}

} // namespace

ScriptRunner::ScriptRunner(FrameHost& host, std::string scriptName)
    : host_(host), name_(std::move(scriptName)) {}

// An empty script succeeds. On failure the remaining commands are neither run nor recorded.
RunResult ScriptRunner::run(const Script& script) {
    RunResult result;
    for (const Command& c : script.commands) {
        std::string reason;
        if (!execute(c, reason)) {
            result.ok = false;
            result.line = c.line;
            result.message = (c.line > 0 ? name_ + ":" + std::to_string(c.line) : "command line") +
                             ": " + c.text + ": " + reason;
            return result;
        }
    }
    return result;
}

bool ScriptRunner::execute(const Command& c, std::string& reason) {
    // The recorder hears the command first: a `level` takes effect at the next frame,
    // and a replay must run it at the same frame.
    if (recorder_ != nullptr) {
        // Noted before the outcome is known, so a command that goes on to fail has been noted as
        // well.
        recorder_->note(c);
    }
    return perform(c, reason);
}

// The switch has no default: a kind without a case drops out of it and fails as an unknown
// command.
bool ScriptRunner::perform(const Command& c, std::string& reason) {
    switch (c.kind) {
    case CommandKind::Frames:
        return stepFrames(c.number, reason);
    case CommandKind::Down:
        return touch(eng::TouchPhase::Began, c.points.at(0), reason, c.finger);
    case CommandKind::Move:
        return touch(eng::TouchPhase::Moved, c.points.at(0), reason, c.finger);
    case CommandKind::Up:
        return touch(eng::TouchPhase::Ended, c.points.at(0), reason, c.finger);
    case CommandKind::Cancel:
        return touch(eng::TouchPhase::Cancelled, c.points.at(0), reason, c.finger);
    case CommandKind::Tap:
        // The point is resolved once for each phase, so a tap on a pet that moves during the first
        // frame is released where the pet is by then. If the first touch fails, the second is not
        // queued.
        return touch(eng::TouchPhase::Began, c.points.at(0), reason) &&
               touch(eng::TouchPhase::Ended, c.points.at(0), reason);
    case CommandKind::Drag: {
        // Needs at least one point, since the size is unsigned and front() is read next. Three
        // points give Began at the first, Moved at the second and third, and Ended at the third
        // again, which makes four frames.
        const std::size_t last = c.points.size() - 1;
        if (!touch(eng::TouchPhase::Began, c.points.front(), reason)) {
            return false;
        }
        for (std::size_t i = 1; i < c.points.size(); ++i) {
            if (!touch(eng::TouchPhase::Moved, c.points[i], reason)) {
                return false;
            }
        }
        return touch(eng::TouchPhase::Ended, c.points[last], reason);
    }
    case CommandKind::Press:
        return press(c, reason);
    case CommandKind::Until:
        return until(c, reason);
    case CommandKind::Expect:
        return expect(c, reason);
    case CommandKind::Level:
        return level(c, reason);
    case CommandKind::Scene:
        return scene(c, reason);
    case CommandKind::Host:
        return host(c, reason);
    case CommandKind::Cheat:
        return cheat(c, reason);
    case CommandKind::Dump:
        return dump(c, reason);
    case CommandKind::Screenshot:
        // The folder is checked first, so the host is not asked for a picture it would have
        // nowhere to put.
        return outputFolderExists("could not save the screenshot to", c.file, reason) &&
               host_.screenshot(c.file, reason);
    case CommandKind::Key:
        // The frame lets the game react to the key before the next command looks at it.
        return host_.key(c.key, reason) && stepFrames(1, reason);
    case CommandKind::Focus:
        return host_.focus(c.focusGained, reason) && stepFrames(1, reason);
    case CommandKind::Hold:
        // The game stands still where the script brought it, until the process is
        // ended from outside (a test that kills the game at this very moment).
        std::fprintf(stderr, "[script] holding\n");
        // Flushed so that whoever waits for this line sees it before the process goes to sleep.
        std::fflush(stderr);
        // pause() returns after a signal handler has run, so it is called again to keep holding.
        for (;;) {
            ::pause();
        }
    case CommandKind::Touch: {
        // Indexed by the command's number, so the order is fixed: 0 Began, 1 Moved, 2 Ended, 3
        // Cancelled. The number must lie in that range, as it is not checked here.
        static constexpr eng::TouchPhase kPhases[] = {
            eng::TouchPhase::Began, eng::TouchPhase::Moved, eng::TouchPhase::Ended,
            eng::TouchPhase::Cancelled};
        // Unlike down, move and up, this runs no frame, so several touches can be queued for the
        // same one; a frames command then delivers them. The coordinates are taken as they stand,
        // without a pet lookup.
        eng::Director::getInstance()->queueDesignTouch(kPhases[static_cast<std::size_t>(c.number)],
                                                       c.finger,
                                                       {c.points.at(0).x, c.points.at(0).y});
        return true;
    }
    }
    reason = "unknown command";
    return false;
}

// A count of zero or less runs nothing and succeeds. Frames already run before the host stops stay
// run.
bool ScriptRunner::stepFrames(int count, std::string& reason) {
    for (int i = 0; i < count; ++i) {
        if (!host_.step()) {
            reason = "the run was stopped (the window was closed)";
            return false;
        }
    }
    return true;
}

// Plain coordinates pass through unchanged. A pet is looked up at the moment of the call, so the
// same point can give another position one frame later.
bool ScriptRunner::resolve(const Point& p, eng::Vec2& out, std::string& reason) const {
    if (!p.isPet) {
        out = {p.x, p.y};
        return true;
    }
    const Pet* pet = findPet(runningScene(), p.petId);
    if (!pet) {
        reason = "no pet " + std::to_string(p.petId) + " in the running scene";
        return false;
    }
    const eng::Node* parent = pet->getParent();
    // A pet's position is relative to its parent, while touches are queued in the space its parent
    // converts to; without a parent the position is used directly.
    out = parent ? parent->convertToWorldSpace(pet->getPosition()) : pet->getPosition();
    return true;
}

bool ScriptRunner::touch(eng::TouchPhase phase, const Point& point, std::string& reason,
                         int finger) {
    eng::Vec2 at;
    // Resolved before anything is queued: a missing pet leaves the game untouched and costs no
    // frame.
    if (!resolve(point, at, reason)) {
        return false;
    }
    eng::Director::getInstance()->queueDesignTouch(phase, finger, at);
    return stepFrames(1, reason);
}

bool ScriptRunner::press(const Command& c, std::string& reason) {
    const eng::Node* node = findNode(runningScene(), c.selector);
    if (!node) {
        reason = "no node matches \"" + c.selectorText + "\" in the running scene";
        return false;
    }
    // Down and up on the node's centre as it is now, exactly as a finger would: the
    // dispatcher decides who gets the touch.
    const eng::Vec2 at = worldCentre(*node);
    // Both touches use the centre measured once above, so the release stays put even if the node
    // moves or vanishes during the first frame. A tap on a pet follows the pet instead.
    Point p;
    p.x = at.x;
    p.y = at.y;
    return touch(eng::TouchPhase::Began, p, reason) && touch(eng::TouchPhase::Ended, p, reason);
}

bool ScriptRunner::until(const Command& c, std::string& reason) {
    for (int frame = 0;; ++frame) {
        Evaluation e = evaluate(c.condition, stateSection);
        if (e.holds) {
            return true;
        }
        // Tested after the condition, so a limit of 3 means up to four checks with three frames
        // between them, and a limit of 0 is one check with no frame. The limit must not be
        // negative, because it is compared for equality.
        if (frame == c.number) {
            reason = "did not hold within " + std::to_string(c.number) + " frames: " + e.detail;
            return false;
        }
        if (!stepFrames(1, reason)) {
            return false;
        }
    }
}

// Judges the state as the last command left it and runs no frame; until() is the form that waits.
bool ScriptRunner::expect(const Command& c, std::string& reason) const {
    Evaluation e = evaluate(c.condition, stateSection);
    if (!e.holds) {
        reason = "does not hold: " + e.detail;
    }
    return e.holds;
}

bool ScriptRunner::level(const Command& c, std::string& reason) {
    LevelManager* levels = LevelManager::getInstance();
    // Indexes count from zero: with 100 levels, 99 is the last one accepted.
    if (c.number >= levels->getMapCount()) {
        reason = "no level index " + std::to_string(c.number) + " (the level table holds " +
                 std::to_string(levels->getMapCount()) + " levels)";
        return false;
    }
    // As the level map and the pre-level booster popup do: the level becomes the
    // temporary level; PLAY starts it, records the boosters, closes the popup's
    // state and switches to the gameplay scene.
    levels->setTempLevel(c.number);
    levels->playLevel(c.number);
    // Starts all false, so a level without boosters clears the selection. Each slot must be below
    // kBoosterCount, as it indexes the array unchecked; a slot given twice sets the same flag
    // again.
    bool chosen[kBoosterCount] = {};
    for (int slot : c.boosters) {
        chosen[slot] = true;
    }
    levels->setItemSelecteds(chosen);
    levels->setIsShowPopItem(false);
    eng::logf(kTag, "level %d started with %zu boosters", c.number, c.boosters.size());
    // scene() reads its id from the command's number, which holds the level index here, so a copy
    // carries the gameplay scene's id instead.
    Command sceneCommand = c;
    sceneCommand.number = kGameplaySceneId;
    return scene(sceneCommand, reason);
}

bool ScriptRunner::scene(const Command& c, std::string& reason) {
    eng::Director* director = eng::Director::getInstance();
    // Both pointers are taken before the switch, since comparing them afterwards is how success is
    // told. A switch may replace the running scene or only set the next one, and either change
    // counts.
    const eng::Scene* running = director->getRunningScene();
    const eng::Scene* next = director->getNextScene();
    GameManager::getInstance()->runSceneWithID(c.number);
    if (director->getRunningScene() == running && director->getNextScene() == next) {
        reason = "scene " + std::to_string(c.number) + " could not be created (see the log)";
        return false;
    }
    return true;
}

bool ScriptRunner::host(const Command& c, std::string& reason) {
    (void)reason;
    // A callback without a listener is logged but does not fail the script.
    const bool heard = deliverToHost(c);
    eng::logf(kTag, "host %s delivered%s", c.entry.c_str(), heard ? "" : "; nobody listened");
    return true;
}

bool ScriptRunner::cheat(const Command& c, std::string& reason) {
    LevelManager* levels = LevelManager::getInstance();
    // A copy taken before any change: the differences are worked out from it and the log lines
    // show it as the old value.
    const strCurrentData now = levels->getCurrentData();
    // Widened so that the subtractions below cannot overflow an int.
    const long long n = c.number;
    switch (c.cheat) {
    case Cheat::Coins: {
        const int before = levels->getSaveData().currCoin;
        // The target is reached by adding the gap, which may be negative: from 250 coins to 100
        // adds -150. The log reads the value back, so it shows what the game really stored.
        addInSteps(n - before, [levels](int d) { levels->addCoin(d); });
        eng::logf(kTag, "cheat coins: %d -> %d", before, levels->getSaveData().currCoin);
        return true;
    }
    case Cheat::Moves:
        addInSteps(n - now.step, [levels](int d) { levels->addStep(d); });
        eng::logf(kTag, "cheat moves: %d -> %d", now.step, levels->getCurrentData().step);
        return true;
    case Cheat::Time: {
        // The countdown keeps its own clock and writes it back every frame: that clock
        // is set, with the level's seconds.
        SelectorStep step;
        step.word = "HudLayer";
        if (auto* hud = dynamic_cast<HudLayer*>(findNode(runningScene(), {step}))) {
            hud->setTimeLeft(static_cast<float>(c.number));
        } else {
            // Without a HUD in the running scene there is no clock to overwrite the stored time,
            // so that is set directly.
            levels->setPlayTime(c.number);
        }
        eng::logf(kTag, "cheat time: %d -> %d", now.playTime, levels->getCurrentData().playTime);
        return true;
    }
    case Cheat::Score:
        addInSteps(n - now.score, [levels](int d) { levels->countUpScore(d); });
        eng::logf(kTag, "cheat score: %d -> %d", now.score, levels->getCurrentData().score);
        return true;
    case Cheat::Power:
        // Power is raised one call at a time, so it is reset first and then counted up; 0 leaves
        // it as the reset made it.
        levels->resetPower();
        for (int i = 0; i < c.number; ++i) {
            levels->countUpPower();
        }
        eng::logf(kTag, "cheat power: %d -> %d", now.power, levels->getCurrentData().power);
        return true;
    case Cheat::Goals: {
        const strMapData map = levels->getMapData();
        // Map type 0 is settled by score, other types by pets collected. With 5000 needed and 1200
        // scored, 3800 is added; a score already high enough is left alone.
        if (map.mapType == 0) {
            if (now.score < map.neededScore) {
                addInSteps(static_cast<long long>(map.neededScore) - now.score,
                           [levels](int d) { levels->countUpScore(d); });
            }
            eng::logf(kTag, "cheat goals: score %d -> %d", now.score,
                      levels->getCurrentData().score);
            return true;
        }
        const int slots = goalSlotsInUse(map);
        for (int i = 0; i < slots; ++i) {
            // Read afresh for each slot, because countUpPet() takes a colour and not a slot, so an
            // earlier round may have changed this count too. A slot that needs 20 and has 12 gets
            // 8 calls; one already past its goal gives a negative number and gets none.
            const long long missing =
                static_cast<long long>(map.neededColor[i]) - levels->getCurrentData().petCount[i];
            // Checked slot by slot, so the slots before a refused one keep their raised counts.
            if (missing > kMaxGoalRaise) {
                reason = "goal " + std::to_string(i) + " needs " +
                         std::to_string(map.neededColor[i]) + " pets, more than a cheat raises";
                return false;
            }
            for (long long k = 0; k < missing; ++k) {
                levels->countUpPet(map.petColor[i]);
            }
        }
        const strCurrentData after = levels->getCurrentData();
        eng::logf(kTag, "cheat goals: pets %d/%d/%d -> %d/%d/%d", now.petCount[0], now.petCount[1],
                  now.petCount[2], after.petCount[0], after.petCount[1], after.petCount[2]);
        return true;
    }
    }
    return true;
}

// Runs no frame, so the file shows the state exactly as the previous command left it.
bool ScriptRunner::dump(const Command& c, std::string& reason) const {
    return outputFolderExists("could not write the state to", c.file, reason) &&
           writeState(c.file, reason);
}

} // namespace driver
