#include "app/AppDelegate.h"

#include "app/AppSwitch.h"
#include "app/GameStateDump.h"
#include "app/PopupStateDump.h"
#include "base/AnimatePacker.h"
#include "data/LevelManager.h"
#include "flow/GameManager.h"
#include "platform/AdmobHelper.h"

#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/services/FileUtils.h"
#include "engine/services/SaveWriter.h"
#include "engine/services/UserDefault.h"
#include "engine/sprite/SpriteFrameCache.h"

#include <algorithm>

namespace {

constexpr const char* kTag = "app";

// The art of every frame height: half the design size.
const ResolutionBucket kHalfSizeArt{{768.0f, 1024.0f}, "hd"};

const char* const kAtlases[] = {"main_ui_4.plist", "main_ui_3.plist", "main_ui_2.plist",
                                "main_ui_1.plist", "main_ui_0.plist", "regist_ui.plist"};

const char* const kArmatures[] = {"DogAnim.ExportJson",  "PandaAnim.ExportJson",
                                  "PigAnim.ExportJson",  "SquirrelAnim.ExportJson",
                                  "FrogAnim.ExportJson", "PenguinAnim.ExportJson",
                                  "BombAnim.ExportJson", "ColorAnim.ExportJson",
                                  "LineAnim.ExportJson", "FocusAnim.ExportJson"};

} // namespace

const ResolutionBucket& AppDelegate::resolutionBucket() {
    return kHalfSizeArt;
}

float AppDelegate::contentScaleFor(const ResolutionBucket& bucket) {
    return std::min(bucket.resourceSize.width / kDesignWidth,
                    bucket.resourceSize.height / kDesignHeight);
}

bool AppDelegate::launch() {
    eng::Director* director = eng::Director::getInstance();
    // 1. The view is the director's frame, which the host has sized (a default size
    //    when it has not); the desktop window carries the view's name, kViewName.
    // 2-4. No frame statistics, 60 frames a second, the design resolution.
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60.0);
    director->setDesignResolution({kDesignWidth, kDesignHeight}, eng::ResolutionPolicy::Portrait);

    // 5-6. Art by frame height (one bucket for every height), then the animation files.
    const ResolutionBucket& bucket = resolutionBucket();
    std::vector<std::string> searchPaths{bucket.folder};
    director->setContentScaleFactor(contentScaleFor(bucket));
    searchPaths.emplace_back("anims");
    eng::FileUtils::getInstance()->setSearchPaths(searchPaths);

    // 7. Sprite atlases.
    for (const char* atlas : kAtlases) {
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
    }

    // 8. Frame animations.
    AnimatePacker* packer = AnimatePacker::getInstance();
    packer->loadAnimations("anim_coin.xml");
    packer->loadAnimations("anim_lamp.xml");

    // 9. Armatures.
    for (const char* armature : kArmatures) {
        eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(armature);
    }

    // 10. Game data and the sound switches (off until the player turns them on).
    LevelManager* levels = LevelManager::getInstance();
    eng::UserDefault* store = eng::UserDefault::getInstance();
    levels->setIsMusic(store->getBoolForKey("ismusic", false));
    levels->setIsEffect(store->getBoolForKey("iseffect", false));

    // 11. Advertising preload, each with its configured ad unit.
    AdmobHelper* ads = AdmobHelper::getInstance();
    ads->loadBannerAd(AdmobHelper::bannerAdUnit());
    ads->loadInterstitialAd(AdmobHelper::interstitialAdUnit());
    ads->loadRewardAd(AdmobHelper::rewardedAdUnit());

    registerGameStateDump();
    registerPopupStateDump();
    appswitch::registerStateDump();

    // 12. The main menu.
    GameManager::getInstance()->runScene(SceneId::Menu);
    eng::logf(kTag, "launched");
    return true;
}

void AppDelegate::enterBackground() {
    eng::Director::getInstance()->stopAnimation();
    // The last moment the game is sure to see: the system may end it in the
    // background without a word.
    LevelManager::getInstance()->saveDataUser();
    eng::UserDefault::getInstance()->flush();
    eng::savewriter::join(); // gone to the background in a frame: its save lands now
}

void AppDelegate::enterForeground() {
    eng::Director::getInstance()->startAnimation();
}
