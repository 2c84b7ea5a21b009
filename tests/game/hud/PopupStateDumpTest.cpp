/*
 * Checks that the "popups" section of the state dump lists the running scene's popups, even those
 * nested under another node, in child order.
 */
#include "game/hud/PopupFixture.h"

#include "hud/PopupLose.h"
#include "hud/PopupSaveMe.h"
#include "hud/PopupStateDump.h"
#include "hud/PopupTarget.h"

#include "engine/core/StateDump.h"

#include <gtest/gtest.h>

namespace {

class PopupStateDumpTest : public gametest::PopupFixture {};

TEST_F(PopupStateDumpTest, ListsThePopupsOfTheRunningSceneAndWhichAreUp) {
    registerPopupStateDump();
    startLevel(1);
    eng::Node* hud = eng::Node::create();
    scene->addChild(hud);
    auto* saveMe = PopupSaveMe::create();
    hud->addChild(saveMe, 10, "popupsaveme");
    saveMe->setTag(7);
    hud->addChild(PopupLose::create(), 10, "popuplose");
    auto* target = PopupTarget::create();
    hud->addChild(target, 10, "popuptarget");

    saveMe->Show();
    target->Show();
    step(31);
    // No step follows, so the dump catches this popup in mid-close: isShow is still true beside
    // closing.
    saveMe->Hide();
    auto section = eng::statedump::collectSection("popups");
    ASSERT_TRUE(section.has_value());
    // PopupLose was never shown. PopupTarget is on screen with isShow false, so "shown" cannot be
    // taken from isShow; -1 is the tag of a node given none.
    const nlohmann::json expected = nlohmann::json::parse(R"([
        {"class": "PopupSaveMe", "name": "popupsaveme", "tag": 7, "shown": true,
         "isShow": true, "closing": true},
        {"class": "PopupLose", "name": "popuplose", "tag": -1, "shown": false,
         "isShow": false, "closing": false},
        {"class": "PopupTarget", "name": "popuptarget", "tag": -1, "shown": true,
         "isShow": false, "closing": false}])");
    EXPECT_EQ(*section, expected);
}

} // namespace
