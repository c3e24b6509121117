#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/RefPtr.h"
#include "platform/scene/Node.h"
#include "platform/scene/SpriteFrame.h"
#include "platform/skeleton/ArmatureAnimation.h"
#include "platform/skeleton/ArmatureData.h"

namespace vg {

// A skeletal animation on screen: the bones of a registered description
// (ArmatureDataManager) drawn as sprite frames, moved by its movements.
// Its content size is the description's box, and by default its anchor
// sits on the armature's own origin, so the position places that origin.
// An unknown name gives an empty armature (no bones, no movements; logged)
// rather than null. Movements advance with the node's frame update, so
// they pause with the director and with the node.
class Armature : public Node {
public:
    static Armature* create(const std::string& name);
    explicit Armature(const std::string& name);
    ~Armature() override;
    const char* className() const override { return "vg::Armature"; }

    ArmatureAnimation* getAnimation() { return animation_.get(); }
    const std::shared_ptr<const ArmatureData>& getArmatureData() const { return data_; }

    void onEnter() override;
    void update(float dt) override;
    void draw(DrawContext& context, const AffineTransform& world, std::uint8_t opacity,
              const Color3B& color) override;
    std::string getDumpFrame() const override;

    // Each bone's transform into node space at the current time (tests).
    void computeBoneTransforms(std::vector<AffineTransform>& out) const;

private:
    std::shared_ptr<const ArmatureData> data_;
    std::unique_ptr<ArmatureAnimation> animation_;
    // Bone frames resolved from the frame cache (looked up again while missing).
    mutable std::vector<RefPtr<SpriteFrame>> frames_;
    mutable std::vector<BonePose> poses_;
    mutable std::vector<AffineTransform> transforms_;
};

}  // namespace vg
