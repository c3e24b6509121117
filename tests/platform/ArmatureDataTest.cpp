/*
 * Parses skeleton descriptions from text in memory and checks both outcomes: the data, or an error
 * that names the problem. The good description is used for the structure of bones and movements
 * and for the poses between keys. The bad ones go wrong at one point apiece. The last test runs
 * the parser on the test support's own writer, whose output other tests register.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/skeleton/ArmatureData.h"
#include "support/ArmatureFiles.h"

namespace {

// The arm is listed before its parent, the glow leaves out nearly everything, and there are
// members the parser does not know. The body's keys name y and at one point rotation, so its
// opacity has to come from the bone.
const char* kCard = R"({
  "format": "swipequest-armature", "version": 1, "name": "Card",
  "sheets": ["Card0.plist"], "box": [-60, 0, 120, 160],
  "bones": [
    { "name": "arm", "parent": "body", "frame": "Card/arm.png", "z": -1, "x": 10, "y": 5 },
    { "name": "body", "parent": "", "frame": "Card/body.png", "z": 0, "x": 0, "y": 80, "opacity": 200 },
    { "name": "glow", "frame": "" }
  ],
  "movements": [
    { "name": "wait", "duration": 1.0, "loop": true,
      "keys": { "body": [ { "t": 0.0, "y": 80 }, { "t": 0.5, "y": 90, "rotation": 30 }, { "t": 1.0, "y": 80 } ] } },
    { "name": "click1", "duration": 0.4, "loop": false, "unknown": 1 }
  ],
  "extra": "ignored"
})";

TEST(ArmatureData, ReadsBonesMovementsAndTheBox) {
    auto parsed = vg::ArmatureData::parse(kCard);
    ASSERT_TRUE(parsed.data) << parsed.error;
    const auto& data = *parsed.data;
    EXPECT_EQ(data.name, "Card");
    EXPECT_EQ(data.sheets, std::vector<std::string>{"Card0.plist"});
    EXPECT_FLOAT_EQ(data.boxX, -60);
    EXPECT_FLOAT_EQ(data.boxHeight, 160);
    ASSERT_EQ(data.bones.size(), 3u);
    // parentIndex is a position in the bone list: the arm's parent, body, is at 1. An empty parent
    // name gives -1.
    EXPECT_EQ(data.bones[0].parentIndex, 1) << "a parent may come later in the list";
    EXPECT_EQ(data.bones[1].parentIndex, -1);
    EXPECT_FLOAT_EQ(data.bones[1].setup.opacity, 200);
    EXPECT_FLOAT_EQ(data.bones[2].setup.scaleX, 1) << "left-out members keep their defaults";
    // The order holds bone indices by rising z. The glow names no z and gets 0, like the body; the
    // tie keeps list order.
    EXPECT_EQ(data.drawOrder, (std::vector<int>{0, 1, 2})) << "z -1, 0, 0 in list order";
    ASSERT_EQ(data.movements.size(), 2u);
    EXPECT_TRUE(data.movements[0].loop);
    EXPECT_DOUBLE_EQ(data.movements[1].duration, 0.4);
    EXPECT_EQ(data.findMovement("click1"), 1);
    EXPECT_EQ(data.findMovement("click2"), -1);
}

TEST(ArmatureData, PosesInterpolateLinearlyAndKeepTheSetUpForLeftOutMembers) {
    // data is a copy of its own, so the references taken from it below stay valid after the parse
    // result is gone.
    auto data = *vg::ArmatureData::parse(kCard).data;
    const auto& wait = data.movements[0];
    const auto& body = data.bones[1].setup;
    struct Case { double t; float y, rotation; };
    // At 0.25 the body is halfway between the first two keys: y between 80 and 90 is 85, rotation
    // between 0 and 30 is 15. The last key leaves rotation out, so it returns to the bone's 0 and
    // is 15 again at 0.75. Times before the first key or after the last give the values of those
    // keys.
    const Case cases[] = {
        {-1.0, 80, 0}, {0.0, 80, 0}, {0.25, 85, 15}, {0.5, 90, 30}, {0.75, 85, 15}, {1.0, 80, 0}, {7.0, 80, 0},
    };
    for (const auto& c : cases) {
        // The first argument is the bone's index, and the bone's set-up pose fills in what the
        // keys leave out.
        auto pose = wait.poseAt(1, body, c.t);
        EXPECT_FLOAT_EQ(pose.y, c.y) << "t=" << c.t;
        EXPECT_FLOAT_EQ(pose.rotation, c.rotation) << "t=" << c.t;
        EXPECT_FLOAT_EQ(pose.opacity, 200) << "from the set-up pose";
    }
    auto arm = wait.poseAt(0, data.bones[0].setup, 0.3);
    EXPECT_FLOAT_EQ(arm.x, 10) << "a bone without keys keeps its set-up pose";
}

TEST(ArmatureData, MalformedDescriptionsGiveAClearError) {
    struct Case { std::string json; std::string error; };
    // A valid opening, so that a case built on it fails at the part it adds and not earlier.
    const std::string head = R"({"format":"swipequest-armature","version":1,"name":"A","sheets":[],"box":[0,0,1,1],)";
    const std::string bone = R"("bones":[{"name":"b"}],)";
    // The second text is a fragment to look for in the error. The last cases cover key times: they
    // must rise within a bone and lie within the movement, so t 2 is refused in a movement of
    // length 1.
    const Case cases[] = {
        {"", "not valid JSON"},
        {"{\"format\":", "not valid JSON"},
        {"[]", "not a JSON object"},
        {R"({"format":"swipequest-sheet","version":1})", "format"},
        {R"({"format":"swipequest-armature","version":2})", "version"},
        {R"({"format":"swipequest-armature","version":1,"name":""})", "name is empty"},
        {head + R"("movements":[]})", "\"bones\" is missing"},
        {R"({"format":"swipequest-armature","version":1,"name":"A","sheets":[],"box":[0,0,1],"bones":[],"movements":[]})", "box"},
        {head + R"("bones":[{"name":"b"},{"name":"b"}],"movements":[]})", "listed twice"},
        {head + R"("bones":[{"name":"b","parent":"nobody"}],"movements":[]})", "unknown parent"},
        {head + R"("bones":[{"name":"a","parent":"b"},{"name":"b","parent":"a"}],"movements":[]})", "own ancestor"},
        {head + R"("bones":[{"name":"b","x":"left"}],"movements":[]})", "bones[0].x must be a number"},
        {head + R"("bones":[{"name":"b","opacity":300}],"movements":[]})", "opacity"},
        {head + bone + R"("movements":[{"name":"m","duration":0,"loop":false}]})", "duration"},
        {head + bone + R"("movements":[{"name":"m","duration":1,"loop":1}]})", "loop"},
        {head + bone + R"("movements":[{"name":"m","duration":1,"loop":false,"keys":{"x":[]}}]})", "unknown bone"},
        {head + bone + R"("movements":[{"name":"m","duration":1,"loop":false,"keys":{"b":[{"t":0.5},{"t":0.2}]}}]})", "sorted"},
        {head + bone + R"("movements":[{"name":"m","duration":1,"loop":false,"keys":{"b":[{"t":2}]}}]})", "outside"},
    };
    for (const auto& c : cases) {
        auto parsed = vg::ArmatureData::parse(c.json);
        EXPECT_FALSE(parsed.data) << c.json;
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << c.json << " -> " << parsed.error;
    }
}

TEST(ArmatureData, TheTestWriterMakesValidFiles) {
    auto parsed = vg::ArmatureData::parse(testsupport::armatureJson("die1", {{"die", 0.8, false}}, 4));
    ASSERT_TRUE(parsed.data) << parsed.error;
    // With 4 passed to the writer there is a bone at index 3, and its parent is the bone just
    // before it.
    EXPECT_EQ(parsed.data->bones[3].parentIndex, 2);
}

}  // namespace
