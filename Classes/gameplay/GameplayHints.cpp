// The tutorial hints of the first three levels.
//
// Still to come (the tutorial-hints issue): the hint selection (level 0 the linking
// hint, level 1 the bomb, big-pet or coins hint the field allows, level 2 the
// shuffle hint once per installation), the conditions, the demonstrations with the
// hand sprite, and the search for the longest linkable chain. Until then no hint is
// shown: the tick still runs tutTimer down and calls runHintSelection when it crosses
// zero, and every touch on the playfield hides the hand and the bubble and restarts
// the timer (that part is complete).

#include "gameplay/GameplayLayer.h"

#include "hud/HudLayer.h"

void GameplayLayer::tutTouchBegan(eng::Touch* touch) {
    (void)touch;
    hud->removeChildByName(kNameTutorialHand);
    hud->hideTut();
    tutTimer = hud->getCurrTutType() == TUT_SHUFFLE ? 10.f : 5.f;
}

void GameplayLayer::runHintSelection() {}

bool GameplayLayer::isTutCondition(eTutorial kind) {
    return kind == TUT_LINK_THREE || kind == TUT_SHUFFLE;
}

void GameplayLayer::tutShowTutorial(eTutorial kind) {
    (void)kind;
}

std::vector<Pet*> GameplayLayer::tutShowTutLinkWithPet(Pet* seed) {
    (void)seed;
    return {};
}

std::vector<Pet*> GameplayLayer::tutSearchAllNearPoint(std::vector<Pet*> list) {
    return list;
}

std::vector<Pet*> GameplayLayer::tutFindLowestLevelPets(std::vector<Pet*> list) {
    (void)list;
    return {};
}

std::vector<Pet*> GameplayLayer::tutFindLongestPath(std::vector<Pet*> path,
                                                    std::vector<Pet*> group) {
    (void)group;
    return path;
}
