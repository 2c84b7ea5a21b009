/*
 * Reads the level table into fixed records, runs the counters and the win, loss and star rules of
 * the level in play, and keeps the player's progress on disk. playLevel copies one table record
 * into currMapData, and the counters and rules then work on that copy and currentData. Progress
 * changes go into saveData first, and saveDataUser hands them to a write that may finish later and
 * report to saveLanded. Code that depends on the result of a write calls savewriter::join() first,
 * because the landing changes saveOwed.
 */
#include "data/LevelManager.h"

#include "data/SaveFile.h"
#include "engine/base/Log.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/FileUtils.h"
#include "engine/services/PropertyList.h"
#include "engine/services/SaveWriter.h"
#include "engine/services/UserDefault.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kTag = "data";

// Callers widen to long long, do the sum there and clip the result here, so a counter sticks at
// the end of the int range instead of overflowing: 2147483647 plus 5 stays 2147483647.
int saturate(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// A whole number from the level table. A missing key reads as 0; a value of another
// kind (text such as "lots" or "12abc", a fraction, a dictionary) reads as 0 too,
// with a line naming it.
int intAt(const eng::ValueMap& map, const char* key, int level) {
    const eng::Value& v = eng::valueAt(map, key);
    switch (v.getType()) {
    case eng::Value::Type::Null:
        return 0;
    case eng::Value::Type::Int:
        return v.asInt();
    case eng::Value::Type::Double: {
        double d = v.asDouble();
        // The finite test is needed because infinity equals its own truncation and would pass as
        // whole. 3.0 is accepted as 3, while 2.5 falls through to the log line and reads as 0.
        if (std::isfinite(d) && d == std::trunc(d)) {
            return v.asInt();
        }
        eng::logf(kTag, "maps.plist: level %d: %s %g is not a whole number, using 0", level, key,
                  d);
        return 0;
    }
    case eng::Value::Type::String: {
        const std::string& text = v.asString();
        // loadMaps has the parser hand over integers too large to hold as text, so text made of
        // digits and signs is reported as out of range: "99999999999" is, while "12abc" is not a
        // number.
        const bool digits =
            !text.empty() && text.find_first_not_of("+-0123456789") == std::string::npos;
        eng::logf(kTag, "maps.plist: level %d: %s \"%.40s\" is %s, using 0", level, key,
                  text.c_str(), digits ? "out of range" : "not a number");
        return 0;
    }
    default:
        eng::logf(kTag, "maps.plist: level %d: %s is not a number, using 0", level, key);
        return 0;
    }
}

// What the game can play: every value of a level record is kept within these (a
// value outside is brought to the nearest end, with a line naming it). The kinds
// (maptype, timetype, traptype) and the colours dealt (totalpetcolor, read through
// petColorsDealt()) take any value: each plays as documented.
struct PlayableRange {
    // The key serves only the log line; the member pointer lets one loop in keepPlayable read and
    // write a different field for each row.
    const char* key;
    int strMapData::*field;
    int lo;
    int hi;
};
constexpr PlayableRange kPlayable[] = {
    {"totalstep", &strMapData::totalStep, 0, kMaxBudget},
    {"totalpet", &strMapData::totalPet, 0, kMaxLevelPets},
    {"starscore", &strMapData::starScore, 0, kMaxGoalScore},
    {"neededscore", &strMapData::neededScore, 0, kMaxGoalScore},
    {"totalneededpetcolor", &strMapData::totalNeededPetColor, 0, kGoalSlots},
    {"trapcount", &strMapData::trapCount, 0, kMaxTraps},
};

// Both ends are allowed values. With 0..9999, 12000 becomes 9999 and -3 becomes 0, each logged; a
// value already inside passes through silently.
int keepWithin(int value, int lo, int hi, const char* key, int level) {
    const int kept = std::clamp(value, lo, hi);
    if (kept != value) {
        eng::logf(kTag, "maps.plist: level %d: %s %d is outside %d..%d, using %d", level, key,
                  value, lo, hi, kept);
    }
    return kept;
}

// Needs mapId and the other fields filled in beforehand, since it corrects them in place and names
// the level in its log lines.
void keepPlayable(strMapData& m) {
    for (const PlayableRange& r : kPlayable) {
        m.*r.field = keepWithin(m.*r.field, r.lo, r.hi, r.key, m.mapId);
    }
    for (int i = 0; i < kGoalSlots; ++i) {
        static const char* const kColorKeys[] = {"petcolor0", "petcolor1", "petcolor2"};
        static const char* const kNeededKeys[] = {"neededcolor0", "neededcolor1", "neededcolor2"};
        // Colors count from 0, so with six animals the highest one allowed is 5. All three slots
        // are corrected, even those beyond totalNeededPetColor.
        m.petColor[i] = keepWithin(m.petColor[i], 0, kMaxPetColors - 1, kColorKeys[i], m.mapId);
        m.neededColor[i] = keepWithin(m.neededColor[i], 0, kMaxGoalPets, kNeededKeys[i], m.mapId);
    }
}

} // namespace

// currMapData still holds its defaults on the first run, so the counters start at zero and get a
// real budget only when playLevel copies a level in. The profile comes last because loading it may
// already write a repaired or refunded record.
bool LevelManager::init() {
    currMapId = 0;
    tempLevel = 0;
    isMusic = true;
    isEffect = true;
    isNewLevelUnlocked = false;
    isLevelAdvanced = false;
    std::fill(std::begin(itemSelecteds), std::end(itemSelecteds), false);
    loadMaps();
    resetCurrentData();
    loadDataUser();
    return true;
}

// ---------------------------------------------------------------- level table

void LevelManager::loadMaps() {
    // Read here rather than through getValueMapFromFile(), so that one number too large
    // for any integer costs only its own value (named when the level is read), not the
    // whole table.
    eng::FileUtils* files = eng::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename("maps.plist");
    std::string bytes;
    std::string error;
    eng::Value root;
    eng::plist::Limits limits;
    // Makes the parser deliver an oversized integer as text instead of failing, which intAt then
    // turns into 0 for that one key.
    limits.integerOutOfRangeAsText = true;
    if (!path.empty() &&
        eng::FileUtils::readRegularFile(path, eng::FileUtils::kMaxReadBytes, bytes, error)) {
        eng::Parsed<eng::Value> parsed = eng::plist::parse(bytes, limits);
        root = std::move(parsed.value);
        error = parsed.summary();
    }
    // The error text may come from reading the file or from the parser's summary; either one drops
    // the whole table, even if the parser returned a partial value. A file that was not found adds
    // no log line here.
    if (path.empty() || !error.empty()) {
        if (!path.empty()) {
            eng::logf(kTag, "maps.plist cannot be read (%s); no levels", error.c_str());
        }
        loadMapsFrom({});
        return;
    }
    if (root.getType() != eng::Value::Type::Map) {
        eng::logf(kTag, "maps.plist does not hold a dictionary; no levels");
        loadMapsFrom({});
        return;
    }
    loadMapsFrom(root.asValueMap());
}

// Wipes the old table first, so a failed load leaves no earlier levels behind. An empty dictionary
// has no "size", which intAt reads as 0, and the table ends up with no levels.
void LevelManager::loadMapsFrom(const eng::ValueMap& table) {
    std::fill(std::begin(maps), std::end(maps), strMapData{});
    mapCount = 0;
    int size = intAt(table, "size", 0);
    if (size <= 0) {
        return;
    }
    // Cutting the size before the loops keeps maps[n - 1] inside the array.
    if (size > kMaxLevels) {
        eng::logf(kTag, "maps.plist: size %d, using the first %d levels", size, kMaxLevels);
        size = kMaxLevels;
    }
    // The table ends at its first missing entry, whatever its size says.
    for (int n = 1; n <= size; ++n) {
        char key[16];
        std::snprintf(key, sizeof key, "map%d", n);
        // A gap ends the table even if later entries exist: with size 5 and "map3" absent, only
        // levels 1 and 2 are used. This pass also ensures that the next loop finds a dictionary
        // under every key.
        if (eng::valueAt(table, key).getType() != eng::Value::Type::Map) {
            eng::logf(kTag, "maps.plist: size %d but no level \"%s\"; using %d levels", size, key,
                      n - 1);
            size = n - 1;
            break;
        }
    }
    for (int n = 1; n <= size; ++n) {
        char key[16];
        std::snprintf(key, sizeof key, "map%d", n);
        const eng::ValueMap& level = eng::valueAt(table, key).asValueMap();
        strMapData& m = maps[n - 1];
        // Level numbers in the file start at 1 while array positions start at 0, so "map1" lands
        // in maps[0] with mapId 1.
        m.mapId = n;
        m.totalStep = intAt(level, "totalstep", n);
        m.mapType = intAt(level, "maptype", n);
        m.timeType = intAt(level, "timetype", n);
        m.totalPetColor = intAt(level, "totalpetcolor", n);
        m.totalPet = intAt(level, "totalpet", n);
        m.starScore = intAt(level, "starscore", n);
        m.neededScore = intAt(level, "neededscore", n);
        m.totalNeededPetColor = intAt(level, "totalneededpetcolor", n);
        for (int i = 0; i < kGoalSlots; ++i) {
            char colorKey[16];
            char neededKey[16];
            std::snprintf(colorKey, sizeof colorKey, "petcolor%d", i);
            std::snprintf(neededKey, sizeof neededKey, "neededcolor%d", i);
            m.petColor[i] = intAt(level, colorKey, n);
            m.neededColor[i] = intAt(level, neededKey, n);
        }
        m.trapType = intAt(level, "traptype", n);
        m.trapCount = intAt(level, "trapcount", n);
        keepPlayable(m);
        // More colours than animals play (as documented for Pet); fewer than one deal one.
        if (m.totalPetColor < 1) {
            eng::logf(kTag, "level %d: totalpetcolor %d, dealing 1 color", n, m.totalPetColor);
        }
        // Below 10 seconds a tenth rounds down to 0, and tenthOfBudget raises the cost of a move
        // to 1. With 5 seconds a move therefore costs a fifth of the level.
        if (m.timeType == 0 && m.totalStep < 10) {
            eng::logf(kTag, "level %d: timed with totalstep %d (below 10)", n, m.totalStep);
        }
    }
    // Set only after the records are filled, from the size as cut by the checks above.
    mapCount = size;
}

// Brings the index into range, makes that level current with fresh counters, and saves only when
// the record changed or a save is owed. With 20 levels, index 25 plays 19 and -1 plays 0. With an
// empty table any index up to 99 is accepted and plays a default record.
void LevelManager::playLevel(int index) {
    int level = index;
    if (level < 0) {
        level = 0;
    } else if (mapCount > 0 && level >= mapCount) {
        level = mapCount - 1;
    } else if (level >= kMaxLevels) {
        level = kMaxLevels - 1;
    }
    if (level != index) {
        eng::logf(kTag, "playLevel(%d): no such level, playing level index %d", index, level);
    }
    currMapId = level;
    std::fill(std::begin(itemSelecteds), std::end(itemSelecteds), false);
    // Playing the level last played, already open, changes nothing on disk.
    const bool changed = saveData.lastPlay != level || saveData.playableId < level;
    // The comparison above has to run before this assignment, or a change of level would go
    // unnoticed.
    saveData.lastPlay = level;
    if (saveData.playableId < level) {
        saveData.playableId = level;
        isNewLevelUnlocked = true;
    }
    // A copy, so reloading the table later does not alter the level being played.
    currMapData = maps[level];
    resetCurrentData();
    eng::savewriter::join(); // whether a save is owed is known once the last one landed
    // saveOwed brings in coins counted in play and earlier writes that failed, even when the same
    // level is simply played again.
    if (changed || saveOwed) {
        saveDataUser();
    }
}

// Both budgets start from totalStep, whichever the level uses; timeType decides which of them
// IsGameOver looks at.
void LevelManager::resetCurrentData() {
    currentData = strCurrentData{};
    currentData.step = currMapData.totalStep;
    currentData.playTime = currMapData.totalStep;
}

// ---------------------------------------------------------------- counters

void LevelManager::countUpPet(int color) {
    // There is no early exit, so two slots with the same color both advance. Slots not in use may
    // count too, which does no harm because IsGameWin reads only those in use.
    for (int i = 0; i < kGoalSlots; ++i) {
        if (currMapData.petColor[i] == color) {
            currentData.petCount[i] += 1;
        }
    }
}

void LevelManager::countUpScore(int points) {
    currentData.score = saturate(static_cast<long long>(currentData.score) + points);
}

void LevelManager::countUpStep() {
    currentData.step = saturate(static_cast<long long>(currentData.step) - 1);
}

void LevelManager::addStep(int n) {
    currentData.step = saturate(static_cast<long long>(currentData.step) + n);
}

void LevelManager::countUpTime() {
    // On a 60-second level each move takes 6 seconds, and the last one stops at 0 instead of going
    // negative.
    long long left = static_cast<long long>(currentData.playTime) - tenthOfBudget(currMapData);
    currentData.playTime = left < 0 ? 0 : saturate(left);
}

void LevelManager::setPlayTime(int seconds) {
    currentData.playTime = seconds < 0 ? 0 : seconds;
}

void LevelManager::addPlayTime(int seconds) {
    currentData.playTime = saturate(static_cast<long long>(currentData.playTime) + seconds);
}

void LevelManager::countUpPower() {
    // Once full, the gauge ignores further counts until resetPower empties it.
    if (currentData.isPowerFull) {
        return;
    }
    int before = currentData.power;
    currentData.power = saturate(static_cast<long long>(before) + 1);
    // Tests the value from before this call, so the flag comes one count after the gauge reads
    // 100: the 60th call brings power to 60, and the 61st finds 60 and sets it.
    if (before >= kPowerFullCount) {
        currentData.isPowerFull = true;
    }
}

int LevelManager::getPowerPercent() const {
    float percent =
        static_cast<float>(currentData.power) / static_cast<float>(kPowerFullCount) * 100.0f;
    // Power can reach 61, which would give 101 percent without the clamp. The fraction is dropped
    // afterwards, so a power of 20 reads as 33.
    percent = std::clamp(percent, 0.0f, 100.0f);
    return static_cast<int>(percent);
}

void LevelManager::resetPower() {
    currentData.isPowerFull = false;
    currentData.power = 0;
}

bool LevelManager::IsGameWin() const {
    if (currMapData.mapType == 0) {
        return currentData.score >= currMapData.neededScore;
    }
    int slots = goalSlotsInUse(currMapData);
    // A collecting level with no goal slots counts as won from the start.
    if (slots < 1) {
        return true;
    }
    for (int i = 0; i < slots; ++i) {
        if (currentData.petCount[i] < currMapData.neededColor[i]) {
            return false;
        }
    }
    return true;
}

bool LevelManager::IsGameOver() const {
    // Only the budget is tested here, not the goal, so a level can be won and over at the same
    // time. The tests use <= because a counter may drop below zero, as step does when moves
    // continue past 0.
    if (currMapData.timeType == 1) {
        return currentData.step <= 0;
    }
    if (currMapData.timeType == 0) {
        return currentData.playTime <= 0;
    }
    return false;
}

// ---------------------------------------------------------------- progress

int LevelManager::starsFor(int index) const {
    // The first seven levels give three stars whatever the score.
    if (index < 7) {
        return 3;
    }
    // One star at the needed score and one more per further 1000 points, up to three. With 5000
    // needed, 6500 gives 1500 / 1000 + 1 = 2. Division drops toward zero, so 4500 still gives 1
    // and 4000 gives 0.
    long long stars =
        (static_cast<long long>(currentData.score) - currMapData.neededScore) / 1000 + 1;
    return static_cast<int>(std::clamp<long long>(stars, 0, 3));
}

int LevelManager::getCurrStar() const {
    return starsFor(currMapId);
}

// Records only improvements: a worse replay leaves the stored best score and stars alone. noStars
// holds back the stars but still records the score. With save false the write is left to the
// caller, as recordWin does.
void LevelManager::saveScore(bool save, bool noStars) {
    if (!levelIndexValid(currMapId)) {
        eng::logf(kTag, "saveScore: level index %d out of range, nothing recorded", currMapId);
        return;
    }
    if (currentData.score > saveData.highScore[currMapId]) {
        saveData.highScore[currMapId] = currentData.score;
    }
    int stars = noStars ? 0 : starsFor(currMapId);
    if (stars > saveData.star[currMapId]) {
        saveData.star[currMapId] = stars;
    }
    saveData.lastPlay = currMapId;
    if (currMapId > saveData.playableId) {
        saveData.playableId = currMapId;
    }
    if (save) {
        saveDataUser();
    }
}

int LevelManager::getHighScore() const {
    if (!levelIndexValid(currMapId)) {
        eng::logf(kTag, "getHighScore: level index %d out of range", currMapId);
        return 0;
    }
    return saveData.highScore[currMapId];
}

int LevelManager::getStar(int index) const {
    if (!levelIndexValid(index)) {
        eng::logf(kTag, "getStar(%d): level index out of range", index);
        return 0;
    }
    return saveData.star[index];
}

int LevelManager::getTotalStar() const {
    // Sums the levels before the highest playable one, and the cap keeps the loop inside the star
    // array.
    int last = std::min(saveData.playableId, kMaxLevels);
    int total = 0;
    for (int i = 0; i < last; ++i) {
        total += saveData.star[i];
    }
    return total;
}

void LevelManager::recordWin() {
    if (!levelIndexValid(currMapId)) {
        eng::logf(kTag, "recordWin: level index %d out of range, nothing recorded", currMapId);
        return;
    }
    // Changes memory only, so score, stars and the unlock below reach the disk in a single write.
    saveScore(false, false);
    // Every win opens the next level, whichever button follows; after the last level
    // there is none to open.
    const int last = mapCount > 0 ? mapCount - 1 : kMaxLevels - 1;
    // With 20 levels, winning index 18 opens 19, while winning 19 gives 19 again and opens
    // nothing.
    const int next = std::min(currMapId + 1, last);
    // Assigned rather than only raised, so winning an old level whose successor is already open
    // clears the flag.
    isNewLevelUnlocked = saveData.playableId < next;
    if (isNewLevelUnlocked) {
        saveData.playableId = next;
    }
    saveDataUser();
}

void LevelManager::countUpCoin() {
    saveData.currCoin = saturate(static_cast<long long>(saveData.currCoin) + 1);
    saveOwed = true;
    // Tells saveLanded that the write in flight lacks this coin; otherwise its success would clear
    // saveOwed and the coin could go unsaved.
    changedSinceSaveBegan = true;
}

void LevelManager::saveIfChanged() {
    // A write in flight may settle what is owed, so waiting for it first avoids a second, needless
    // save.
    eng::savewriter::join();
    if (saveOwed) {
        saveDataUser();
    }
}

void LevelManager::addCoin(int amount) {
    eng::logDebugf(kTag, "before add %d ", saveData.currCoin);
    saveData.currCoin = saturate(static_cast<long long>(saveData.currCoin) + amount);
    saveDataUser();
    eng::logDebugf(kTag, "after add %d ", saveData.currCoin);
}

void LevelManager::activeItem(int slot) {
    if (slot < 0 || slot >= kBoosterCount) {
        eng::logf(kTag, "activeItem(%d): no such booster", slot);
        return;
    }
    saveData.itemState[slot] = true;
    saveDataUser();
}

// ---------------------------------------------------------------- boosters

void LevelManager::setItemSelecteds(const bool* chosen) {
    for (int i = 0; i < kBoosterCount; ++i) {
        // A null pointer clears the whole selection.
        itemSelecteds[i] = chosen != nullptr && chosen[i];
    }
    for (int i = 0; i < kPlayfieldBoosters; ++i) {
        // A chosen bomb or color booster gives two uses. playLevel clears itemSelecteds but leaves
        // these counters alone, so the uses carry over into the level it starts.
        currItems[i] = itemSelecteds[i] ? 2 : 0;
    }
}

void LevelManager::chargeBooster(int slot, int price) {
    if (slot < 0 || slot >= kBoosterCount) {
        eng::logf(kTag, "chargeBooster(%d): no such booster", slot);
        return;
    }
    eng::logDebugf(kTag, "before add %d ", saveData.currCoin);
    saveData.currCoin = saturate(static_cast<long long>(saveData.currCoin) - price);
    // With 1000 coins, buying slot 2 for 300 leaves 700, sets bit 2 (value 4) and adds 300 to the
    // amount paid. All three go into one save, so the stored balance and the stored purchase
    // agree.
    saveData.boostersBought |= 1 << slot;
    saveData.boostersPaid = saturate(static_cast<long long>(saveData.boostersPaid) + price);
    saveDataUser();
    eng::logDebugf(kTag, "after add %d ", saveData.currCoin);
}

void LevelManager::refundBooster(int slot, int price) {
    if (slot < 0 || slot >= kBoosterCount) {
        eng::logf(kTag, "refundBooster(%d): no such booster", slot);
        return;
    }
    eng::logDebugf(kTag, "before add %d ", saveData.currCoin);
    saveData.currCoin = saturate(static_cast<long long>(saveData.currCoin) + price);
    saveData.boostersBought &= ~(1 << slot);
    // With slots 0 and 2 bought for 200 and 300, refunding slot 2 leaves bit 0 and 200 paid. When
    // the last bit goes, the amount is forced to 0 so that no remainder stays on record without a
    // purchase.
    saveData.boostersPaid =
        saveData.boostersBought == 0 ? 0 : std::max(0, saveData.boostersPaid - price);
    saveDataUser();
    eng::logDebugf(kTag, "after add %d ", saveData.currCoin);
}

void LevelManager::keepBoostersBought() {
    saveData.boostersBought = 0;
    saveData.boostersPaid = 0;
}

void LevelManager::refundBoostersNeverTaken() {
    if (saveData.boostersBought == 0) {
        return;
    }
    const int paid = saveData.boostersPaid;
    // Changes memory only; both callers in loadDataUser save afterwards. The balance and the
    // cleared purchase must go out together, or a later launch could pay the same coins again.
    saveData.currCoin = saturate(static_cast<long long>(saveData.currCoin) + paid);
    eng::logf(kTag,
              "boosters bought (slots 0x%x) were never taken into a level: %d coins paid back, "
              "balance %d",
              static_cast<unsigned>(saveData.boostersBought), paid, saveData.currCoin);
    saveData.boostersBought = 0;
    saveData.boostersPaid = 0;
}

void LevelManager::useItem(int slot) {
    // The cast turns a negative slot into a very large number, so one comparison rejects both
    // ends: -1 becomes 4294967295.
    if (static_cast<unsigned>(slot) >= static_cast<unsigned>(kPlayfieldBoosters)) {
        return;
    }
    if (currItems[slot] >= 1) {
        currItems[slot] -= 1;
    }
}

// ---------------------------------------------------------------- switches

void LevelManager::setIsMusic(bool on) {
    eng::UserDefault::getInstance()->setBoolForKey("ismusic", on);
    isMusic = on;
}

void LevelManager::setIsEffect(bool on) {
    eng::UserDefault::getInstance()->setBoolForKey("iseffect", on);
    isEffect = on;
}

// ---------------------------------------------------------------- stored profile

std::string LevelManager::saveFilePath() {
    // The name is appended directly, so the writable path has to end with its separator.
    return eng::FileUtils::getInstance()->getWritablePath() + savefile::kFileName;
}

// Uses an intact profile as it is; otherwise it takes the best record savefile::recover finds and
// saves that in its place. A profile that exists but cannot be read is the exception: the session
// goes on in memory, and the file is not touched.
void LevelManager::loadDataUser() {
    eng::savewriter::join(); // the file is read as the last save left it
    const std::string path = saveFilePath();
    savefile::Loaded loaded = savefile::load(path);
    damagedProfileInPlace = false;
    profileUnreadable = false;
    leftoversToClear = false;
    saveOwed = false;
    changedSinceSaveBegan = false;
    if (loaded.status == savefile::LoadStatus::Ok) {
        saveData = loaded.decoded.value;
        // The profile itself is whole, so temporaries beside it are no longer needed for recovery.
        eng::atomicfile::removeLeftovers(path);
        if (saveData.boostersBought != 0) {
            refundBoostersNeverTaken();
            saveDataUser(); // the refund and its end in one write: it is paid once
        }
        return;
    }
    for (const std::string& problem : loaded.decoded.problems) {
        eng::logf(kTag, "%s: %s", path.c_str(), problem.c_str());
    }
    savefile::Recovered found = savefile::recover(path, loaded);
    saveData = found.decoded.value;
    switch (found.source) {
    case savefile::Source::Temporary:
        eng::logf(kTag, "using the whole save left in %s", found.file.c_str());
        break;
    case savefile::Source::Profile:
        eng::logf(kTag, "%s is damaged; going on with what could be read of it", path.c_str());
        break;
    case savefile::Source::KeptOriginal:
        for (const std::string& problem : found.decoded.problems) {
            eng::logf(kTag, "%s: %s", found.file.c_str(), problem.c_str());
        }
        eng::logf(kTag, "%s is %s; going on with the progress kept in %s", path.c_str(),
                  loaded.status == savefile::LoadStatus::Missing ? "missing" : "cut short",
                  found.file.c_str());
        break;
    case savefile::Source::Fresh:
        // An unreadable file may still hold progress, so it is not announced as a fresh start; the
        // message below covers it.
        if (loaded.status != savefile::LoadStatus::Unreadable) {
            eng::logf(kTag, "no saved progress found; starting a fresh profile");
        }
        break;
    }
    if (loaded.status == savefile::LoadStatus::Unreadable) {
        eng::logf(kTag,
                  "%s cannot be read; playing on in memory, nothing is saved until it can be "
                  "read",
                  path.c_str());
        profileUnreadable = true;
        // Kept so that readProfileAgain can later tell what this session added from what it
        // started with.
        sessionStart = saveData;
        return;
    }
    refundBoostersNeverTaken();
    // The damaged file stays on disk, beside the repaired record that replaces it.
    damagedProfileInPlace = loaded.status == savefile::LoadStatus::Repaired;
    // The recovered record may exist only in a temporary file, so clearing waits until saveLanded
    // hears of a successful write. Both flags must be set before the save below, which acts on
    // them.
    leftoversToClear = true;
    saveDataUser();
}

bool LevelManager::keepDamagedProfile() {
    eng::savewriter::join();
    const std::string path = saveFilePath();
    std::string error;
    // An empty name means failure. The flag then stays set, so saveDataUser holds the write back
    // and tries again at the next save.
    std::string kept = eng::atomicfile::keepAside(path, error);
    if (kept.empty()) {
        eng::logf(kTag, "the damaged profile %s could not be kept aside: %s", path.c_str(),
                  error.c_str());
        return false;
    }
    damagedProfileInPlace = false;
    eng::logf(kTag, "damaged profile kept as %s", kept.c_str());
    return true;
}

bool LevelManager::readProfileAgain() {
    eng::savewriter::join();
    const std::string path = saveFilePath();
    savefile::Loaded loaded = savefile::load(path);
    if (loaded.status == savefile::LoadStatus::Unreadable) {
        return false; // said at launch
    }
    profileUnreadable = false;
    // Nothing is left to merge with or to protect, so the session's record is written as it
    // stands.
    if (loaded.status == savefile::LoadStatus::Missing) {
        eng::logf(kTag, "%s is gone; saving this session's progress in its place", path.c_str());
        return true;
    }
    // Merges three records: the file as it is now, the one the session began with and the current
    // one. Overwriting the file with the current record alone would lose whatever the file held.
    saveData = savefile::merge(loaded.decoded.value, sessionStart, saveData);
    // The file may turn out readable but damaged; setting the flag here makes saveDataUser keep it
    // aside before writing, since that check comes after this call.
    damagedProfileInPlace = loaded.status == savefile::LoadStatus::Repaired;
    eng::logf(kTag, "%s can be read again; this session's progress is added to it", path.c_str());
    return true;
}

LevelManager::~LevelManager() {
    eng::savewriter::join(); // a save in flight is taken back while its keeper is here
}

void LevelManager::saveDataUser() {
    // One save at a time: the one in flight lands and is taken back first.
    eng::savewriter::join();
    // Set after the join, because the landing of the previous write may clear it. It stays true
    // through the early returns and a failed write, so the next save point tries again.
    saveOwed = true;
    // Order matters: reading the profile again can replace saveData and find the file damaged, and
    // both must be settled before the check below and the write.
    if (profileUnreadable && !readProfileAgain()) {
        return;
    }
    if (damagedProfileInPlace && !keepDamagedProfile()) {
        eng::logf(kTag, "progress not saved: the damaged profile is not written over");
        return;
    }
    // Cleared just before the record is handed over, so the flag marks only coins counted after
    // this point.
    changedSinceSaveBegan = false;
    // The callback uses this object after the call may have returned, which is why the destructor
    // waits for a write in flight.
    savefile::saveFromFrame(saveFilePath(), saveData, [this](bool ok) { saveLanded(ok); });
}

// On failure saveOwed keeps the true that saveDataUser gave it, and the leftovers stay on disk,
// since they may still be the only stored copy of a recovered record.
void LevelManager::saveLanded(bool ok) {
    if (!ok) {
        eng::logf(kTag, "progress not saved; it is kept in memory until the next save");
        return;
    }
    // A coin counted while the write was in flight is not in it.
    saveOwed = changedSinceSaveBegan;
    if (leftoversToClear) {
        leftoversToClear = false;
        eng::atomicfile::removeLeftovers(saveFilePath());
    }
}
