/*
 * Shows the current monster and its death movement as two armatures in one container.
 * UpdateMonster prepares both, StrikeMonster plays a hit that falls back to "wait", and
 * KillMonster switches to the death armature, whose end asks the scene for the next monster. These
 * movements go through playOnce, which calls a handler when they finish. dying_ is set from the
 * kill until the death ends, and keeps strikes and late hit handlers from disturbing it.
 */
#include "battle/MonsterLayer.h"

#include "battle/GamePlay.h"
#include "model/base/ConfigData.h"
#include "model/base/RecordAccess.h"
#include "platform/scene/Director.h"
#include "platform/system/Random.h"
#include "platform/base/TextFormat.h"
#include "platform/scene/Sprite.h"
#include "platform/render/TextureCache.h"
#include "platform/skeleton/Armature.h"
#include "platform/skeleton/ArmatureDataManager.h"

namespace {

constexpr int kTreasureChest = 30;
const char* const kFallbackMonster = "The Wandering Fisherman";
const char* const kDeferredKey = "MonsterLayer.deferred";

void loadArmature(const std::string& name) {
    if (vg::ArmatureDataManager::getInstance().getArmatureData(name)) return;
    vg::ArmatureDataManager::getInstance().addArmatureFileInfo(vg::formatText("%s0.png", name), vg::formatText("%s0.plist", name),
                                                         vg::formatText("%s.ExportJson", name));
}

}  // namespace

MonsterLayer::~MonsterLayer() { detach(); }

bool MonsterLayer::initWithSuperScene(GamePlay* scene) {
    scene_ = scene;
    visibleSize_ = vg::Director::getInstance().getVisibleSize();
    vg::Node* container = vg::Node::create();
    container->setPosition(0.7f * visibleSize_.width, 0);
    scene->addChild(container, 6);
    container_ = container;
    // In the scene's coordinates: a 960 by 640 view gives (672, 256).
    centrePoint_ = vg::Vec2(container->getPosition().x, container->getPosition().y + 0.4f * visibleSize_.height);
    return true;
}

// The armatures are children of the container, so their plain pointers are cleared before it is
// removed. A second call finds only nulls and does nothing.
void MonsterLayer::detach() {
    if (monster_) monster_->stopAllActions();
    if (death_) death_->stopAllActions();
    monster_ = death_ = nullptr;
    if (container_) container_->removeFromParent();
    container_ = nullptr;
    scene_ = nullptr;
}

void MonsterLayer::UpdateMonster() {
    if (!scene_ || scene_->monsterFileName.empty()) return;
    const std::string deathName = vg::formatText("die%d", scene_->monsterDieImage);
    const std::string name =
        scene_->randomMonsterMode ? RandomMonsterId(scene_->monsterId) : scene_->monsterFileName;
    UpdateNormalMonster(name);
    // Records the name actually shown, so in random mode it is the picked monster and not the
    // scene's own file name.
    if (scene_->monsterId != 30 && !scene_->checkAllCardIsFull() && ConfigData::getInstance()->isOpenMonsterCard())
        scene_->recordDropFilename(name, scene_->zoneMonsterCount);
    UpdateDiedMonster(deathName);
    monster_->setVisible(true);
    // Strikes count again only from here, once both armatures are in place.
    dying_ = false;
    death_->setVisible(false);
    if (scene_->hitHintLeft) scene_->hitHintLeft->setVisible(true);
    if (scene_->hitHintRight) scene_->hitHintRight->setVisible(true);
}

void MonsterLayer::UpdateNormalMonster(const std::string& name) {
    // The same monster again keeps its armature and just restarts its first movement, with no
    // loading.
    if (monster_ && monsterName_ == name) {
        monster_->getAnimation()->playWithIndex(0);
        return;
    }
    // The armature leaves the scene before its data and texture are dropped. monsterName_ must
    // still hold the old name here, as it tells which files to unload.
    if (monster_) {
        monster_->stopAllActions();
        monster_->removeFromParent();
        monster_ = nullptr;
        // Only the current monster's art stays loaded.
        vg::ArmatureDataManager::getInstance().removeArmatureFileInfo(vg::formatText("%s.ExportJson", monsterName_));
        vg::TextureCache::getInstance().removeTextureForKey(vg::formatText("%s0.png", monsterName_));
    }
    loadArmature(name);
    monsterName_ = name;
    monster_ = vg::Armature::create(name);
    monster_->setAnchorPoint(vg::Vec2(0.5f, 0));
    monster_->setPosition(0, 0);
    monster_->setScale(scene_->uiScale * static_cast<float>(scene_->monsterBaseSize));
    monster_->getAnimation()->play("wait");
    container_->addChild(monster_);
}

// Unlike the monster's art, the previous death art stays loaded, so going back to it needs no
// file.
void MonsterLayer::UpdateDiedMonster(const std::string& name) {
    if (death_ && deathName_ == name) return;
    if (death_) {
        death_->stopAllActions();
        death_->removeFromParent();
    }
    loadArmature(name);
    deathName_ = name;
    death_ = vg::Armature::create(name);
    death_->setAnchorPoint(vg::Vec2(0.5f, 0.5f));
    death_->setPosition(0, 0.4f * visibleSize_.height);
    death_->setScale(scene_->uiScale * static_cast<float>(scene_->monsterBaseSize));
    container_->addChild(death_);
}

// The zone can override the random pick. Zone 20 gives 26 and zone 15 gives 50, whatever the
// monster; monster 30 in zone 7 gives 13. The id is then looked up in the monster table, and the
// fallback name is returned if there is no table or no match.
std::string MonsterLayer::RandomMonsterId(int monsterId) const {
    static const int kChoices[] = {5, 32, 4, 27, 34, 35, 36, 42, 44, 12, 49, 39};
    // The bound must equal the number of entries in kChoices.
    int chosen = kChoices[vg::Random::below(12)];
    const int zone = scene_->currentZone;
    if (monsterId == kTreasureChest && zone % 5 > 0) {
        chosen = 13;
    } else if (zone % 5 == 0) {
        chosen = zone % 10 == 0 ? 26 : 50;
    }
    if (vg::Array* monsters = scene_->engine->monsterTable.get()) {
        for (std::size_t i = 0; i < monsters->count(); ++i) {
            vg::Dictionary* record = recordAccess::dictAt(monsters, static_cast<long>(i));
            if (recordAccess::intOf(record, "id") == chosen) return recordAccess::textOf(record, "fileName");
        }
    }
    return kFallbackMonster;
}

void MonsterLayer::playOnce(const std::string& movement, void (MonsterLayer::*done)()) {
    if (!monster_ && !death_) return;
    // The handler decides which armature plays: the kill handler goes with the death armature, the
    // others with the monster.
    vg::Armature* armature = done == &MonsterLayer::finishKillAnimation ? death_ : monster_;
    vg::ArmatureAnimation* animation = armature->getAnimation();
    animation->setMovementEventCallFunc([this, done](vg::Armature*, vg::MovementEventType type, const std::string&) {
        if (type == vg::MovementEventType::Complete) (this->*done)();
    });
    // An empty name plays the first movement by index, which is how the death art is started.
    const bool started = movement.empty() ? animation->playWithIndex(0, 0) : animation->play(movement, 0);
    if (!started) {
        // Art without that movement: the movement "ends" on the next frame.
        container_->scheduleOnce([this, done](float) { (this->*done)(); }, 0.0f, kDeferredKey + movement);
    }
}

// Kinds 1 and 2 look alike but end differently: 1 returns to "wait", while 2 may chain further
// hits. Other kinds are ignored.
void MonsterLayer::StrikeMonster(int kind) {
    if (!scene_ || dying_) return;
    switch (kind) {
    case 0:
        scene_->doHitMeAction(0);
        playOnce("click2", &MonsterLayer::finishStruckAnimation);
        break;
    case 1:
        scene_->doHitMeAction(1);
        playOnce("click1", &MonsterLayer::finishStruckAnimation);
        break;
    case 2:
        scene_->doHitMeAction(1);
        playOnce("click1", &MonsterLayer::finishStruckAnimation1);
        break;
    default:
        break;
    }
}

void MonsterLayer::finishStruckAnimation() {
    if (dying_ || !death_) return;
    death_->setVisible(false);
    container_->scheduleOnce(
        [this](float) {
            // Tested again because the monster can be killed during the 0.2 s delay.
            if (!dying_ && monster_) monster_->getAnimation()->play("wait", 0);
        },
        0.2f, "MonsterLayer.strick");
}

void MonsterLayer::finishStruckAnimation1() {
    if (dying_ || !monster_) return;
    // While this state is nonzero, each finished hit starts another with this same handler, so the
    // chain runs until the state reads 0 at the end of a movement.
    if (scene_->skillStates[0] != 0) {
        scene_->doHitMeAction(0);
        playOnce("click2", &MonsterLayer::finishStruckAnimation1);
    } else {
        monster_->getAnimation()->play("wait", 0);
    }
    death_->setVisible(false);
}

void MonsterLayer::KillMonster() {
    if (!scene_ || !death_) return;
    monster_->setVisible(false);
    for (vg::Sprite* hint : {scene_->hitHintLeft, scene_->hitHintRight}) {
        if (!hint) continue;
        hint->setVisible(false);
        hint->setOpacity(0);
    }
    if (scene_->monsterShadow) scene_->monsterShadow->setVisible(false);
    // Must be set before the movement starts, because finishKillAnimation returns at once without
    // it and the next monster would not come.
    dying_ = true;
    if (!scene_->soundOff) scene_->services().playDieEffect(scene_->monsterDieSound);
    death_->setVisible(true);
    playOnce("", &MonsterLayer::finishKillAnimation);
}

void MonsterLayer::finishKillAnimation() {
    if (!dying_) return;
    // Cleared first, so a repeated end event can't advance the scene twice.
    dying_ = false;
    monster_->setVisible(false);
    death_->setVisible(false);
    if (scene_->monsterShadow) scene_->monsterShadow->setVisible(true);
    // Comes last, so the scene is called with the flag and visibility already settled.
    scene_->ShowNextMonster();
}
