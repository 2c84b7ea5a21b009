/*
 * Puts several popups in different states under one node of the running scene, collects the
 * "popups" section of the state dump and compares it whole with the expected JSON. An extra or
 * missing key fails the test as much as a wrong value.
 */
#include "game/hud/PopupFixture.h"

#include "app/PopupStateDump.h"
#include "hud/PopupLose.h"
#include "hud/PopupSaveMe.h"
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
    // No frame runs after Hide, so the popup is caught while closing and still counts as shown.
    saveMe->Hide();
    // A second popup of the same class must not overwrite the first one's entry: its key gets
    // "#2".
    hud->addChild(PopupLose::create(), 10, "another");
    auto section = eng::statedump::collectSection("popups");
    ASSERT_TRUE(section.has_value());
    nlohmann::json expected = nlohmann::json::parse(R"({
        "PopupSaveMe": {"name": "popupsaveme", "tag": 7, "shown": true,
                        "isShow": true, "closing": true},
        "PopupLose": {"name": "popuplose", "tag": -1, "shown": false,
                      "isShow": false, "closing": false},
        "PopupLose#2": {"name": "another", "tag": -1, "shown": false,
                        "isShow": false, "closing": false},
        "PopupTarget": {"name": "popuptarget", "tag": -1, "shown": true,
                        "isShow": false, "closing": false, "isComplete": false,
                        "goals": ["SCORE 1000"]}})");
    // Read from the live frame rather than written as a number, so the test does not depend on the
    // layout.
    expected["PopupTarget"]["y"] = target->getFrame()->getPositionY();
    EXPECT_EQ(*section, expected);
}

} // namespace
