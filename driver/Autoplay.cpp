#include "driver/Autoplay.h"

#include "driver/BotPlan.h"
#include "driver/NodeQuery.h"
#include "driver/RandomPlayer.h"

#include "data/LevelManager.h"
#include "gameplay/GameplayLayer.h"
#include "gameplay/HintSearch.h"
#include "gameplay/Pet.h"
#include "hud/HudLayer.h"
#include "hud/PopupLose.h"
#include "hud/PopupSaveMe.h"
#include "hud/PopupTarget.h"
#include "hud/PopupWin.h"
#include "popups/BasePopup.h"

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
constexpr int kMaxUncountedMoves = 40;
constexpr int kIdleWaitFrames = 30;
// A win's bonus waves end in the win popup well within this.
constexpr int kMaxWinFrames = 60 * 60;
// A person looks for the next chain for a while; on the clock that matters. With the
// release and the chain's own drawing a casual move takes about two seconds.
int thinkFramesTimed(Skill skill) {
    switch (skill) {
    case Skill::Novice:
        return 150;
    case Skill::Expert:
        return 60;
    case Skill::Casual:
        break;
    }
    return 90;
}
// The finger's strokes are cut into steps this long, so no pet is jumped over.
constexpr float kStrokeStep = 40.f;
// With the random-touch player: the bot's frames per level after it (four minutes).
constexpr std::int64_t kSoakFramesAfterRandom = 60 * 60 * 4;

using botplan::isAnimal;
using botplan::truncatedDistance;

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

bool popupShown(const char* popup) {
    SelectorStep step;
    step.word = popup;
    auto* node =
        dynamic_cast<BasePopup*>(findNode(eng::Director::getInstance()->getRunningScene(), {step}));
    return node != nullptr && node->isShow() && !node->isClosing();
}

void touch(eng::TouchPhase phase, eng::Vec2 at) {
    eng::Director::getInstance()->queueDesignTouch(phase, 0, at);
}

} // namespace

bool parseSkill(const std::string& text, Skill& skill) {
    for (Skill s : {Skill::Novice, Skill::Casual, Skill::Expert}) {
        if (text == skillName(s)) {
            skill = s;
            return true;
        }
    }
    return false;
}

const char* skillName(Skill skill) {
    switch (skill) {
    case Skill::Novice:
        return "novice";
    case Skill::Expert:
        return "expert";
    case Skill::Casual:
        break;
    }
    return "casual";
}

nlohmann::ordered_json LevelReport::toJson() const {
    nlohmann::ordered_json j;
    j["level"] = level;
    j["seed"] = seed;
    j["skill"] = skillName(skill);
    j["won"] = won;
    j["end"] = end;
    j["stars"] = stars;
    j["score"] = score;
    j["goalScore"] = goalScore;
    if (timed) {
        j["secondsLeft"] = secondsLeft;
    } else {
        j["movesLeft"] = movesLeft;
    }
    j["chains"] = chains;
    if (!timed) {
        j["progress"] = progress;
    }
    j["bombsTapped"] = bombsTapped;
    j["boostersUsed"] = boostersUsed;
    j["shuffles"] = shuffles;
    j["misses"] = misses;
    j["frames"] = frames;
    if (randomFrames > 0) {
        j["randomFrames"] = randomFrames;
        j["acceptsChain"] = acceptsChain ? nlohmann::ordered_json(*acceptsChain) : nullptr;
    }
    return j;
}

Autoplay::Autoplay(FrameHost& host, ScriptRunner& runner, AutoplayOptions options)
    : host_(host), runner_(runner), options_(options) {}

int Autoplay::draw(int n) {
    // splitmix64: small, and the same on every platform.
    rng_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = rng_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return n <= 1 ? 0 : static_cast<int>(z % static_cast<std::uint64_t>(n));
}

void Autoplay::stroke(eng::Vec2 from, eng::Vec2 to) {
    const eng::Vec2 d = to - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    const int steps = std::max(1, static_cast<int>(std::ceil(length / kStrokeStep)));
    for (int i = 1; i <= steps; ++i) {
        touch(eng::TouchPhase::Moved,
              from + d * (static_cast<float>(i) / static_cast<float>(steps)));
    }
}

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
    if (!parsed.usable() || parsed.value.commands.empty()) {
        return false;
    }
    std::string reason;
    if (!runner_.execute(parsed.value.commands.front(), reason)) {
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
    const auto shown = popupShown;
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
    report.skill = options_.skill;
    rng_ =
        static_cast<std::uint64_t>(options_.seed) * 1000003ull + static_cast<std::uint64_t>(level);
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
    int movesUncounted = 0;
    bool budgetTaken = false;
    std::int64_t wonAt = -1;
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
            report.goalScore = atEnd.score;
            budgetTaken = true;
        }
        if (levels->IsGameWin() && wonAt < 0) {
            wonAt = frames_;
        }
        if (wonAt >= 0 && frames_ - wonAt > kMaxWinFrames) {
            // The goals are met but the win never comes to its popup: a fault of the
            // game, reported as such; the level counts as won.
            report.won = true;
            report.end = "no win popup";
            break;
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
        if (popupShown("PopupPause")) {
            // A touch that went to the pause button: a person plays on.
            step(kPopupOpenFrames);
            runLine("press PopupPause/resume");
            step();
            continue;
        }
        const bool waiting = !field->isStarted() || levels->IsGameWin() || levels->IsGameOver() ||
                             hud->getPopupTarget()->isUp() || field->getIsPaused();
        if (waiting) {
            step();
            continue;
        }
        settle(120);
        if (!report.timed) {
            // The score each move had brought when the next one was chosen.
            const strCurrentData now = levels->getCurrentData();
            const int used = levels->getMapData().totalStep - now.step;
            if (report.progress.empty() || report.progress.back()[0] != used) {
                report.progress.push_back({used, now.score});
            }
        }
        const int stepBefore = levels->getCurrentData().step;
        if (makeMove(report)) {
            idleWaits = 0;
            step(20); // the rings fly, the chain's pets go one after another
            if (report.timed) {
                step(thinkFramesTimed(options_.skill));
            }
            // On moves, a long run of moves that never count means the field no longer
            // takes chains (bombs cost no move, but not forty in a row).
            movesUncounted = levels->getCurrentData().step < stepBefore ? 0 : movesUncounted + 1;
            if (!report.timed && movesUncounted > kMaxUncountedMoves) {
                report.end = "stuck";
                break;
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
        report.goalScore = current.score;
        report.movesLeft = current.step;
        report.secondsLeft = current.playTime;
    }
    report.stars = report.won ? levels->getCurrStar() : 0;
    report.frames = frames_ - startFrame;
    return report;
}

bool Autoplay::makeMove(LevelReport& report) {
    if (findPlayfield() == nullptr) {
        return false;
    }
    switch (options_.skill) {
    case Skill::Novice:
        return noviceMove(report);
    case Skill::Expert:
        return expertMove(report);
    case Skill::Casual:
        break;
    }
    return casualMove(report);
}

namespace {

struct Start {
    int id;
    int around;
};

// The idle animals ranked as starts: most pets of the same animal within reach
// first (a goal animal's count raised by `wantedBonus`), then the earlier pet.
std::vector<Start> rankedStarts(const GameplayLayer& field, const botplan::Needs& needs,
                                int wantedBonus) {
    std::vector<Start> starts;
    for (const eng::RefPtr<Pet>& pet : field.getPets()) {
        if (isAnimal(*pet) && !pet->getIsDelete() && pet->getPetState() == STATE_NORMAL &&
            botplan::touchable(*pet)) {
            const int around = sameAnimalAround(field, *pet);
            const bool goal = needs.wanted(*pet) > 0 && around >= 2;
            starts.push_back({pet->getId(), around + (goal ? wantedBonus : 0)});
        }
    }
    std::stable_sort(starts.begin(), starts.end(),
                     [](const Start& a, const Start& b) { return a.around > b.around; });
    return starts;
}

std::vector<int> idsOf(const std::vector<Pet*>& pets) {
    std::vector<int> ids;
    ids.reserve(pets.size());
    for (const Pet* p : pets) {
        ids.push_back(p->getId());
    }
    return ids;
}

} // namespace

bool Autoplay::casualMove(LevelReport& report) {
    GameplayLayer* field = findPlayfield();
    if (tapBomb(report)) {
        return true;
    }
    // On a pet level a player goes for the animals the goals still ask for: a wanted
    // animal's chain beats a slightly longer other one.
    const std::vector<Start> starts = rankedStarts(*field, botplan::needsNow(), 3);
    for (std::size_t i = 0; i < starts.size() && i < kStartsTried; ++i) {
        if (starts[i].around < 2) {
            break; // no chain of three from here on
        }
        if (tryChainFrom(starts[i].id, report)) {
            return true;
        }
    }
    if (dragBombBooster(report)) {
        return true;
    }
    LevelManager* levels = LevelManager::getInstance();
    if (levels->getItemSelecteds()[1] && levels->getCurrItems()[1] >= 1) {
        // The color booster on the pet of the animal with most pets on the field.
        int count[kPetColorCount] = {};
        for (const eng::RefPtr<Pet>& pet : field->getPets()) {
            if (isAnimal(*pet) && !pet->getIsDelete()) {
                ++count[static_cast<int>(pet->getPetColor()) % kPetColorCount];
            }
        }
        for (const eng::RefPtr<Pet>& pet : field->getPets()) {
            if (isAnimal(*pet) && !pet->getIsDelete() &&
                count[static_cast<int>(pet->getPetColor()) % kPetColorCount] ==
                    *std::max_element(std::begin(count), std::end(count))) {
                if (dragBooster(1, pet->getId(), report)) {
                    return true;
                }
                break;
            }
        }
    }
    return shuffle(report);
}

bool Autoplay::noviceMove(LevelReport& report) {
    GameplayLayer* field = findPlayfield();
    // Half the bombs go unnoticed.
    if (!field->getBombPets().empty() && chance(50) && tapBomb(report)) {
        return true;
    }
    // The goals are in mind one move in three; the chain is whichever of the first few
    // that catches the eye (of a goal animal when the goals are in mind), let go after
    // three or four pets.
    const botplan::Needs needs = botplan::needsNow();
    std::vector<Start> starts = rankedStarts(*field, needs, 0);
    starts.erase(
        std::remove_if(starts.begin(), starts.end(), [](const Start& s) { return s.around < 2; }),
        starts.end());
    if (needs.petGoals && chance(33)) {
        std::vector<Start> goal;
        for (const Start& s : starts) {
            const Pet* pet = petById(*field, s.id);
            if (pet != nullptr && needs.wanted(*pet) > 0) {
                goal.push_back(s);
            }
        }
        if (!goal.empty()) {
            starts = goal;
        }
    }
    constexpr std::size_t kNoticed = 10;
    if (starts.size() > kNoticed) {
        starts.resize(kNoticed);
    }
    for (int attempt = 0; attempt < 3 && !starts.empty(); ++attempt) {
        const std::size_t pick = static_cast<std::size_t>(draw(static_cast<int>(starts.size())));
        const int id = starts[pick].id;
        starts.erase(starts.begin() + static_cast<std::ptrdiff_t>(pick));
        // Now and then the finger lifts after two pets: no move, only time lost.
        const bool miss = chance(15);
        const int length = miss ? 2 : 3 + (chance(35) ? 1 : 0);
        if (tryChainFrom(id, report, length, true)) {
            return true;
        }
        if (miss) {
            ++report.misses;
            return true; // the try took its time
        }
    }
    return shuffle(report);
}

bool Autoplay::expertMove(LevelReport& report) {
    GameplayLayer* field = findPlayfield();
    LevelManager* levels = LevelManager::getInstance();
    const botplan::Needs needs = botplan::needsNow();

    // The bomb that takes most: bombs cost no move, so one that takes anything goes.
    int bestBomb = -1;
    int bestBombValue = -1;
    for (Pet* bomb : field->getBombPets()) {
        if (bomb->getIsDelete() || bomb->getIsBombEffect() || !botplan::touchable(*bomb)) {
            continue;
        }
        const std::vector<Pet*> victims =
            botplan::petsWithin(*field, bomb->getPosition(), GameplayLayer::kBombReach, bomb);
        const int value = needs.petGoals ? botplan::goalPetsOf(victims, needs) * 100 +
                                               static_cast<int>(victims.size())
                                         : static_cast<int>(victims.size());
        if (value > bestBombValue) {
            bestBomb = bomb->getId();
            bestBombValue = value;
        }
    }
    if (bestBomb >= 0 && bestBombValue > 0 && tapBomb(report, bestBomb)) {
        return true;
    }

    // Every group's longest chain, judged by the goal pets it takes, then its points.
    const botplan::LinkGraph graph = botplan::linkGraph(*field);
    hintsearch::Budget budget;
    const std::vector<std::vector<Pet*>> chains = botplan::longestChains(graph, budget);
    const std::vector<Pet*>* best = nullptr;
    long bestValue = -1;
    int bestGoal = 0;
    for (const std::vector<Pet*>& chain : chains) {
        const int goal = botplan::goalPetsOf(chain, needs);
        const long value = static_cast<long>(goal) * 100000 + botplan::chainPoints(chain);
        if (value > bestValue) {
            best = &chain;
            bestValue = value;
            bestGoal = goal;
        }
    }
    const int bestLength = best != nullptr ? static_cast<int>(best->size()) : 0;

    // A booster only when it takes more than the best chain would.
    const strCurrentData current = levels->getCurrentData();
    const bool lastMoves = levels->getMapData().timeType == 1 && current.step <= 2;
    if (levels->getItemSelecteds()[0] && levels->getCurrItems()[0] >= 1) {
        int target = -1;
        int most = -1;
        for (const eng::RefPtr<Pet>& pet : field->getPets()) {
            if (pet->getIsDelete() || pet->getPetType() == TYPE_BOMB) {
                continue;
            }
            const std::vector<Pet*> victims = botplan::petsWithin(
                *field, pet->getPosition(), GameplayLayer::kItemReach, pet.get());
            const int value = needs.petGoals ? botplan::goalPetsOf(victims, needs)
                                             : static_cast<int>(victims.size()) / 2;
            if (value > most) {
                target = pet->getId();
                most = value;
            }
        }
        const int chainWorth = needs.petGoals ? bestGoal : bestLength;
        if (target >= 0 && most > chainWorth + 2 && (lastMoves || chainWorth < 3) &&
            dragBooster(0, target, report)) {
            return true;
        }
    }
    if (needs.petGoals && levels->getItemSelecteds()[1] && levels->getCurrItems()[1] >= 1) {
        int count[kPetColorCount] = {};
        for (const eng::RefPtr<Pet>& pet : field->getPets()) {
            if (isAnimal(*pet) && !pet->getIsDelete()) {
                ++count[static_cast<int>(pet->getPetColor()) % kPetColorCount];
            }
        }
        int color = -1;
        int most = 0;
        for (int c = 0; c < kPetColorCount; ++c) {
            const int takes = std::min(count[c], needs.left[static_cast<std::size_t>(c)]);
            if (takes > most) {
                color = c;
                most = takes;
            }
        }
        if (color >= 0 && most > bestGoal + 2 && (lastMoves || bestGoal < 3)) {
            for (const eng::RefPtr<Pet>& pet : field->getPets()) {
                if (isAnimal(*pet) && !pet->getIsDelete() &&
                    static_cast<int>(pet->getPetColor()) == color) {
                    if (dragBooster(1, pet->getId(), report)) {
                        return true;
                    }
                    break;
                }
            }
        }
    }

    // A poor field is shuffled while shuffles are free: no chain of a goal animal, or
    // on a score level nothing longer than three.
    const bool poor = best == nullptr || (needs.petGoals ? bestGoal < 2 : bestLength < 4);
    if (poor && shuffle(report)) {
        return true;
    }
    if (best != nullptr && drawChain(idsOf(*best), report)) {
        return true;
    }
    // The plan fell through (the pets moved): a greedy chain, else the bomb.
    const std::vector<Start> starts = rankedStarts(*field, needs, 3);
    for (std::size_t i = 0; i < starts.size() && i < kStartsTried; ++i) {
        if (starts[i].around < 2) {
            break;
        }
        if (tryChainFrom(starts[i].id, report)) {
            return true;
        }
    }
    return tapBomb(report) || shuffle(report);
}

bool Autoplay::drawChain(const std::vector<int>& petIds, LevelReport& report) {
    GameplayLayer* field = findPlayfield();
    Pet* start = (field != nullptr && !petIds.empty()) ? petById(*field, petIds.front()) : nullptr;
    if (start == nullptr || start->getPetState() != STATE_NORMAL) {
        return false;
    }
    eng::Vec2 finger = start->getPosition();
    touch(eng::TouchPhase::Began, finger);
    step();
    field = findPlayfield();
    if (field == nullptr || field->getChainTip() == nullptr) {
        touch(eng::TouchPhase::Ended, finger);
        step();
        return false;
    }
    std::vector<int> plan(petIds.begin() + 1, petIds.end());
    int replans = 0;
    while (field != nullptr && field->getChainTip() != nullptr) {
        if (plan.empty()) {
            // Planned out; the tip may still reach further (the pets moved): look again.
            if (replans++ >= 3) {
                break;
            }
            Pet* tip = field->getChainTip();
            const botplan::LinkGraph graph = botplan::linkGraph(*field, tip);
            hintsearch::Budget budget;
            const std::vector<int> more = botplan::longestFrom(graph, graph.indexOf(tip), budget);
            for (std::size_t k = 1; k < more.size(); ++k) {
                plan.push_back(graph.pets[static_cast<std::size_t>(more[k])]->getId());
            }
            if (plan.empty()) {
                break;
            }
        }
        Pet* next = petById(*field, plan.front());
        plan.erase(plan.begin());
        if (next == nullptr || next->getPetState() != STATE_PRESELECTED ||
            !botplan::touchable(*next)) {
            // Out of reach now: plan again from the tip.
            plan.clear();
            continue;
        }
        if (!extendTo(next, finger)) {
            break;
        }
        field = findPlayfield();
        if (field->getChainTip() != nullptr && field->getChainTip()->getId() != next->getId()) {
            plan.clear(); // the stroke took another pet: go on from where the chain is
        }
    }
    return release(finger, report);
}

bool Autoplay::tryChainFrom(int petId, LevelReport& report, int maxLength, bool anyNext) {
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
    while (maxLength <= 0 || field->chainLength() < maxLength) {
        std::vector<Pet*> offered;
        Pet* best = nullptr;
        int bestAround = -1;
        for (const eng::RefPtr<Pet>& pet : field->getPets()) {
            if (pet->getPetState() != STATE_PRESELECTED || field->isInChain(pet.get()) ||
                pet->getIsDelete() || !botplan::touchable(*pet)) {
                continue;
            }
            offered.push_back(pet.get());
            const int around = sameAnimalAround(*field, *pet);
            if (around > bestAround) {
                best = pet.get();
                bestAround = around;
            }
        }
        if (best == nullptr) {
            break;
        }
        if (anyNext) {
            best = offered[static_cast<std::size_t>(draw(static_cast<int>(offered.size())))];
        }
        if (!extendTo(best, at)) {
            break;
        }
        field = findPlayfield();
    }
    return release(at, report);
}

bool Autoplay::extendTo(Pet* next, eng::Vec2& finger) {
    GameplayLayer* field = findPlayfield();
    if (field == nullptr || field->getChainTip() == nullptr) {
        return false;
    }
    const int before = field->chainLength();
    // Back onto the tip (it may have rolled since), then straight to the next pet.
    const eng::Vec2 tipAt = field->getChainTip()->getPosition();
    stroke(finger, tipAt);
    stroke(tipAt, next->getPosition());
    finger = next->getPosition();
    step();
    field = findPlayfield();
    return field != nullptr && field->chainLength() > before;
}

bool Autoplay::release(eng::Vec2 finger, LevelReport& report) {
    GameplayLayer* field = findPlayfield();
    const int length = field != nullptr ? field->chainLength() : 0;
    touch(eng::TouchPhase::Ended, finger);
    step();
    if (length >= 3) {
        report.chains.push_back(length);
        return true;
    }
    return false;
}

bool Autoplay::tapBomb(LevelReport& report, int bombId) {
    GameplayLayer* field = findPlayfield();
    if (field == nullptr) {
        return false;
    }
    for (Pet* bomb : field->getBombPets()) {
        if (bomb->getIsDelete() || bomb->getIsBombEffect() || !botplan::touchable(*bomb) ||
            (bombId >= 0 && bomb->getId() != bombId)) {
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

bool Autoplay::dragBooster(int slot, int targetId, LevelReport& report) {
    LevelManager* levels = LevelManager::getInstance();
    GameplayLayer* field = findPlayfield();
    Pet* target = field != nullptr ? petById(*field, targetId) : nullptr;
    if (target == nullptr || !botplan::touchable(*target) || !levels->getItemSelecteds()[slot] ||
        levels->getCurrItems()[slot] < 1) {
        return false;
    }
    const int usesBefore = levels->getCurrItems()[slot];
    const eng::Vec2 home =
        HudLayer::getPosByTag(slot == 0 ? hudlayout::kTagBomb : hudlayout::kTagColor);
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
    if (levels->getCurrItems()[slot] < usesBefore) {
        ++report.boostersUsed;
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
    std::size_t bestAround = 0;
    for (const eng::RefPtr<Pet>& pet : field->getPets()) {
        if (pet->getIsDelete()) {
            continue;
        }
        const std::size_t around =
            botplan::petsWithin(*field, pet->getPosition(), GameplayLayer::kItemReach, pet.get())
                .size();
        if (target == nullptr || around > bestAround) {
            target = pet.get();
            bestAround = around;
        }
    }
    return target != nullptr && dragBooster(0, target->getId(), report);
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
