/*
 * Runs a small scene around an Engine, filling three labels from the model once a second and a
 * fourth with its alert texts. The engine calls back through its gamePlay pointer, so init creates
 * the labels before the engine. Until DownloadedAllServerInfos receives state 0, loaded_ is false
 * and the three texts stay empty. Any other state opens the retry layer, and regetSavedGame asks
 * the engine for the data again.
 */
#include "services/screens/BattleStandIn.h"

#include "model/Engine.h"
#include "model/base/ConfigData.h"
#include "model/base/SpecialCalc.h"
#include "platform/scene/Autoreleased.h"
#include "platform/scene/Label.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "services/screens/ProgressLayer.h"
#include "services/screens/ReGetServerDataLayer.h"
#include "services/screens/ScreenStyle.h"

vg::Scene* BattleStandIn::scene() {
    vg::Scene* scene = vg::Scene::create();
    if (BattleStandIn* layer = create()) scene->addChild(layer);
    return scene;
}

BattleStandIn* BattleStandIn::create() {
    auto* layer = new BattleStandIn();
    if (!layer->init()) {
        // The new object carries its creator's reference, so release frees the half-built layer.
        layer->release();
        return nullptr;
    }
    return vg::autoreleased(layer);
}

BattleStandIn::~BattleStandIn() {
    // The engine is counted and may outlive this scene, so its pointer back is cleared before the
    // scene's memory goes.
    if (engine_) engine_->gamePlay = nullptr;
}

bool BattleStandIn::init() {
    const vg::Size size = screenstyle::visibleSize();
    vg::Sprite* background = screenstyle::sprite("menu_background.png");
    background->setPosition(0.5f * size.width, 0.5f * size.height);
    background->setScale(size.width / screenstyle::kDesignWidth, size.height / screenstyle::kDesignHeight);
    addChild(background, 0);

    const vg::Color4B white(255, 255, 255, 255);
    zoneLabel_ = screenstyle::label("", 36, white);
    goldLabel_ = screenstyle::label("", 30, white);
    dpsLabel_ = screenstyle::label("", 30, white);
    alertLabel_ = screenstyle::label("", 22, white);
    zoneLabel_->setPosition(0.5f * size.width, 0.75f * size.height);
    goldLabel_->setPosition(0.5f * size.width, 0.6f * size.height);
    dpsLabel_->setPosition(0.5f * size.width, 0.5f * size.height);
    alertLabel_->setPosition(0.5f * size.width, 0.2f * size.height);
    for (vg::Label* label : {zoneLabel_, goldLabel_, dpsLabel_, alertLabel_}) {
        label->enableOutline(vg::Color4B(0, 0, 0, 255), 2);
        addChild(label, 1);
    }

    // The model asks the server for the saved game as it is made.
    engine_ = vg::RefPtr<Engine>::adopt(new Engine());
    engine_->gamePlay = this;
    // The overlay stays up until DownloadedAllServerInfos or the engine removes it.
    CreateProgressLayer();
    schedule([this](float) { refresh(); }, 1.0f, "refresh");
    // The timer first fires after a second; this call sets the labels at once.
    refresh();
    return true;
}

void BattleStandIn::onExit() {
    vg::Layer::onExit();
    // Background and foreground no longer concern a model that has gone.
    ConfigData::getInstance()->notInBattle = true;
}

std::string BattleStandIn::zoneText() const {
    return loaded_ ? "Zone " + std::to_string(getCurrentZone()) : std::string();
}

std::string BattleStandIn::goldText() const {
    return loaded_ ? "Gold " + SpecialCalc::toAbbrevStdString(engine_->getCurrentGold()) : std::string();
}

std::string BattleStandIn::dpsText() const {
    return loaded_ ? "DPS " + SpecialCalc::toAbbrevStdString(engine_->getCurrentDPS()) : std::string();
}

void BattleStandIn::refresh() {
    zoneLabel_->setString(zoneText());
    goldLabel_->setString(goldText());
    dpsLabel_->setString(dpsText());
}

float BattleStandIn::getUiScale() const {
    const vg::Size size = screenstyle::visibleSize();
    // Wide screens scale by height, others by width: 1920 by 1080 has a ratio of about 1.78 and
    // uses the height, 1024 by 768 has 1.33 and uses the width. Exactly 1.5 uses the width.
    return size.width / size.height > 1.5f ? size.height / screenstyle::kDesignHeight
                                           : size.width / screenstyle::kDesignWidth;
}

void BattleStandIn::CreateProgressLayer() {
    RemoveProgressLayer();
    progressLayer_ = ProgressLayer::create();
    progressLayer_->initWithSuperScene(this, 2);
}

void BattleStandIn::RemoveProgressLayer() {
    if (!progressLayer_) return;
    progressLayer_->removeProgressBar();
    progressLayer_.reset();
}

void BattleStandIn::regetSavedGame() {
    if (engine_) engine_->getData();
}

void BattleStandIn::ShowAlertMessage(const std::string& text) { alertLabel_->setString(text); }

void BattleStandIn::UpdateGameInfosFromEngineData() {
    // Before the saved game is there the texts would be empty anyway, so early calls are dropped.
    if (loaded_) refresh();
}

void BattleStandIn::DownloadedAllServerInfos(int state) {
    // Done for success and failure alike, so the retry layer does not open under a leftover
    // overlay.
    RemoveProgressLayer();
    if (state != 0) {
        ReGetServerDataLayer::create(this, this);
        return;
    }
    loaded_ = true;
    // The flag is cleared only once a game is loaded; onExit sets it again.
    ConfigData::getInstance()->notInBattle = false;
    refresh();
}

int BattleStandIn::getCurrentZone() const { return engine_ ? engine_->getCurrentLevel() : 0; }

clickerNum BattleStandIn::getClickDamage() const { return engine_ ? engine_->getCurrentDamage() : clickerNum(); }
