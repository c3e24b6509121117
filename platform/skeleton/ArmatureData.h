#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vg {

// One bone's placement in its parent's space (armature space for a root
// bone): y up, degrees clockwise, opacity 0..255.
struct BonePose {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, opacity = 255;
};

struct BoneData {
    std::string name;
    std::string parent;      // empty for a root bone
    int parentIndex = -1;    // index into ArmatureData::bones
    std::string frame;       // sprite frame drawn by the bone; empty draws nothing
    int z = 0;
    BonePose setup;
};

struct KeyFrame {
    double t = 0;  // seconds from the movement's start
    BonePose pose;
};

struct MovementData {
    std::string name;
    double duration = 0;  // seconds, > 0
    bool loop = false;    // the movement's own loop setting
    // Key frames per bone, indexed like ArmatureData::bones, sorted by t;
    // empty: the bone keeps its set-up pose.
    std::vector<std::vector<KeyFrame>> keys;

    // The bone's pose at time t (clamped to 0..duration), interpolated
    // linearly between the key frames around it.
    BonePose poseAt(std::size_t bone, const BonePose& setup, double t) const;
};

struct ArmatureParseResult;

// An armature description (".ExportJson", docs/ASSETS.md) as a value.
struct ArmatureData {
    std::string name;
    std::vector<std::string> sheets;  // sprite sheets holding the bone frames
    float boxX = 0, boxY = 0, boxWidth = 0, boxHeight = 0;
    std::vector<BoneData> bones;       // list order
    std::vector<int> drawOrder;        // bone indices back to front (list order, then z)
    std::vector<MovementData> movements;

    // Index of the movement called `name`, or -1.
    int findMovement(const std::string& name) const;

    static ArmatureParseResult parse(const std::string& text);
};

struct ArmatureParseResult {
    std::optional<ArmatureData> data;
    std::string error;  // what is wrong, when data is empty
};

}  // namespace vg
