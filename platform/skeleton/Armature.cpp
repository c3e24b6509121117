/*
 * Draws a bone hierarchy as sprite frames, posed by the animation's player. Each frame update()
 * moves the movement clock; draw() then asks the player for poses, chains them into node-space
 * transforms and emits one quad for each visible bone with a frame. Poses, transforms and resolved
 * frames are kept in mutable members that share the bone indices of the description.
 */
#include "platform/skeleton/Armature.h"

#include <cmath>

#include "platform/base/Log.h"
#include "platform/render/DrawList.h"
#include "platform/scene/DrawContext.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/skeleton/ArmatureDataManager.h"

namespace vg {

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Parent space <- bone space: translate, turn clockwise, scale.
AffineTransform boneTransform(const BonePose& p) {
    // For rotation 90 and scale 1 this gives a = 0, b = -1, c = 1, d = 0; the minus sign in b is
    // what makes the angle clockwise.
    const float r = p.rotation * kDegToRad;
    const float cs = std::cos(r), sn = std::sin(r);
    AffineTransform t;
    t.a = p.scaleX * cs;
    t.b = -p.scaleX * sn;
    t.c = p.scaleY * sn;
    t.d = p.scaleY * cs;
    t.tx = p.x;
    t.ty = p.y;
    return t;
}

std::shared_ptr<const ArmatureData> lookUp(const std::string& name) {
    auto data = ArmatureDataManager::getInstance().getArmatureData(name);
    if (!data) {
        Log::print("Armature: \"%s\" is not registered", name.c_str());
        // An empty description takes its place, so data_ is not null and the other methods use it
        // unchecked.
        auto empty = std::make_shared<ArmatureData>();
        empty->name = name;
        data = std::move(empty);
    }
    return data;
}

}  // namespace

Armature* Armature::create(const std::string& name) {
    auto* armature = new Armature(name);
    armature->autorelease();
    return armature;
}

Armature::Armature(const std::string& name) : data_(lookUp(name)) {
    animation_ = std::make_unique<ArmatureAnimation>(*this, data_);
    setName(name);
    setCascadeOpacityEnabled(true);
    setContentSize(Size(data_->boxWidth, data_->boxHeight));
    // The origin as a fraction of the box: boxX = -50 with boxWidth = 200 gives 0.25. A box
    // without width or height gives 0 instead of a division by zero.
    setAnchorPoint(Vec2(data_->boxWidth > 0 ? -data_->boxX / data_->boxWidth : 0,
                        data_->boxHeight > 0 ? -data_->boxY / data_->boxHeight : 0));
    frames_.resize(data_->bones.size());
}

Armature::~Armature() = default;

void Armature::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void Armature::update(float dt) { animation_->update(dt); }

void Armature::computeBoneTransforms(std::vector<AffineTransform>& out) const {
    // Also refreshes poses_ for draw(), which reads the opacities from it.
    animation_->getPlayer().computePoses(poses_);
    const auto& bones = data_->bones;
    out.assign(bones.size(), AffineTransform());
    std::vector<char> done(bones.size(), 0);
    // Armature space -> node space: the box's corner is the node's origin.
    const AffineTransform toNode = AffineTransform::translation(-data_->boxX, -data_->boxY);
    for (std::size_t i = 0; i < bones.size(); ++i) {
        // Parents first: walk up to the nearest finished ancestor.
        std::vector<std::size_t> chain;
        // The walk ends because parsing rejects parent cycles. If bone 0 has parent 1 and bone 1
        // is a root, the chain is 0, 1; run backwards, it finishes bone 1 first, and the later
        // pass for bone 1 finds nothing to do.
        for (int at = static_cast<int>(i); at >= 0 && !done[at]; at = bones[at].parentIndex) chain.push_back(at);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            int parent = bones[*it].parentIndex;
            out[*it] = (parent >= 0 ? out[parent] : toNode) * boneTransform(poses_[*it]);
            done[*it] = 1;
        }
    }
}

void Armature::draw(DrawContext& context, const AffineTransform& world, std::uint8_t opacity, const Color3B& color) {
    if (data_->bones.empty() || opacity == 0) return;
    // Must come before the loop, which reads both transforms_ and poses_.
    computeBoneTransforms(transforms_);
    auto& cache = SpriteFrameCache::getInstance();
    for (int index : data_->drawOrder) {
        const BoneData& bone = data_->bones[index];
        if (bone.frame.empty()) continue;
        auto& frame = frames_[index];
        // A frame found once is held by reference, so it goes on drawing after the cache drops it.
        // A missing one appears at the first draw after its sheet is loaded.
        if (!frame) frame = RefPtr<SpriteFrame>(cache.getSpriteFrameByName(bone.frame));
        if (!frame || !frame->getTexture()) continue;
        // Opacity multiplies down the bone chain.
        float alpha = opacity / 255.0f;
        // Starts at the bone itself: a bone at 128 under a parent at 128, in a node at 255, comes
        // out at about 0.252, which is stored as 64.
        for (int at = index; at >= 0; at = data_->bones[at].parentIndex) alpha *= poses_[at].opacity / 255.0f;
        if (alpha <= 0) continue;
        const Rect& source = frame->getRect();
        auto& quad = context.list().emplace<DrawQuad>();
        quad.texture = RefPtr<Texture2D>(frame->getTexture());
        quad.source = source;
        // Centres the frame on the bone's origin, so it turns about its middle: a 40x20 frame
        // starts at (-20, -10).
        quad.local = Rect(-source.size.width / 2, -source.size.height / 2, source.size.width, source.size.height);
        quad.world = world * transforms_[index];
        quad.color = Color4B(color, static_cast<std::uint8_t>(std::lround(alpha * 255)));
    }
}

std::string Armature::getDumpFrame() const {
    // With the name "hero" and the movement "run" the result is "hero:run".
    const std::string& movement = animation_->getCurrentMovementID();
    return movement.empty() ? getName() : getName() + ":" + movement;
}

}  // namespace vg
