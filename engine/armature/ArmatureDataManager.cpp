/*
 * Turns an armature export on disk into shared, read-only data kept in a map by armature name.
 * Loading resolves the path, reads and parses the text, hands the accepted atlases to the
 * sprite-frame cache, then stores the result. A missing or unusable export returns false before
 * the map or the cache is touched. Entries are shared pointers, so replacing or removing one
 * leaves the data of existing holders intact.
 */
#include "engine/armature/ArmatureDataManager.h"

#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/services/FileUtils.h"
#include "engine/sprite/SpriteFrameCache.h"

#include <filesystem>

namespace eng {

namespace {
std::unique_ptr<ArmatureDataManager>& instance() {
    static std::unique_ptr<ArmatureDataManager> manager;
    return manager;
}
} // namespace

ArmatureDataManager* ArmatureDataManager::getInstance() {
    auto& m = instance();
    if (!m) {
        m.reset(new ArmatureDataManager());
        // A reset destroys the manager, so a pointer from an earlier call must not be kept across
        // it; the next call builds an empty one.
        lifecycle::onReset([] { instance().reset(); });
    }
    return m.get();
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& exportJson) {
    FileUtils* files = FileUtils::getInstance();
    const std::string full = files->fullPathForFilename(exportJson); // logs when missing
    if (full.empty()) {
        return false;
    }
    std::string text = files->getStringFromFile(full);
    Parsed<ArmatureData> parsed = parseArmatureJson(text);
    if (!parsed.usable()) {
        logf("armature", "bad armature file '%s': %s", exportJson.c_str(),
             parsed.summary().c_str());
        return false;
    }
    ArmatureData* data = &parsed.value;
    const std::filesystem::path dir = std::filesystem::path(full).parent_path();
    for (const std::string& atlas : data->atlases) {
        // Atlas names are relative: an absolute name or one climbing out is refused.
        const std::filesystem::path rel(atlas);
        // The test goes by path component: "../ui.plist" is refused, while "a..b.plist" passes. A
        // refused atlas is skipped and the armature still loads.
        if (atlas.empty() || rel.is_absolute() ||
            std::find(rel.begin(), rel.end(), "..") != rel.end()) {
            logf("armature", "'%s': atlas name '%s' refused", exportJson.c_str(), atlas.c_str());
            continue;
        }
        const std::filesystem::path beside = dir / rel;
        std::error_code ec;
        // The error_code overload gives false instead of throwing when the lookup fails; the bare
        // name then goes to the cache.
        const bool here = std::filesystem::is_regular_file(beside, ec);
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(here ? beside.string() : atlas);
    }
    addArmatureData(std::move(*data));
    return true;
}

void ArmatureDataManager::addArmatureData(ArmatureData data) {
    // Copied first, because the right side of the assignment moves data away before the key is
    // used.
    std::string name = data.name;
    armatures_[name] = std::make_shared<const ArmatureData>(std::move(data));
}

std::shared_ptr<const ArmatureData>
ArmatureDataManager::getArmatureData(const std::string& name) const {
    auto it = armatures_.find(name);
    return it == armatures_.end() ? nullptr : it->second;
}

void ArmatureDataManager::removeArmatureData(const std::string& name) {
    armatures_.erase(name);
}

std::vector<std::string> ArmatureDataManager::getArmatureNames() const {
    std::vector<std::string> names;
    for (const auto& [name, data] : armatures_) {
        names.push_back(name);
    }
    return names;
}

} // namespace eng
