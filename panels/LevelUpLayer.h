#pragma once

#include <functional>
#include <string>

#include "platform/base/Ref.h"
#include "platform/base/RefPtr.h"
#include "platform/math/Vec2.h"
#include "platform/scene/Node.h"

class GamePlay;
namespace vg {
class Armature;
}  // namespace vg

// The level-up effect over a page: one armature, replayed for every
// purchase; its end tells the page (the hero page slides in a new row).
class LevelUpLayer : public vg::Ref {
public:
    LevelUpLayer() = default;
    ~LevelUpLayer() override;
    const char* className() const override { return "LevelUpLayer"; }

    bool initWithSuperScene(GamePlay* scene, vg::Node* page, std::function<void()> ended);
    void AddLevelUp(const std::string& name);
    void ActionLevelUp();
    // Moves the effect to that point of the page and plays it.
    void play(vg::Vec2 at);
    vg::Node* getContainer() const { return container_.get(); }
    vg::Armature* getArmature() const { return armature_; }

private:
    void finished();

    GamePlay* scene_ = nullptr;
    vg::RefPtr<vg::Node> container_;
    vg::Armature* armature_ = nullptr;
    std::function<void()> ended_;
};
