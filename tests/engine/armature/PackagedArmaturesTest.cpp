// The packaged armature exports load, have the animations the game plays, and name
// only sprite frames their atlases provide.

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

using namespace eng;

class PackagedArmaturesTest : public testsupport::EngineTest {};

TEST_F(PackagedArmaturesTest, EveryExportLoadsWithTheAnimationsTheGameUses) {
    const std::filesystem::path dir = std::filesystem::path(testsupport::resourcesPath()) / "anims";
    if (!std::filesystem::is_directory(dir)) {
        // Without the packaged resources the test counts as skipped, not as failed.
        GTEST_SKIP() << "no packaged armatures yet";
    }
    Director::getInstance()->setContentScaleFactor(0.5f);
    const std::vector<std::string> pet = {"normal", "selected", "preselected"};
    const std::map<std::string, std::vector<std::string>> required = {
        {"PigAnim", pet},         {"PandaAnim", pet},
        {"DogAnim", pet},         {"SquirrelAnim", pet},
        {"PenguinAnim", pet},     {"FrogAnim", pet},
        {"BombAnim", {"normal"}}, {"ColorAnim", {"normal"}},
        {"LineAnim", {"normal"}}, {"FocusAnim", {"normal", "selected"}},
    };
    // The name is used twice: with the extension it is the file to load, and alone it must be the
    // armature's name inside that file.
    for (const auto& [name, animations] : required) {
        SCOPED_TRACE(name);
        // Cleared for each export, so that a logged line is blamed on the right one.
        logcapture::clear();
        ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo(name + ".ExportJson"));
        Armature* a = Armature::create(name);
        EXPECT_EQ(a->getArmatureName(), name);
        // A size of 0 would mean that no bone found a picture to measure.
        EXPECT_GT(a->getContentSize().width, 0.f);
        EXPECT_GT(a->getContentSize().height, 0.f);
        for (const std::string& anim : animations) {
            ASSERT_NE(a->getArmatureData()->findAnimation(anim), nullptr) << anim;
            // No blend, so the animation's own keys set the pose from its first frame.
            a->getAnimation()->play(anim, 0, 0);
            const float frames = a->getArmatureData()->findAnimation(anim)->duration;
            // Durations count 60 Hz frames. The loop runs one update more than that, so the last
            // frame is passed and displays keyed anywhere along the way are looked up.
            for (int f = 0; f <= static_cast<int>(frames); ++f) {
                a->update(1.f / 60.f);
            }
        }
        // No missing atlas frame, no bad file: nothing logged.
        EXPECT_TRUE(logcapture::lines().empty()) << logcapture::lines().front();
    }
}

} // namespace
