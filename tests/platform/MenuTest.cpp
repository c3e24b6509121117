/*
 * Drives menus with simulated touches and checks which items activate, how they look while pressed
 * and which touches pass on to other listeners. The fixture builds two items whose callback
 * records the sender's tag in activated_, so an empty list means that neither was activated. Later
 * tests add items of their own to check row layout, label and sprite items, and the draw order of
 * a caption over its picture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Director.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/backend/headless/SceneDump.h"
#include "platform/input/TouchAllAtOnceListener.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuItemLabel.h"
#include "platform/menu/MenuItemSprite.h"
#include "platform/scene/Label.h"
#include "platform/scene/Scene.h"

#include "tests/platform/SceneFixture.h"

using namespace vg;

namespace {

// A menu at (0, 0) with two 100 x 40 items centred at (100, 100) and (300, 100).
class MenuTest : public SceneFixture {
public:
    void SetUp() override {
        SceneFixture::SetUp();
        // The extra node between scene and menu lets tests hide or remove the menu through its
        // parent.
        holder_ = Node::create();
        scene_->addChild(holder_);
        menu_ = Menu::create();
        menu_->setPosition(0, 0);
        holder_->addChild(menu_);
        for (int i = 0; i < 2; ++i) {
            MenuItem* item = MenuItem::create([this](Ref* sender) { activated_.push_back(static_cast<Node*>(sender)->getTag()); });
            item->setContentSize(Size(100, 40));
            item->setPosition(100 + 200 * i, 100);
            item->setTag(i + 1);
            menu_->addChild(item);
            items_.push_back(item);
        }
    }

    Node* holder_ = nullptr;
    Menu* menu_ = nullptr;
    // Plain pointers into the scene, valid only while the menu keeps its items; clear them
    // whenever the scene is rebuilt.
    std::vector<MenuItem*> items_;
    std::vector<int> activated_;
    RefPtr<TouchOneByOneListener> watcher_;
};

}  // namespace

TEST_F(MenuTest, ActivationRules) {
    struct Case {
        const char* name;
        std::function<void(MenuTest&)> setUp;
        std::function<void(HeadlessDriver&)> gesture;
        std::vector<int> expected;
    };
    const auto tapFirst = [](HeadlessDriver& d) { d.tap(Vec2(100, 100)); };
    // The edge case taps the exact top right corner: 100 + 50 = 150 and 100 + 20 = 120. The item
    // scaled by 2 covers 200 to 400 across and 60 to 140 up, so (390, 130) hits it but would miss
    // the unscaled one, which ends at x 350.
    const std::vector<Case> cases = {
        {"a tap on an item", nullptr, tapFirst, {1}},
        {"a tap on the item's edge", nullptr, [](HeadlessDriver& d) { d.tap(Vec2(150, 120)); }, {1}},
        {"a tap beside the items", nullptr, [](HeadlessDriver& d) { d.tap(Vec2(200, 100)); }, {}},
        {"released over another item", nullptr, [](HeadlessDriver& d) { d.swipe(Vec2(100, 100), Vec2(300, 100), 4); }, {}},
        {"moved away and back", nullptr,
         [](HeadlessDriver& d) {
             d.touchBegan(0, Vec2(100, 100));
             d.touchMoved(0, Vec2(500, 500));
             d.touchMoved(0, Vec2(110, 95));
             d.touchEnded(0, Vec2(110, 95));
         },
         {1}},
        {"a disabled item", [](MenuTest& t) { t.items_[0]->setEnabled(false); }, tapFirst, {}},
        {"a hidden item", [](MenuTest& t) { t.items_[0]->setVisible(false); }, tapFirst, {}},
        {"a disabled menu", [](MenuTest& t) { t.menu_->setEnabled(false); }, tapFirst, {}},
        {"a menu inside a hidden parent", [](MenuTest& t) { t.holder_->setVisible(false); }, tapFirst, {}},
        {"a scaled item hits over its scaled rectangle", [](MenuTest& t) { t.items_[1]->setScale(2); },
         [](HeadlessDriver& d) { d.tap(Vec2(390, 130)); }, {2}},
        {"a cancelled activation", [](MenuTest& t) {
             // A scrolling container hears the touch first and cancels on a move.
             t.watcher_ = RefPtr<TouchOneByOneListener>(TouchOneByOneListener::create());
             // Returning true claims the touch, so that the move below reaches this listener.
             t.watcher_->onTouchBegan = [](Touch*, Event*) { return true; };
             t.watcher_->onTouchMoved = [&t](Touch*, Event*) { t.menu_->cancelActivation(); };
             Director::getInstance().getEventDispatcher().addEventListenerWithFixedPriority(t.watcher_.get(), -1);
         },
         [](HeadlessDriver& d) {
             // The finger moves one point and stays on the item, so only the cancel can keep it
             // from activating.
             d.touchBegan(0, Vec2(100, 100));
             d.touchMoved(0, Vec2(101, 100));
             d.touchEnded(0, Vec2(101, 100));
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh scene. SetUp has already run before the test body and appends to
        // items_, so the old pointers are cleared before it runs again, or items_[0] would still
        // name an item of the earlier scene.
        Director::getInstance().clearScenes();
        if (watcher_) Director::getInstance().getEventDispatcher().removeEventListener(watcher_.get());
        activated_.clear();
        items_.clear();
        SetUp();
        if (c.setUp) c.setUp(*this);
        c.gesture(driver_);
        EXPECT_EQ(activated_, c.expected);
    }
    // A fixed priority listener is tied to no node, so it is removed by hand and cannot go on
    // hearing touches in later tests.
    Director::getInstance().getEventDispatcher().removeEventListener(watcher_.get());
}

TEST_F(MenuTest, TheMenuSwallowsWhatItClaimsAndNothingElse) {
    int behind = 0;
    auto* all = TouchAllAtOnceListener::create();
    all->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) { ++behind; };
    // The listener sits on the scene, behind the menu: a tap the menu claims never reaches it,
    // while (600, 600) misses both items and goes through.
    Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(all, scene_);
    driver_.tap(Vec2(100, 100));
    EXPECT_EQ(behind, 0);
    driver_.tap(Vec2(600, 600));
    EXPECT_EQ(behind, 1);
}

TEST_F(MenuTest, PressedLookFollowsTheTouch) {
    driver_.touchBegan(0, Vec2(100, 100));
    EXPECT_TRUE(items_[0]->isSelected());
    driver_.touchMoved(0, Vec2(300, 100));
    EXPECT_FALSE(items_[0]->isSelected());
    EXPECT_TRUE(items_[1]->isSelected());
    // The release is on the second item but the touch began on the first, so neither activates.
    driver_.touchEnded(0, Vec2(300, 100));
    EXPECT_FALSE(items_[1]->isSelected());
    EXPECT_TRUE(activated_.empty());
}

TEST_F(MenuTest, ACallbackMayRemoveItsOwnMenu) {
    // The callback takes the menu out of the scene while that menu is still handling the touch, so
    // the menu must cope with losing its place halfway through.
    MenuItem* closer = MenuItem::create([this](Ref*) { holder_->removeFromParent(); });
    closer->setContentSize(Size(50, 50));
    closer->setPosition(500, 500);
    menu_->addChild(closer);
    driver_.tap(Vec2(500, 500));
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    driver_.tap(Vec2(100, 100));
    EXPECT_TRUE(activated_.empty());
}

TEST_F(MenuTest, HorizontalAlignmentWithPaddingAndImageSwaps) {
    menu_->removeAllChildren();
    std::vector<MenuItem*> row;
    for (float w : {100.0f, 50.0f, 30.0f}) {
        MenuItem* item = MenuItem::create();
        item->setContentSize(Size(w, 20));
        menu_->addChild(item);
        row.push_back(item);
    }
    menu_->alignItemsHorizontallyWithPadding(10);
    // Total width 100 + 50 + 30 + 2 x 10 = 200, centred on the menu's origin.
    EXPECT_FLOAT_EQ(row[0]->getPositionX(), -50);
    // The row runs from -100 to 100. After the first item and its gap the second starts at 10,
    // centre 10 + 25 = 35, and the third at 70, centre 70 + 15 = 85.
    EXPECT_FLOAT_EQ(row[1]->getPositionX(), 35);
    EXPECT_FLOAT_EQ(row[2]->getPositionX(), 85);

    Label* text = Label::createWithTTF("OK", "W12_0.ttc", 20);
    MenuItemLabel* labelItem = MenuItemLabel::create(text);
    EXPECT_FLOAT_EQ(labelItem->getContentSize().width, 20);
    labelItem->setString("Cancel");
    EXPECT_FLOAT_EQ(labelItem->getContentSize().width, 60);
    EXPECT_EQ(labelItem->getDumpText(), "Cancel");

    Node* normal = Node::create();
    normal->setContentSize(Size(80, 30));
    Node* pressed = Node::create();
    Node* disabled = Node::create();
    MenuItemSprite* button = MenuItemSprite::create(normal, pressed, disabled);
    EXPECT_EQ(button->getContentSize(), Size(80, 30));
    button->selected();
    EXPECT_TRUE(pressed->isVisible());
    EXPECT_FALSE(normal->isVisible());
    button->unselected();
    button->setEnabled(false);
    EXPECT_TRUE(disabled->isVisible());
    Node* swapped = Node::create();
    button->setDisabledImage(swapped);
    // The button is disabled at this point, so the new picture has to show at once.
    EXPECT_TRUE(swapped->isVisible());
    EXPECT_EQ(disabled->getParent(), nullptr);
}

TEST_F(MenuTest, ACaptionStaysOverItsButtonsPictureWhenThePictureIsSwapped) {
    Node* normal = Node::create();
    normal->setContentSize(Size(80, 30));
    MenuItemSprite* button = MenuItemSprite::create(normal, nullptr);
    Label* caption = Label::createWithTTF("+10", "W12_0.ttc", 20);
    button->addChild(caption);
    menu_->addChild(button);
    Node* swapped = Node::create();
    swapped->setContentSize(Size(80, 30));
    // The new picture joins the button after the caption did, so plain arrival order would draw it
    // on top and hide the text.
    button->setNormalImage(swapped);
    button->setSelectedImage(Node::create());
    const SceneDump dump = driver_.dump();
    int picture = -1;
    int text = -1;
    for (std::size_t i = 0; i < dump.records().size(); ++i) {
        if (dump.records()[i].node == swapped) picture = static_cast<int>(i);
        if (dump.records()[i].node == caption) text = static_cast<int>(i);
    }
    ASSERT_GE(picture, 0);
    // Records are compared by index, which stands for draw order. A caption missing from the dump
    // stays at -1 and fails here too.
    EXPECT_GT(text, picture) << dump.toText();
}
