#pragma once

#include <string>

#include "platform/base/Ref.h"
#include "platform/math/Size.h"
#include "platform/math/Vec2.h"

class GamePlay;
namespace vg {
class Armature;
class Node;
}  // namespace vg

// The current monster as an armature: strikes, the death movement and, at
// its end, the scene's next monster. Only its container joins the scene.
class MonsterLayer : public vg::Ref {
public:
    MonsterLayer() = default;
    ~MonsterLayer() override;
    const char* className() const override { return "MonsterLayer"; }

    bool initWithSuperScene(GamePlay* scene);
    void UpdateMonster();
    void UpdateNormalMonster(const std::string& name);
    void UpdateDiedMonster(const std::string& name);
    std::string RandomMonsterId(int monsterId) const;
    void StrikeMonster(int kind);
    void KillMonster();
    // Takes the container off the scene; the scene is going or replacing us.
    void detach();

    vg::Vec2 getCentrePoint() const { return centrePoint_; }
    vg::Node* getContainer() const { return container_; }
    vg::Armature* getMonsterArmature() const { return monster_; }
    vg::Armature* getDeathArmature() const { return death_; }
    bool isDying() const { return dying_; }

    // Movement-end handlers (public for the armature callbacks and tests).
    void finishStruckAnimation();
    void finishStruckAnimation1();
    void finishKillAnimation();

private:
    void playOnce(const std::string& movement, void (MonsterLayer::*done)());

    GamePlay* scene_ = nullptr;
    vg::Size visibleSize_;
    vg::Node* container_ = nullptr;
    vg::Vec2 centrePoint_;
    vg::Armature* monster_ = nullptr;
    vg::Armature* death_ = nullptr;
    std::string monsterName_, deathName_;
    bool dying_ = false;
};
