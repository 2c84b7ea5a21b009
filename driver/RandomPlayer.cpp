/*
 * Plays a level with random touches from two fingers and tests now and then that it still accepts
 * a chain. play() repeats one cycle: find the playfield, answer a popup or let each finger queue
 * its touch, then run a frame. The down flags and last positions carry each finger's state between
 * frames, so that a lift matches the touch that went down. The check takes over finger 0, so the
 * fingers have to be lifted and a frame run before it starts.
 */
#include "driver/RandomPlayer.h"

#include "driver/NodeQuery.h"

#include "data/LevelManager.h"
#include "gameplay/GameplayLayer.h"
#include "gameplay/Pet.h"
#include "hud/HudLayer.h"
#include "hud/PopTutorial.h"
#include "hud/PopupPause.h"
#include "hud/PopupSaveMe.h"
#include "hud/PopupTarget.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/input/Touch.h"
#include "engine/scene/Scene.h"

#include <string>
#include <vector>

namespace driver {

namespace {

constexpr int kFingerZero = 0;
constexpr int kFingerOne = 1;
// Frames a popup is left up before it is answered.
constexpr int kPopupFrames = 45;
// Frames the end check waits at most for the level to be ready for a chain.
constexpr int kReadyFrames = 900;
// How many idle pets may fail the touch test before the level counts as stuck.
constexpr int kCheckAttempts = 6;
// The random play stops this often to check that the level takes a chain.
constexpr int kCheckEveryFrames = 400;

// Only queues the touch; callers run a frame before they look at its effect.
void queue(eng::TouchPhase phase, int finger, eng::Vec2 at) {
    eng::Director::getInstance()->queueDesignTouch(phase, finger, at);
}

// The centre of the HUD's button with `tag`, when it is there.
std::optional<eng::Vec2> hudButton(int tag) {
    // Two steps, so the tag is sought only below the HUD and not across the whole scene.
    SelectorStep hud;
    hud.word = "HudLayer";
    SelectorStep button;
    button.isTag = true;
    button.tag = tag;
    eng::Node* node = findNode(eng::Director::getInstance()->getRunningScene(), {hud, button});
    if (node == nullptr) {
        return std::nullopt;
    }
    return worldCentre(*node);
}

// A popup on its way out counts as gone, so its button is not pressed again.
bool shown(const BasePopup* popup) {
    return popup != nullptr && popup->isShow() && !popup->isClosing();
}

} // namespace

RandomPlayer::RandomPlayer(std::uint32_t seed, std::function<bool()> step,
                           std::function<bool(const std::string&)> runLine)
    : rng_(seed), step_(std::move(step)), runLine_(std::move(runLine)) {}

// The distribution includes both ends, hence below - 1. `below` must be at least 1, which is why
// callers test a list for being empty before they draw from it.
int RandomPlayer::roll(int below) {
    return std::uniform_int_distribution<int>(0, below - 1)(rng_);
}

eng::Vec2 RandomPlayer::target(GameplayLayer& field, bool preferBomb) {
    const auto& pets = field.getPets();
    // With no bomb on the field this falls through to the ordinary choice below.
    if (preferBomb) {
        std::vector<eng::Vec2> bombs;
        for (const eng::RefPtr<Pet>& pet : pets) {
            if (pet->getPetType() == TYPE_BOMB) {
                bombs.push_back(pet->getPosition());
            }
        }
        if (!bombs.empty()) {
            return bombs[static_cast<std::size_t>(roll(static_cast<int>(bombs.size())))];
        }
    }
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();
    // Seven times in ten a pet is the target, otherwise any point of the screen.
    if (!pets.empty() && roll(10) < 7) {
        const Pet* pet = pets[static_cast<std::size_t>(roll(static_cast<int>(pets.size())))].get();
        const eng::Vec2 at = pet->getPosition();
        // roll(41) - 20 gives -20 to 20, so the touch can land beside the centre of the pet.
        return {at.x + static_cast<float>(roll(41) - 20), at.y + static_cast<float>(roll(41) - 20)};
    }
    return {static_cast<float>(roll(static_cast<int>(size.width))),
            static_cast<float>(roll(static_cast<int>(size.height)))};
}

// An idle finger goes down in 15 of 100 frames. A held one moves in 60, lifts in 12, is cancelled
// in 2 and rests in the other 26.
void RandomPlayer::fingerZero(GameplayLayer& field) {
    const int r = roll(100);
    if (!zeroDown_) {
        if (r < 15) {
            zeroAt_ = target(field, roll(100) < 15);
            queue(eng::TouchPhase::Began, kFingerZero, zeroAt_);
            zeroDown_ = true;
        }
        return;
    }
    if (r < 60) {
        zeroAt_ = target(field, false);
        queue(eng::TouchPhase::Moved, kFingerZero, zeroAt_);
    } else if (r < 72) {
        queue(eng::TouchPhase::Ended, kFingerZero, zeroAt_);
        zeroDown_ = false;
        if (roll(100) < 10) {
            // Lifted and down again in the same frame, on the same spot.
            queue(eng::TouchPhase::Began, kFingerZero, zeroAt_);
            zeroDown_ = true;
        }
    } else if (r < 74) {
        queue(eng::TouchPhase::Cancelled, kFingerZero, zeroAt_);
        zeroDown_ = false;
    }
}

void RandomPlayer::fingerOne(GameplayLayer& field) {
    // A tap ends on the call after it began, before any draw is made.
    if (oneTapping_) {
        queue(eng::TouchPhase::Ended, kFingerOne, oneAt_);
        oneDown_ = oneTapping_ = false;
        return;
    }
    const int r = roll(100);
    // While held, it moves in 50 of 100 frames, lifts in 10 and rests in 40.
    if (oneDown_) {
        if (r < 50) {
            oneAt_ = target(field, roll(100) < 20);
            queue(eng::TouchPhase::Moved, kFingerOne, oneAt_);
        } else if (r < 60) {
            queue(eng::TouchPhase::Ended, kFingerOne, oneAt_);
            oneDown_ = false;
        }
        return;
    }
    // An idle second finger starts something in only 3 of 100 frames.
    if (r >= 3) {
        return;
    }
    // Out of 100: 45 drag a booster, 20 tap the shuffle button, 7 tap pause and 28 tap a bomb, a
    // pet or empty space.
    const int what = roll(100);
    std::optional<eng::Vec2> at;
    bool tap = true;
    if (what < 45) {
        // A booster out of the bar, dragged over the field.
        at = HudLayer::getPosByTag(roll(2) == 0 ? hudlayout::kTagBomb : hudlayout::kTagColor);
        tap = false;
    } else if (what < 65) {
        at = hudButton(hudlayout::kTagShuffle);
    } else if (what < 72) {
        at = hudButton(hudlayout::kTagPause);
    } else {
        at = target(field, roll(100) < 50);
    }
    // The button was not found, so nothing goes down and oneDown_ stays false.
    if (!at) {
        return;
    }
    oneAt_ = *at;
    queue(eng::TouchPhase::Began, kFingerOne, oneAt_);
    oneDown_ = true;
    oneTapping_ = tap;
}

// Lifts at the last queued positions and clears the flags, so a second call queues nothing. The
// lifts still need a frame to take effect.
void RandomPlayer::liftAll() {
    if (zeroDown_) {
        queue(eng::TouchPhase::Ended, kFingerZero, zeroAt_);
        zeroDown_ = false;
    }
    if (oneDown_) {
        queue(eng::TouchPhase::Ended, kFingerOne, oneAt_);
        oneDown_ = oneTapping_ = false;
    }
}

bool RandomPlayer::answerPopups(GameplayLayer& field) {
    HudLayer* hud = field.getHud();
    const bool paused = shown(hud->getPopupPause());
    // Both must hold: the game-over flag and the popup itself on show.
    const bool rescue = hud->getIsShowGameOver() && shown(hud->getPopupSaveMe());
    if (!paused && !rescue) {
        pausedFrames_ = 0;
        return false;
    }
    liftAll();
    // The first call that sees the popup counts 1, so the answer comes on the 45th call in a row;
    // until then true tells the caller to keep its fingers off.
    if (++pausedFrames_ < kPopupFrames) {
        return true;
    }
    // Starting over gives a popup that stays up another 45 frames before the next press.
    pausedFrames_ = 0;
    if (paused) {
        runLine_("press PopupPause/resume");
    } else {
        runLine_("cheat coins 5000");
        runLine_("press PopupSaveMe/playon");
    }
    return true;
}

bool RandomPlayer::frame() {
    // Counted here for play and check alike, so the reported frames can exceed the number asked
    // for.
    ++frames_;
    return step_();
}

RandomPlayResult RandomPlayer::play(int frames) {
    RandomPlayResult result;
    const std::int64_t start = frames_;
    LevelManager* levels = LevelManager::getInstance();
    for (int i = 0; i < frames; ++i) {
        GameplayLayer* field = findPlayfield();
        if (field == nullptr || levels->IsGameWin()) {
            break;
        }
        // Runs at i = 400, 800 and so on, never before the first touch. The check takes one turn
        // of the loop, however many frames it runs.
        if (i > 0 && i % kCheckEveryFrames == 0) {
            // On the way, too: a level the player wins later was checked before.
            liftAll();
            frame();
            const std::optional<bool> took = checkAcceptsChain();
            // True only for an optional that holds false; an empty one, meaning the level was won,
            // does not compare equal to false.
            if (took == false) {
                result.acceptsChain = false;
                result.frames = frames_ - start;
                return result;
            }
            if (took) {
                result.acceptsChain = true;
            }
            // The check ran frames, so the next turn looks the playfield up again instead of using
            // `field`.
            continue;
        }
        if (!answerPopups(*field) && field->isStarted()) {
            fingerZero(*field);
            fingerOne(*field);
        }
        if (!frame()) {
            break;
        }
    }
    liftAll();
    frame();
    const std::optional<bool> took = checkAcceptsChain();
    // An empty answer must not wipe out a true from an earlier check.
    if (took.has_value()) {
        result.acceptsChain = took;
    }
    result.frames = frames_ - start;
    return result;
}

// Waits until the level is calm, then touches and releases one idle pet. True means the chain tip
// appeared and went away again, false means it failed or the wait ran out, and empty means the
// level is won.
std::optional<bool> RandomPlayer::checkAcceptsChain() {
    LevelManager* levels = LevelManager::getInstance();
    int attempts = 0;
    for (int waited = 0; waited < kReadyFrames; ++waited) {
        GameplayLayer* field = findPlayfield();
        if (field == nullptr) {
            return false;
        }
        if (levels->IsGameWin()) {
            return std::nullopt;
        }
        HudLayer* hud = field->getHud();
        if (answerPopups(*field)) {
            frame();
            continue;
        }
        auto* tut =
            dynamic_cast<PopTutorial*>(hud->getChildByTag(GameplayLayer::kTagTutorialPopup));
        // Any of these could refuse the touch for a good reason, so the check waits them out
        // rather than count a failed attempt. A chain tip already set would also make the test
        // meaningless.
        const bool busy = !field->isStarted() || field->getIsPaused() || levels->IsGameOver() ||
                          hud->getPopupTarget()->isUp() || hud->isItemUsing() ||
                          field->getChainTip() != nullptr || (tut != nullptr && tut->isShow());
        // The pet to touch is an idle one on the screen: a pet knocked out of the funnel
        // (it can happen to one flung hard enough) is out of a finger's reach.
        const eng::Size screen = eng::Director::getInstance()->getVisibleSize();
        Pet* idle = nullptr;
        for (const eng::RefPtr<Pet>& pet : field->getPets()) {
            if (pet->getIsDelete()) {
                idle = nullptr; // a chain is still on its way out
                break;
            }
            const eng::Vec2 at = pet->getPosition();
            const bool onScreen =
                at.x >= 0.f && at.x <= screen.width && at.y >= 0.f && at.y <= screen.height;
            const bool outOfFunnel = at.y < 0.f || at.x < 0.f || at.x > screen.width;
            // Logged on the first pass only, not for every frame waited.
            if (outOfFunnel && waited == 0) {
                eng::logf("autoplay", "pet %d is out of the funnel at (%.0f, %.0f)", pet->getId(),
                          at.x, at.y);
            }
            if (idle == nullptr && onScreen && pet->getPetState() == STATE_NORMAL &&
                (pet->getPetType() == TYPE_NORMAL || pet->getPetType() == TYPE_BIG)) {
                idle = pet.get();
            }
        }
        if (busy || idle == nullptr) {
            // Comes round at waits 60, 180, 300 and so on, which leaves the bubble time to go
            // before the next touch.
            if (tut != nullptr && tut->isShow() && waited % 120 == 60) {
                // A touch outside the bubble sends it away.
                queue(eng::TouchPhase::Began, kFingerZero, {4.f, 4.f});
                queue(eng::TouchPhase::Ended, kFingerZero, {4.f, 4.f});
            }
            frame();
            continue;
        }
        // A chain of one costs no move: down on the pet, then up.
        queue(eng::TouchPhase::Began, kFingerZero, idle->getPosition());
        frame();
        // Looked up again after each frame, since the playfield may be gone by then.
        field = findPlayfield();
        const bool took = field != nullptr && field->getChainTip() != nullptr;
        queue(eng::TouchPhase::Ended, kFingerZero, idle->getPosition());
        frame();
        field = findPlayfield();
        const bool letGo = field != nullptr && field->getChainTip() == nullptr;
        if (took && letGo) {
            return true;
        }
        if (++attempts >= kCheckAttempts) {
            eng::logf("autoplay", "the level takes no new chain (tip %s, let go %s)",
                      took ? "taken" : "refused", letGo ? "yes" : "no");
            return false;
        }
        // A failed attempt costs 31 of the 900 waits: 30 here and one from the loop.
        waited += 30;
        for (int k = 0; k < 30; ++k) {
            frame();
        }
    }
    eng::logf("autoplay", "the level never became ready for a new chain");
    return false;
}

} // namespace driver
