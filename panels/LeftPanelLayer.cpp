/*
 * Runs the left panel: a row of tabs and the pages they switch between, all under container_.
 * initWithSuperScene builds the hero page as the visible one and the others hidden; the
 * configuration decides which of the optional pages exist. A tab press turns its tag into a page
 * index with pageOfTab, showPage shows that page alone, and selectTab marks the tab. The scene's
 * openPanelIndex records the open page. Most other methods pass a call on to the page concerned.
 */
#include "panels/LeftPanelLayer.h"

#include "battle/GameStyle.h"
#include "battle/GamePlay.h"
#include "model/base/ConfigData.h"
#include "panels/PanelAchievementLayer.h"
#include "panels/PanelAncientLayer.h"
#include "panels/PanelHeroLayer.h"
#include "panels/PanelRecordLayer.h"
#include "panels/PanelRelicItemLayer.h"
#include "panels/TaskLayer.h"
#include "platform/system/NotificationCenter.h"
#include "platform/base/TextFormat.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Sprite.h"

namespace {
const float kTabX[LeftPanelLayer::kTabCount] = {0.14f, 0.328f, 0.512f, 0.697f, 0.88f};
}  // namespace

LeftPanelLayer::LeftPanelLayer() = default;

LeftPanelLayer::~LeftPanelLayer() {
    // The observer's lambda holds this, so it must be gone before the object is. The panels are
    // then let go before the container their pages were built in.
    vg::NotificationCenter::getInstance().removeObserver(this, "HeroButtonCallBack");
    heroPanel_.reset();
    ancientPanel_.reset();
    achievementPanel_.reset();
    recordPanel_.reset();
    relicPanel_.reset();
    taskPanel_.reset();
    if (container_) container_->removeFromParent();
}

bool LeftPanelLayer::initWithSuperScene(GamePlay* scene) {
    scene_ = scene;
    container_ = vg::Node::create();
    container_->setAnchorPoint(vg::Vec2(0, 0));
    heroPanel_ = vg::makeRef<PanelHeroLayer>();
    heroPanel_->initWithSuperScene(scene, container_.get());

    ConfigData* config = ConfigData::getInstance();
    const bool equip = config->isEquipFunction();
    // Settled before the tab loop, which puts the number into the picture names: tab 2 uses
    // lp_button_3.png or lp_button_100.png. The same flag chooses below between the relic and the
    // record panel, so exactly one of the two exists.
    if (equip) tabNumbers_[2] = 3; else tabNumbers_[2] = 100;
    if (config->isTaskFunction()) {
        taskPanel_ = vg::makeRef<TaskLayer>();
        taskPanel_->initWithSuperScene(scene, container_.get());
        taskPanel_->showLayer(false);
    }

    // The sprite is made only to be measured; the tab positions below depend on this size.
    panelSize_ = gamestyle::sprite("lp_background.png")->getContentSize();
    container_->setPosition(5, 0);

    std::vector<vg::MenuItem*> items;
    for (int tag = 0; tag < kTabCount; ++tag) {
        const int n = tabNumbers_[tag];
        // Tab 0 starts as selected, to match the hero page, the only one not hidden here, and the
        // openPanelIndex of 0 set at the end.
        const std::string normal = vg::formatText(tag == 0 ? "lp_button_sel_%d.png" : "lp_button_%d.png", n);
        auto* tab = vg::MenuItemImage::create(normal, vg::formatText("lp_button_click_%d.png", n),
                                              [this, tag](vg::Ref*) { menuButtonsCallback(tag); });
        tab->setTag(tag);
        tab->setPosition(kTabX[tag] * panelSize_.width, 1.032f * panelSize_.height);
        tabs_.push_back(tab);
        items.push_back(tab);
        if (tag == 1) {
            rewardBadge_ = gamestyle::sprite("remind.png");
            rewardBadge_->setScale(0.6f);
            rewardBadge_->setPosition(0.9f * tab->getContentSize().width, 0.9f * tab->getContentSize().height);
            rewardBadge_->setVisible(false);
            tab->addChild(rewardBadge_, 1);
        }
    }
    vg::NotificationCenter::getInstance().addObserver(this, "HeroButtonCallBack", [this](vg::Ref*) { HeroButtonCallBack(); });
    // The tab is made in any case and only hidden, so that a tab's place in tabs_ stays equal to
    // its tag.
    tabs_[4]->setVisible(config->isTaskFunction());
    tabMenu_ = vg::Menu::createWithArray(items);
    tabMenu_->setAnchorPoint(vg::Vec2(0, 0));
    tabMenu_->setPosition(0, 0);
    tabMenu_->setScale(scene->uiScale);
    container_->addChild(tabMenu_, 20);
    if (equip) {
        relicPanel_ = vg::makeRef<PanelRelicItemLayer>();
        relicPanel_->initWithSuperScene(scene, container_.get());
        relicPanel_->showLayer(false);
    } else {
        recordPanel_ = vg::makeRef<PanelRecordLayer>();
        recordPanel_->initWithSuperScene(scene, container_.get());
        recordPanel_->showLayer(false);
    }
    achievementPanel_ = vg::makeRef<PanelAchievementLayer>();
    // The callback switches rewardBadge_, which the tab loop has already made in case the panel
    // calls back at once.
    achievementPanel_->initWithSuperScene(scene, container_.get(), [this](bool show) { addAchieveRewardPrompt(show); });
    achievementPanel_->showLayer(false);
    ancientPanel_ = vg::makeRef<PanelAncientLayer>();
    ancientPanel_->initWithSuperScene(scene, container_.get());
    ancientPanel_->showLayer(false);
    scene->addChild(container_.get(), 8);
    scene->openPanelIndex = 0;
    return true;
}

void LeftPanelLayer::updateAncientData() {
    if (ancientPanel_) ancientPanel_->updateAncientData();
}

void LeftPanelLayer::updateRecordPanel() {
    if (recordPanel_) recordPanel_->updateRecordPanel();
}

void LeftPanelLayer::updateRelicItemLayer() {
    if (relicPanel_) relicPanel_->updateRelicItemLayer();
}

void LeftPanelLayer::updateTaskLayer() {
    if (taskPanel_) taskPanel_->updateTaskLayer();
}

void LeftPanelLayer::taskServerDealCallBack() {
    if (taskPanel_) taskPanel_->serverDealCallBack();
}

void LeftPanelLayer::updateAchievements() {
    if (achievementPanel_) achievementPanel_->UpdateAchievements();
}

void LeftPanelLayer::checkIsOpenAncient() {
    if (ancientPanel_) ancientPanel_->CheckIsOpenAncient();
}

vg::MenuItemImage* LeftPanelLayer::summonButton() const {
    return ancientPanel_ ? ancientPanel_->getSummonButton() : nullptr;
}

vg::MenuItemImage* LeftPanelLayer::respecButton() const {
    return ancientPanel_ ? ancientPanel_->getRespecButton() : nullptr;
}

vg::MenuItemImage* LeftPanelLayer::getTab(int tag) const {
    return tag >= 0 && tag < static_cast<int>(tabs_.size()) ? tabs_[static_cast<std::size_t>(tag)] : nullptr;
}

// Takes a page index, not a tab's tag. The result is null for a page that the configuration left
// out.
vg::Node* LeftPanelLayer::getPage(int panelIndex) const {
    if (panelIndex == 0) return heroPanel_ ? heroPanel_->getContainer() : nullptr;
    if (panelIndex == PanelRecordLayer::kPanelIndex && recordPanel_) return recordPanel_->getContainer();
    if (panelIndex == PanelRelicItemLayer::kPanelIndex && relicPanel_) return relicPanel_->getContainer();
    if (panelIndex == PanelAchievementLayer::kPanelIndex)
        return achievementPanel_ ? achievementPanel_->getContainer() : nullptr;
    if (panelIndex == PanelAncientLayer::kPanelIndex) return ancientPanel_ ? ancientPanel_->getContainer() : nullptr;
    if (panelIndex == TaskLayer::kPanelIndex && taskPanel_) return taskPanel_->getContainer();
    return nullptr;
}

// Tags and page indexes differ because tab 2 stands for either of two pages: tab 3 is page 4 and
// tab 4 is page 5.
int LeftPanelLayer::pageOfTab(int tag) const {
    switch (tag) {
    case 0: return 0;
    case 1: return 1;
    case 2: return recordPanel_ ? PanelRecordLayer::kPanelIndex : 3;
    case 3: return 4;
    default: return 5;
    }
}

// An index that belongs to no panel hides them all. The hero, ancient and achievement panels are
// used untested, so this may run only after initWithSuperScene.
void LeftPanelLayer::showPage(int panelIndex) {
    heroPanel_->showLayer(panelIndex == 0);
    ancientPanel_->showLayer(panelIndex == PanelAncientLayer::kPanelIndex);
    achievementPanel_->showLayer(panelIndex == PanelAchievementLayer::kPanelIndex);
    if (recordPanel_) recordPanel_->showLayer(panelIndex == PanelRecordLayer::kPanelIndex);
    if (relicPanel_) relicPanel_->showLayer(panelIndex == PanelRelicItemLayer::kPanelIndex);
    if (taskPanel_) taskPanel_->showLayer(panelIndex == TaskLayer::kPanelIndex);
    scene_->openPanelIndex = panelIndex;
}

void LeftPanelLayer::selectTab(int tag) {
    for (vg::MenuItemImage* tab : tabs_) {
        const int n = tabNumbers_[tab->getTag()];
        tab->setNormalImageName(vg::formatText(tab->getTag() == tag ? "lp_button_sel_%d.png" : "lp_button_%d.png", n));
    }
}

void LeftPanelLayer::menuButtonsCallback(int tag) {
    if (!scene_->touchListener->isEnabled()) return;
    scene_->playEffect(1);
    showPage(pageOfTab(tag));
    if (tag == 3) {
        Engine& engine = *scene_->engine;
        // Only the last three digits count: steps 14 and 1014 open the help, while 3, 100 and 114
        // do not. The step is changed before the popup opens.
        const int step = engine.getCurrenStep() % 1000;
        if (step >= 4 && step <= 99) {
            engine.setCurrenStep(100);
            scene_->popups().open(PopupRequest::of(PopupKind::Help));
        }
    }
    selectTab(tag);
    scene_->UpdateLeftPanel(false);
}

// Runs on the notification, without the sound and the listener check of a tab press.
// openPanelIndex is set before UpdateLeftPanel, so the scene already finds the hero page recorded
// as open; showPage writes it again.
void LeftPanelLayer::HeroButtonCallBack() {
    heroPanel_->clearLevelupPop();
    scene_->levelupPopOpen = false;
    selectTab(0);
    scene_->openPanelIndex = 0;
    scene_->UpdateLeftPanel(false);
    heroPanel_->setTableViewUp();
    showPage(0);
}

// Brings up the ancients' page from code, without the sound, the listener check or the tutorial
// help of menuButtonsCallback.
void LeftPanelLayer::openAncientLAyer() {
    if (vg::MenuItemImage* tab = getTab(3)) tab->setNormalImageName("lp_button_sel_4.png");
    scene_->openPanelIndex = 4;
    showPage(PanelAncientLayer::kPanelIndex);
    scene_->UpdateLeftPanel(false);
    scene_->ResetGameGuide2();
}

void LeftPanelLayer::addAchieveRewardPrompt(bool show) {
    if (rewardBadge_) rewardBadge_->setVisible(show);
}

// These four use the hero panel untested: it exists from initWithSuperScene on.
void LeftPanelLayer::updateDpsLabel() { heroPanel_->updateDpsLabel(); }
void LeftPanelLayer::updateDamageLabel() { heroPanel_->updateDamageLabel(); }
void LeftPanelLayer::updateAllData() { heroPanel_->updateAllData(); }
void LeftPanelLayer::checkGuide() { heroPanel_->checkGuide(); }

vg::Vec2 LeftPanelLayer::getPanelBtnPos(int tag) const {
    vg::MenuItemImage* tab = getTab(tag);
    if (!tab || !tab->getParent()) return vg::Vec2(0, 0);
    // The tab's position is in the space of the tab menu, which is scaled by uiScale; converting
    // through the parent takes that into account.
    return tab->getParent()->convertToWorldSpace(tab->getPosition());
}

vg::Vec2 LeftPanelLayer::getReferencePoint() const {
    // The container is not scaled itself, so the scale is applied here: a panel of 600 by 800 at
    // uiScale 1.5 has its middle at (450, 600) in the container's space.
    return container_->convertToWorldSpace(vg::Vec2(0.5f * panelSize_.width * scene_->uiScale, 0.5f * panelSize_.height * scene_->uiScale));
}
