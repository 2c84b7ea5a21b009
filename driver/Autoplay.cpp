#include "driver/Autoplay.h"

#include "driver/NodeQuery.h"
#include "driver/RandomPlayer.h"

#include "data/LevelManager.h"
#include "gameplay/GameplayLayer.h"
#include "gameplay/Pet.h"
#include "hud/BasePopup.h"
#include "hud/HudLayer.h"
#include "hud/PopupLose.h"
#include "hud/PopupSaveMe.h"
#include "hud/PopupTarget.h"
#include "hud/PopupWin.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/input/Touch.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace driver {

namespace {

// How far a pet reaches another of its animal (the playfield's own link reach).
constexpr int kReach = GameplayLayer::kNormalReach;
// Starts tried for one move before the bot looks for another kind of move.
constexpr std::size_t kStartsTried = 6;
// Frames a popup takes to open before its buttons are pressed.
constexpr int kPopupOpenFrames = 45;
// Waits with nothing to do before the bot gives a level up.
constexpr int kMaxIdleWaits = 40;
constexpr int kIdleWaitFrames = 30;
// A person looks for the next chain for a second or so; on the clock that matters.
constexpr int kThinkFramesTimed = 60;
// With the random-touch player: the bot's frames per level after it (four minutes).
constexpr std::int64_t kSoakFramesAfterRandom = 60 * 60 * 4;

bool isAnimal(const Pet& pet) {
    return pet.getPetType() == TYPE_NORMAL || pet.getPetType() == TYPE_BIG;
}

int truncatedDistance(eng::Vec2 a, eng::Vec2 b) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

// Pets of `pet`'s animal within reach of it, chain members left out.
int sameAnimalAround(const GameplayLayer& field, const Pet& pet) {
    int n = 0;
    for (const eng::RefPtr<Pet>& other : field.getPets()) {
        if (other.get() == &pet || !isAnimal(*other) || other->getIsDelete() ||
            other->getPetColor() != pet.getPetColor() || field.isInChain(other.get())) {
            continue;
        }
        if (truncatedDistance(other->getPosition(), pet.getPosition()) < kReach) {
            ++n;
        }
    }
    return n;
}

Pet* petById(const GameplayLayer& field, int id) {
    for (const eng::RefPtr<Pet>& pet : field.getPets()) {
        if (pet->getId() == id) {
            return pet.get();
        }
    }
    return nullptr;
}

void touch(eng::TouchPhase phase, eng::Vec2 at) {
    eng::Director::getInstance()->queueDesignTouch(phase, 0, at);
}

} // namespace

nlohmann::ordered_json LevelReport::toJson() const {
    nlohmann::ordered_json j;
    j["level"] = level;
    j["seed"] = seed;
    j["won"] = won;
    j["end"] = end;
    j["stars"] = stars;
    j["score"] = score;
    if (timed) {
        j["secondsLeft"] = secondsLeft;
    } else {
        j["movesLeft"] = movesLeft;
    }
    j["chains"] = chains;
    j["bombsTapped"] = bombsTapped;
    j["boostersUsed"] = boostersUsed;
    j["shuffles"] = shuffles;
    j["frames"] = frames;
    if (randomFrames > 0) {
        j["randomFrames"] = randomFrames;
        j["acceptsChain"] = acceptsChain ? nlohmann::ordered_json(*acceptsChain) : nullptr;
    }
    return j;
}

Autoplay::Autoplay(FrameHost& host, ScriptRunner& runner, AutoplayOptions options)
    : host_(host), runner_(runner), options_(options) {}

bool Autoplay::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        if (!host_.step()) {
            return false;
        }
        ++frames_;
    }
    return true;
}

bool Autoplay::runLine(const std::string& line) {
    ParseResult parsed = parseScript(line);
    if (!parsed.ok() || parsed.script.commands.empty()) {
        return false;
    }
    std::string reason;
    if (!runner_.execute(parsed.script.commands.front(), reason)) {
        eng::logf("autoplay", "%s: %s", line.c_str(), reason.c_str());
        return false;
    }
    return true;
}

bool Autoplay::waitFor(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) {
            return true;
        }
        if (!step()) {
            return false;
        }
    }
    return done();
}

bool Autoplay::startLevel(int level) {
    if (!options_.fromMenu) {
        // The random-touch player drags boosters: it takes both into every level.
        const char* boosters = options_.randomFrames > 0 ? " 0 1" : "";
        return runLine("level " + std::to_string(level) + boosters) && step(1);
    }
    // The player's way in, from wherever the last level left the game: the menu's
    // play button, the level's button on the map, PLAY on the booster popup; after a
    // level, the win popup's next (the map then offers the next level's boosters by
    // itself) or the lose popup's replay.
    auto sceneIs = [](const char* name) {
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        return scene != nullptr && scene->typeName() == name;
    };
    auto shown = [](const char* popup) {
        SelectorStep step;
        step.word = popup;
        auto* node = dynamic_cast<BasePopup*>(
            findNode(eng::Director::getInstance()->getRunningScene(), {step}));
        return node != nullptr && node->isShow() && !node->isClosing();
    };
    constexpr int kSceneFrames = 240;
    if (sceneIs("GameplayScene")) {
        // The result popups' buttons grow in one after another: press until one takes.
        const std::string button = shown("PopupWin")    ? "press PopupWin/#3" // next
                                   : shown("PopupLose") ? "press PopupLose/replayitem"
                                                        : "scene 1";
        auto left = [&] { return sceneIs("SelectLevelScene") || sceneIs("MenuScene"); };
        for (int attempt = 0; attempt < 8 && !left(); ++attempt) {
            runLine(button);
            waitFor(left, 60);
        }
        if (!left()) {
            return false;
        }
    }
    if (sceneIs("MenuScene")) {
        if (!step(30) || !runLine("press play")) {
            return false;
        }
        if (!waitFor([&] { return sceneIs("SelectLevelScene"); }, kSceneFrames)) {
            return false;
        }
    }
    if (!sceneIs("SelectLevelScene")) {
        return false;
    }
    // The map may open the booster popup by itself (after a win, or a replay).
    waitFor([&] { return shown("PopupSelectItem"); }, 90);
    if (!shown("PopupSelectItem")) {
        if (!runLine("press level" + std::to_string(level + 1)) ||
            !waitFor([&] { return shown("PopupSelectItem"); }, 90)) {
            return false;
        }
    }
    step(40); // it grows in
    if (LevelManager::getInstance()->getTempLevel() != level) {
        eng::logf("autoplay", "the booster popup offers level %d, not %d",
                  LevelManager::getInstance()->getTempLevel(), level);
        return false;
    }
    return runLine("press PopupSelectItem/#11") &&
           waitFor([&] { return sceneIs("GameplayScene"); }, kSceneFrames);
}

bool Autoplay::run(std::ostream& out) {
    bool ok = true;
    int level = options_.firstLevel;
    for (int i = 0; i < options_.levels; ++i) {
        if (level >= LevelManager::getInstance()->getMapCount()) {
            break;
        }
        LevelReport report;
        const bool started = i == 0 && options_.firstLevelStarted;
        if (!started && !startLevel(level)) {
            report.level = level;
            report.seed = options_.seed;
            report.end = "no level";
            ok = false;
        } else {
            report = playLevel(level);
        }
        out << report.toJson().dump() << '\n';
        out.flush();
        if (report.end == "no level") {
            break;
        }
        if (report.end == "locked") {
            ok = false;
        }
        // Directly the bot plays every level in turn; through the menu it plays the
        // next level once this one is won, and replays it until then.
        if (report.won || !options_.fromMenu) {
            ++level;
        }
        if (options_.maxFrames > 0 && frames_ >= options_.maxFrames) {
            break;
        }
    }
    return ok;
}

void Autoplay::settle(int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        GameplayLayer* field = findPlayfield();
        if (field == nullptr) {
            return;
        }
        bool busy = false;
        for (const eng::RefPtr<Pet>& pet : field->getPets()) {
            if (pet->getIsDelete()) {
                busy = true;
                break;
            }
        }
        if (!busy) {
            return;
        }
        step();
    }
}

LevelReport Autoplay::playLevel(int level) {
    LevelReport report;
    report.level = level;
    report.seed = options_.seed;
    const std::int64_t startFrame = frames_;
    LevelManager* levels = LevelManager::getInstance();
    report.timed = levels->getMapData().timeType == 0;

    if (options_.randomFrames > 0) {
        waitFor([] { return findPlayfield() != nullptr && findPlayfield()->isStarted(); }, 600);
        RandomPlayer player(
            static_cast<std::uint32_t>(options_.seed) * 7919u + static_cast<std::uint32_t>(level),
            [this] { return step(); }, [this](const std::string& line) { return runLine(line); });
        const RandomPlayResult played = player.play(options_.randomFrames);
        report.randomFrames = played.frames;
        report.acceptsChain = played.acceptsChain;
        if (played.acceptsChain == false) {
            report.end = "locked";
            report.frames = frames_ - startFrame;
            return report;
        }
    }

    // A soak run gives each level a few minutes of play after the random player.
    const std::int64_t maxFrames =
        options_.randomFrames > 0
            ? std::min<std::int64_t>(options_.maxFramesPerLevel,
                                     report.randomFrames + kSoakFramesAfterRandom)
            : options_.maxFramesPerLevel;
    int idleWaits = 0;
    bool budgetTaken = false;
    while (frames_ - startFrame < maxFrames) {
        GameplayLayer* field = findPlayfield();
        if (field == nullptr) {
            if (!step()) {
                break;
            }
            continue;
        }
        HudLayer* hud = field->getHud();
        if (!budgetTaken && (levels->IsGameWin() || levels->IsGameOver())) {
            // The budget left when the level ended, before a win turns it into bombs.
            const strCurrentData atEnd = levels->getCurrentData();
            report.movesLeft = atEnd.step;
            report.secondsLeft = atEnd.playTime;
            budgetTaken = true;
        }
        if (hud->getIsShowGameWin()) {
            step(kPopupOpenFrames);
            report.won = true;
            report.end = "won";
            break;
        }
        if (hud->getIsShowGameOver()) {
            // Decline the rescue: the level is lost.
            step(kPopupOpenFrames);
            runLine("press PopupSaveMe/close");
            step(kPopupOpenFrames);
            report.end = "lost";
            break;
        }
        const bool waiting = !field->isStarted() || levels->IsGameWin() || levels->IsGameOver() ||
                             hud->getPopupTarget()->isUp() || field->getIsPaused();
        if (waiting) {
            step();
            continue;
        }
        settle(120);
        if (makeMove(report)) {
            idleWaits = 0;
            step(20); // the rings fly, the chain's pets go one after another
            if (report.timed) {
                step(kThinkFramesTimed);
            }
            continue;
        }
        if (++idleWaits > kMaxIdleWaits) {
            report.end = "stuck";
            break;
        }
        step(kIdleWaitFrames);
    }
    if (report.end.empty()) {
        report.end = "timeout";
    }
    const strCurrentData current = levels->getCurrentData();
    report.score = current.score;
    if (!budgetTaken) {
        report.movesLeft = current.step;
        report.secondsLeft = current.playTime;
    }
    report.stars = report.won ? levels->getCurrStar() : 0;
    report.frames = frames_ - startFrame;
    return report;
}

bool Autoplay::makeMove(LevelReport& report) {
    GameplayLayer* field = findPlayfield();
    if (field == nullptr) {
        return false;
    }
    if (tapBomb(report)) {
        return true;
    }
    // Rank the starts: most pets of the same animal within reach first, then the
    // earlier pet.
    struct Start {
        int id;
        int around;
    };
    // On a pet level a player goes for the animals the goals still ask for.
    LevelManager* levels = LevelManager::getInstance();
    const strMapData map = levels->getMapData();
    const strCurrentData current = levels->getCurrentData();
    bool wanted[kPetColorCount] = {};
    if (map.mapType != 0) {
        for (int i = 0; i < goalSlotsInUse(map); ++i) {
            const int color = map.petColor[i];
            if (color >= 0 && color < kPetColorCount && current.petCount[i] < map.neededColor[i]) {
                wanted[color] = true;
            }
        }
    }
    constexpr int kWantedBonus = 3; // a wanted animal's chain beats a slightly longer other one
    std::vector<Start> starts;
    for (const eng::RefPtr<Pet>& pet : field->getPets()) {
        if (isAnimal(*pet) && !pet->getIsDelete() && pet->getPetState() == STATE_NORMAL) {
            const int around = sameAnimalAround(*field, *pet);
            const int color = static_cast<int>(pet->getPetColor());
            const bool goal = color >= 0 && color < kPetColorCount && wanted[color] && around >= 2;
            starts.push_back({pet->getId(), around + (goal ? kWantedBonus : 0)});
        }
    }
    std::stable_sort(starts.begin(), starts.end(),
                     [](const Start& a, const Start& b) { return a.around > b.around; });
    for (std::size_t i = 0; i < starts.size() && i < kStartsTried; ++i) {
        if (starts[i].around < 2) {
            break; // no chain of three from here on
        }
        if (tryChainFrom(starts[i].id, report)) {
            return true;
        }
    }
    return dragBombBooster(report) || shuffle(report);
}

bool Autoplay::tryChainFrom(int petId, LevelReport& report) {
    GameplayLayer* field = findPlayfield();
    Pet* start = field != nullptr ? petById(*field, petId) : nullptr;
    if (start == nullptr) {
        return false;
    }
    eng::Vec2 at = start->getPosition();
    touch(eng::TouchPhase::Began, at);
    step();
    field = findPlayfield();
    if (field == nullptr) {
        return false;
    }
    // Follow what the playfield offers.
    for (;;) {
        Pet* best = nullptr;
        int bestAround = -1;
        for (const eng::RefPtr<Pet>& pet : field->getPets()) {
            if (pet->getPetState() != STATE_PRESELECTED || field->isInChain(pet.get()) ||
                pet->getIsDelete()) {
                continue;
            }
            const int around = sameAnimalAround(*field, *pet);
            if (around > bestAround) {
                best = pet.get();
                bestAround = around;
            }
        }
        if (best == nullptr) {
            break;
        }
        const int before = field->chainLength();
        at = best->getPosition();
        touch(eng::TouchPhase::Moved, at);
        step();
        field = findPlayfield();
        if (field == nullptr || field->chainLength() <= before) {
            break;
        }
    }
    const int length = field != nullptr ? field->chainLength() : 0;
    touch(eng::TouchPhase::Ended, at);
    step();
    if (length >= 3) {
        report.chains.push_back(length);
        return true;
    }
    return false;
}

bool Autoplay::tapBomb(LevelReport& report) {
    GameplayLayer* field = findPlayfield();
    if (field == nullptr) {
        return false;
    }
    for (Pet* bomb : field->getBombPets()) {
        if (bomb->getIsDelete() || bomb->getIsBombEffect()) {
            continue;
        }
        const eng::Vec2 at = bomb->getPosition();
        touch(eng::TouchPhase::Began, at);
        step();
        touch(eng::TouchPhase::Ended, at);
        step();
        ++report.bombsTapped;
        return true;
    }
    return false;
}

bool Autoplay::dragBombBooster(LevelReport& report) {
    LevelManager* levels = LevelManager::getInstance();
    GameplayLayer* field = findPlayfield();
    if (field == nullptr || !levels->getItemSelecteds()[0] || levels->getCurrItems()[0] < 1) {
        return false;
    }
    // The pet with the most pets of any kind around it.
    Pet* target = nullptr;
    int bestAround = -1;
    for (const eng::RefPtr<Pet>& pet : field->getPets()) {
        if (pet->getIsDelete()) {
            continue;
        }
        int around = 0;
        for (const eng::RefPtr<Pet>& other : field->getPets()) {
            if (other != pet && truncatedDistance(other->getPosition(), pet->getPosition()) <
                                    GameplayLayer::kItemReach) {
                ++around;
            }
        }
        if (around > bestAround) {
            target = pet.get();
            bestAround = around;
        }
    }
    if (target == nullptr) {
        return false;
    }
    const int usesBefore = levels->getCurrItems()[0];
    const eng::Vec2 home = HudLayer::getPosByTag(50);
    const eng::Vec2 to = target->getPosition();
    touch(eng::TouchPhase::Began, home);
    step();
    for (int i = 1; i <= 4; ++i) {
        const float t = static_cast<float>(i) / 4.f;
        touch(eng::TouchPhase::Moved, home + (to - home) * t);
        step();
    }
    touch(eng::TouchPhase::Ended, to);
    step();
    if (levels->getCurrItems()[0] < usesBefore) {
        ++report.boostersUsed;
        return true;
    }
    return false;
}

bool Autoplay::shuffle(LevelReport& report) {
    GameplayLayer* field = findPlayfield();
    if (field == nullptr) {
        return false;
    }
    SelectorStep hudStep;
    hudStep.word = "HudLayer";
    SelectorStep buttonStep;
    buttonStep.isTag = true;
    buttonStep.tag = 32;
    eng::Node* button =
        findNode(eng::Director::getInstance()->getRunningScene(), {hudStep, buttonStep});
    if (button == nullptr || !button->isVisible()) {
        return false;
    }
    HudLayer* hud = field->getHud();
    const int leftBefore = hud->getShuffleLeft();
    if (leftBefore < 1 || !runLine("press HudLayer/#32")) {
        return false;
    }
    if (hud->getShuffleLeft() < leftBefore) {
        ++report.shuffles;
        return true;
    }
    return false;
}

} // namespace driver
