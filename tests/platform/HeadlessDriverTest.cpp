/*
 * Runs scenes without a display and checks what comes back: a dump of the node tree searched by
 * several keys, touches delivered to menu items and listeners, and simulated time cut into frames.
 * Each test creates its HeadlessDriver first and then hands a new scene to the Director singleton,
 * which is how the driver's calls find the scene.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/scene/Director.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuItemLabel.h"
#include "platform/scene/Label.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "tests/platform/TempPictures.h"

using namespace vg;

TEST(HeadlessDriverTest, TheDumpFindsNodesByTagNameTextAndFrame) {
    HeadlessDriver driver;
    TempPictures pictures;
    pictures.write("red_bag1.png", TempPictures::png(40, 50));
    Scene* scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    Node* popup = Node::create();
    popup->setPosition(100, 100);
    popup->setOpacity(250);
    scene->addChild(popup, 10, 6785247);
    Sprite* bag = Sprite::create("red_bag1.png");
    bag->setName("redBag");
    bag->setPosition(20, 25);
    popup->addChild(bag);
    Label* note = Label::createWithTTF("ShareLayer_cpp_4", "W12_0.ttc", 20);
    note->setVisible(false);
    popup->addChild(note, 1, 898756);

    const SceneDump dump = driver.dump();
    const NodeRecord* byTag = dump.findByTag(6785247);
    ASSERT_NE(byTag, nullptr);
    EXPECT_EQ(byTag->opacity, 250);
    // Depth is the level in the tree, so a direct child of the scene has 1. It is unrelated to the
    // order value 10 passed to addChild.
    EXPECT_EQ(byTag->depth, 1);
    const NodeRecord* byName = dump.findByName("redBag");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->kind, "vg::Sprite");
    EXPECT_EQ(byName->frame, "red_bag1.png");
    // The bag's centre lies at 100 + 20 = 120 and 100 + 25 = 125. Taking off half of the 40 by 50
    // picture gives the corner (100, 100).
    EXPECT_EQ(byName->worldRect, Rect(100, 100, 40, 50));
    const NodeRecord* byText = dump.findByText("ShareLayer_cpp_4");
    ASSERT_NE(byText, nullptr);
    EXPECT_FALSE(byText->visible);
    EXPECT_EQ(byText->tag, 898756);
    EXPECT_EQ(dump.findByFrame("red_bag1.png"), byName);
    // A part of the text is enough here, and the hidden label still counts.
    EXPECT_EQ(dump.findAllWithText("cpp").size(), 1u);
    EXPECT_EQ(dump.findByName("nothing"), nullptr);
    EXPECT_NE(dump.toText().find("text=\"ShareLayer_cpp_4\""), std::string::npos);
}

TEST(HeadlessDriverTest, TapsAndSwipesReachTheScene) {
    HeadlessDriver driver;
    Scene* scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    int pressed = 0;
    Label* caption = Label::createWithTTF("发送", "W12_0.ttc", 30);
    MenuItemLabel* send = MenuItemLabel::create(caption, [&](Ref*) { ++pressed; });
    send->setPosition(480, 100);
    Menu* menu = Menu::create({send});
    menu->setPosition(0, 0);
    scene->addChild(menu);
    driver.tap(send);
    EXPECT_EQ(pressed, 1);

    std::vector<Vec2> path;
    auto* trail = TouchOneByOneListener::create();
    trail->onTouchBegan = [&](Touch* t, Event*) {
        path.push_back(t->getLocation());
        return true;
    };
    trail->onTouchMoved = [&](Touch* t, Event*) { path.push_back(t->getLocation()); };
    trail->onTouchEnded = [&](Touch* t, Event*) { path.push_back(t->getLocation()); };
    Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(trail, scene);
    // Four steps give one begin, four moves and one end, so six points. The first move lands at
    // 100 + 200 / 4 = 150.
    driver.swipe(Vec2(100, 300), Vec2(300, 300), 4);
    ASSERT_EQ(path.size(), 6u);
    EXPECT_EQ(path[1], Vec2(150, 300));
    EXPECT_EQ(path.back(), Vec2(300, 300));
}

TEST(HeadlessDriverTest, AdvanceStepsWholeFramesAndTheRest) {
    HeadlessDriver driver;
    Scene* scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    std::vector<float> dts;
    scene->schedule([&](float dt) { dts.push_back(dt); }, 0, "frame");
    // 0.25 s in frames of 0.1 s gives 0.1, 0.1 and a remainder of 0.05. The interval 0 makes the
    // callback run on each of these three frames.
    driver.advance(0.25, 0.1);
    ASSERT_EQ(dts.size(), 3u);
    EXPECT_NEAR(dts[2], 0.05, 1e-6);
}
