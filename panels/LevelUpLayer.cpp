/*
 * Plays a one-shot armature effect on a page and reports its end through a callback.
 * initWithSuperScene must run first, since it builds the container and the hidden armature that
 * play moves and starts. Both ways a run can end, the animation completing or failing to start,
 * meet in finished.
 */
#include "panels/LevelUpLayer.h"

#include "battle/GamePlay.h"
#include "platform/scene/Director.h"
#include "platform/base/TextFormat.h"
#include "platform/skeleton/Armature.h"
#include "platform/skeleton/ArmatureDataManager.h"

LevelUpLayer::~LevelUpLayer() {
    // The callbacks set up here capture this layer, so its node leaves the page with it.
    if (container_) container_->removeFromParent();
}

bool LevelUpLayer::initWithSuperScene(GamePlay* scene, vg::Node* page, std::function<void()> ended) {
    scene_ = scene;
    ended_ = std::move(ended);
    const vg::Size size = vg::Director::getInstance().getVisibleSize();
    container_ = vg::Node::create();
    container_->setPosition(0.1f * size.width, 0.25f * size.height);
    AddLevelUp("levelUpEffect");
    page->addChild(container_.get(), 10);
    return true;
}

void LevelUpLayer::AddLevelUp(const std::string& name) {
    if (armature_) armature_->removeFromParent();
    vg::ArmatureDataManager& armatures = vg::ArmatureDataManager::getInstance();
    // Art is registered once per name: "levelUpEffect" loads levelUpEffect0.png,
    // levelUpEffect0.plist and levelUpEffect.ExportJson.
    if (!armatures.getArmatureData(name)) armatures.addArmatureFileInfo(vg::formatText("%s0.png", name), vg::formatText("%s0.plist", name),
                                                         vg::formatText("%s.ExportJson", name));
    armature_ = vg::Armature::create(name);
    armature_->setAnchorPoint(vg::Vec2(0.5f, 0.5f));
    armature_->setPosition(0, 0);
    armature_->setScale(scene_->uiScale);
    armature_->setVisible(false);
    container_->addChild(armature_);
}

void LevelUpLayer::ActionLevelUp() {
    armature_->setVisible(true);
    armature_->getAnimation()->setMovementEventCallFunc(
        [this](vg::Armature*, vg::MovementEventType type, const std::string&) {
            if (type == vg::MovementEventType::Complete) finished();
        });
    if (!armature_->getAnimation()->playWithIndex(0, 0)) {
        // No effect art: the page still hears the end, on the next frame.
        container_->scheduleOnce([this](float) { finished(); }, 0.0f, "LevelUpLayer.end");
    }
}

void LevelUpLayer::play(vg::Vec2 at) {
    container_->setPosition(at);
    ActionLevelUp();
}

void LevelUpLayer::finished() {
    // Hidden before the callback runs: if the callback started the effect again, hiding afterwards
    // would blank the new run.
    armature_->setVisible(false);
    if (ended_) ended_();
}
