#pragma once
// The registry of armature exports: registering a file makes its armature available
// by name to Armature::create and adds its atlases to the sprite-frame cache.

#include "engine/armature/ArmatureData.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class ArmatureDataManager {
public:
    // The process-wide registry (lifecycle::resetAll() empties it).
    static ArmatureDataManager* getInstance();

    // Reads an export (resolved through FileUtils), registers its armature under its
    // "name" (replacing one of the same name) and loads its atlases, looked for next
    // to the export first. False, with one log line, for a missing or bad file.
    bool addArmatureFileInfo(const std::string& exportJson);
    // Registers already parsed data (its atlases are not loaded).
    void addArmatureData(ArmatureData data);

    // nullptr for an unknown name. Armatures keep the data they were built from alive.
    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;
    void removeArmatureData(const std::string& name);
    std::vector<std::string> getArmatureNames() const;

private:
    ArmatureDataManager() = default;
    std::map<std::string, std::shared_ptr<const ArmatureData>> armatures_;
};

} // namespace eng
