/*
 * Plays skeleton animations through whole frames and checks what gets drawn, which movement events
 * arrive, and what happens when armatures or their data go away. The fixture writes a picture, a
 * sheet and an armature file, registers them with the shared data manager and empties that manager
 * afterwards. Armatures from make() append their events to seen, stamped with clock. Since
 * frames() moves clock and the driver together at 60 frames a second, a frame count converts
 * directly into an expected event time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/skeleton/Armature.h"
#include "platform/skeleton/ArmatureDataManager.h"
#include "support/ArmatureFiles.h"
#include "tests/platform/TempPictures.h"
#include "tests/platform/SceneFixture.h"

namespace {

using vg::MovementEventType;

// One event as its handler received it; at is the fixture clock at that moment, so it names the
// end of the frame that raised the event.
struct Seen {
    MovementEventType type;
    std::string movement;
    double at;
};

class ArmatureTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        files.write("Fish0.png", TempPictures::png(64, 32));
        files.write("Fish0.plist", testsupport::sheetJson("Fish0", {"Fish/b0.png", "Fish/b1.png"}));
        // The order sets the indices used by playWithIndex, so "wait" is 0. At 60 frames a second
        // the lengths are 60, 30 and 18 frames, and the flag is the movement's own loop setting.
        files.write("Fish.ExportJson", testsupport::armatureJson(
                                           "Fish", {{"wait", 1.0, true}, {"click1", 0.5, false}, {"click2", 0.3, false}}));
        // A fatal failure in SetUp keeps the test body from running, so no test plays movements
        // that were never loaded.
        ASSERT_TRUE(manager().addArmatureFileInfo("Fish0.png", "Fish0.plist", "Fish.ExportJson"));
    }
    void TearDown() override { manager().removeAll(); }
    static vg::ArmatureDataManager& manager() { return vg::ArmatureDataManager::getInstance(); }

    // The callback captures the fixture, and the scene becomes the armature's parent. An event is
    // recorded before onEvent runs, so a handler that replays or removes the armature cannot
    // disturb the order in seen.
    vg::Armature* make(const std::string& name = "Fish") {
        auto* armature = vg::Armature::create(name);
        armature->getAnimation()->setMovementEventCallFunc(
            [this](vg::Armature* a, MovementEventType type, const std::string& movement) {
                EXPECT_EQ(a->getName(), "Fish");
                seen.push_back({type, movement, clock});
                if (onEvent) onEvent(a, type);
            });
        scene_->addChild(armature);
        return armature;
    }
    void frames(int n) {
        // The clock reads the end of the frame being run.
        for (int i = 0; i < n; ++i) {
            // Advanced before the step, so events raised in the 30th frame read 30/60 = 0.5 rather
            // than the time at which that frame began.
            clock += 1.0 / 60;
            driver_.step();
        }
    }

    TempPictures files;
    std::vector<Seen> seen;
    double clock = 0;
    // Empty unless a test sets it, in which case events are recorded and nothing else happens.
    std::function<void(vg::Armature*, MovementEventType)> onEvent;
};

TEST_F(ArmatureTest, NameBoxAndBonesDrawnAsSheetFrames) {
    vg::Armature* fish = make();
    EXPECT_EQ(fish->getName(), "Fish");
    EXPECT_EQ(fish->getContentSize(), vg::Size(120, 160));
    fish->setPosition(300, 100);
    // The origin lies at the middle of the bottom edge: 300 - 120/2 gives x 240, while y stays
    // 100.
    EXPECT_EQ(fish->getBoundingBox(), vg::Rect(240, 100, 120, 160)) << "the position places the armature's origin";
    fish->setAnchorPoint(vg::Vec2(0.5f, 0.5f));
    // Centring the anchor lowers the box by half its height, 100 - 160/2 = 20, and leaves x alone.
    EXPECT_EQ(fish->getBoundingBox(), vg::Rect(240, 20, 120, 160));
    EXPECT_EQ(vg::SpriteFrameCache::getInstance().getSpriteFrameByName("Fish/b1.png") != nullptr, true);

    // Puts the origin back on the position, so the bone positions below can be written as offsets
    // from (300, 100).
    fish->setAnchorPoint(vg::Vec2(0.5f, 0));
    fish->getAnimation()->play("click1", 0);
    frames(15);  // a quarter second: b0 half-way from x 0 to 100
    std::vector<const vg::DrawQuad*> quads;
    // The list can hold other kinds of command, so just the quads are kept. The pointers refer to
    // its entries, so no frame is run before they have been read.
    for (const auto& command : vg::Director::getInstance().getDrawList().commands()) {
        if (auto* quad = std::get_if<vg::DrawQuad>(&command)) quads.push_back(quad);
    }
    ASSERT_EQ(quads.size(), 2u);
    // b1 (z 1) before b0 (z 2); b1 hangs from b0 at (0, 10).
    EXPECT_EQ(quads[0]->source, vg::Rect(32, 0, 32, 32));
    vg::Vec2 b0 = quads[1]->world.apply(vg::Vec2(0, 0));
    // 50 units in 15 frames is about 3.3 a frame, so a tolerance of 0.5 still catches an animation
    // that is one frame early or late.
    EXPECT_NEAR(b0.x, 300 + 50, 0.5);
    EXPECT_NEAR(b0.y, 100 + 10, 0.01);
    vg::Vec2 b1 = quads[0]->world.apply(vg::Vec2(0, 0));
    EXPECT_NEAR(b1.x, b0.x, 0.5);
    EXPECT_NEAR(b1.y, b0.y + 10, 0.01);
    EXPECT_LT(quads[1]->color.a, 255) << "b0's opacity is keyed towards 55";
}

TEST_F(ArmatureTest, CompleteComesAtTheMovementsLengthAndLoopsNeverComplete) {
    vg::Armature* fish = make();
    // -1 leaves looping to the movement's own setting, 0 plays once and 1 loops; click1 does not
    // loop by itself, so it completes.
    fish->getAnimation()->play("click1", -1);
    // 29/60 is about 0.483 s, just short of click1's 0.5 s, so Start is still the sole event.
    frames(29);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, MovementEventType::Start);
    frames(1);  // 30 frames = 0.5 s
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].type, MovementEventType::Complete);
    EXPECT_EQ(seen[1].movement, "click1");
    EXPECT_NEAR(seen[1].at, 0.5, 1e-9) << "at the end of the frame holding 0.5 s";

    seen.clear();
    fish->getAnimation()->playWithIndex(0, -1);  // "wait" loops by its own setting
    // 300 frames hold five rounds of the one-second "wait", the fifth ending on the last frame.
    frames(60 * 5);
    int loops = 0;
    for (const auto& s : seen) {
        EXPECT_NE(s.type, MovementEventType::Complete);
        loops += s.type == MovementEventType::LoopComplete;
    }
    EXPECT_EQ(loops, 5);
    EXPECT_TRUE(fish->getAnimation()->isPlaying());
}

TEST_F(ArmatureTest, HandlersMayReplayOrRemoveAndRemovalMidMovementIsSafe) {
    // The game's strike: on complete, play "wait" once.
    vg::Armature* fish = make();
    // The check for "click2" matters: "wait" played once completes as well, and without the check
    // its own Complete would start it again.
    onEvent = [](vg::Armature* a, MovementEventType type) {
        if (type == MovementEventType::Complete && a->getAnimation()->getCurrentMovementID() == "click2") {
            a->getAnimation()->play("wait", 0);
        }
    };
    fish->getAnimation()->play("click2", 0);
    // 18 frames for click2, 60 for "wait" and one to spare.
    frames(18 + 60 + 1);
    std::vector<std::string> order;
    for (const auto& s : seen) order.push_back(s.movement + (s.type == MovementEventType::Complete ? "!" : ""));
    EXPECT_EQ(order, (std::vector<std::string>{"click2", "click2!", "wait", "wait!"}));

    // The death: the handler removes the armature on complete.
    seen.clear();
    onEvent = [](vg::Armature* a, MovementEventType type) {
        if (type == MovementEventType::Complete) a->removeFromParent();
    };
    // The 1 overrides click1's own setting. 60 frames are two full rounds, enough for a wrong
    // Complete to remove the armature.
    fish->getAnimation()->play("click1", 1);  // looping: never completes
    frames(60);
    EXPECT_EQ(fish->getParent(), scene_);
    fish->getAnimation()->play("click1", 0);
    // Removal comes about half-way through these frames, and the rest run without the armature. It
    // may be freed by then, so fish is not used again.
    frames(60);
    EXPECT_EQ(scene_->getChildrenCount(), 0u) << "removed from inside its own handler";

    // Removed mid-movement, and its data dropped while another plays.
    seen.clear();
    onEvent = nullptr;
    vg::Armature* other = make();
    other->getAnimation()->play("click1", 0);
    frames(10);
    manager().removeArmatureFileInfo("Fish.ExportJson");
    // 20 of click1's 30 frames have now run, so the armature has played on without its file's data
    // and has not yet completed.
    frames(10);
    other->removeFromParent();
    // Far more than the 10 frames that were left, so an armature still being updated would have
    // reported Complete.
    frames(60);
    ASSERT_EQ(seen.size(), 1u) << "start only: no events after removal";
    EXPECT_EQ(seen[0].type, MovementEventType::Start);
}

// An unknown name still gives an armature that carries the name, but it has no movements and no
// size. Playing by index or by name returns false, and a frame runs with it in the scene.
TEST_F(ArmatureTest, UnknownArmaturesAreEmptyNotNull) {
    vg::Armature* ghost = vg::Armature::create("Nobody");
    ASSERT_NE(ghost, nullptr);
    scene_->addChild(ghost);
    EXPECT_EQ(ghost->getName(), "Nobody");
    EXPECT_FALSE(ghost->getAnimation()->playWithIndex(0, -1));
    EXPECT_FALSE(ghost->getAnimation()->play("wait"));
    EXPECT_EQ(ghost->getAnimation()->getMovementCount(), 0u);
    driver_.step();
    EXPECT_EQ(ghost->getContentSize(), vg::Size(0, 0));
}

}  // namespace
