#include "panels/PanelHeroLayer.h"

#include <cmath>

#include "battle/GameStyle.h"
#include "battle/GamePlay.h"
#include "model/base/BigNumbers.h"
#include "model/base/RecordAccess.h"
#include "panels/LevelUpLayer.h"
#include "panels/LevelupPopLayer.h"
#include "panels/kit/StandInPopup.h"
#include "platform/scene/Director.h"
#include "platform/system/NotificationCenter.h"
#include "platform/base/TextFormat.h"
#include "platform/input/EventDispatcher.h"
#include "platform/input/Touch.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/scene/Label.h"
#include "platform/scene/Layer.h"
#include "platform/scene/Sprite.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/TableView.h"
#include "platform/widgets/TableViewCell.h"

using namespace recordAccess;
using gamestyle::label;
using gamestyle::sprite;
using gamestyle::text;

namespace {

constexpr int kBoxHero = 999;
constexpr int kAtlasHero = 28;
constexpr int kLockTag = 1001;
const vg::Color4B kBrown(61, 26, 0, 255);
const vg::Color4B kWhite(255, 255, 255, 255);
const vg::Color3B kGrey(166, 166, 166);
const char* const kLevelButton = "hero_update_lv_button.png";
const char* const kLevelButtonPressed = "hero_update_lv_button_click.png";

bool hits(vg::Node* node, vg::Vec2 world) {
    if (!node || !node->isVisibleInTree() || !node->getParent()) return false;
    return node->getBoundingBox().containsPoint(node->getParent()->convertToNodeSpace(world));
}

}  // namespace

PanelHeroLayer::PanelHeroLayer() = default;

PanelHeroLayer::~PanelHeroLayer() {
    if (table_) {
        table_->setDataSource(nullptr);
        table_->setDelegate(nullptr);
    }
    if (levelupPop_) levelupPop_->close();
    // Our touch handlers go with the container.
    if (container_) container_->removeFromParent();
}

bool PanelHeroLayer::isTap(vg::Vec2 begin, vg::Vec2 end) {
    return std::fabs(end.x - begin.x) <= kTapSlop && std::fabs(end.y - begin.y) <= kTapSlop;
}

bool PanelHeroLayer::initWithSuperScene(GamePlay* scene, vg::Node* parent) {
    scene_ = scene;
    scene->levelupPopOpen = false;
    scene->gildedOpen = false;
    container_ = vg::Layer::create();
    container_->setPosition(0, 0);

    vg::Sprite* background = sprite("lp_background.png");
    panelSize_ = background->getContentSize();
    background->setAnchorPoint(vg::Vec2(0, 0));
    background->setScale(scene->uiScale);
    container_->addChild(background);
    const float W = panelSize_.width;
    const float H = panelSize_.height;
    activeBar_ = sprite("lp_active_bar.png");
    activeBar_->setPosition(0.14f * W, 0.996f * H);
    background->addChild(activeBar_, 2);
    vg::Sprite* board = sprite("hero_top_board.png");
    board->setPosition(0.5f * W, 0.885f * H);
    background->addChild(board, 1);
    const vg::Size boardSize = board->getContentSize();
    dpsLabel_ = label("", 22, kWhite);
    damageLabel_ = label("", 22, vg::Color4B(255, 233, 7, 255));
    dpsLabel_->setAnchorPoint(vg::Vec2(0, 0.5f));
    damageLabel_->setAnchorPoint(vg::Vec2(0, 0.5f));
    dpsLabel_->setPosition(0.03f * boardSize.width, 0.65f * boardSize.height);
    damageLabel_->setPosition(0.03f * boardSize.width, 0.3f * boardSize.height);
    board->addChild(dpsLabel_);
    board->addChild(damageLabel_);
    updateDpsLabel();
    updateDamageLabel();

    vg::Sprite* gilded = sprite("gilded_button.png");
    gilded->setName("gildedButton");
    gilded->setPosition(0.84f * boardSize.width, 0.5f * boardSize.height);
    vg::Label* gildedText = label(text("PanelHeroLayer_cpp_2"), 24, kWhite);
    gildedText->setPosition(0.53f * gilded->getContentSize().width, 0.5f * gilded->getContentSize().height);
    gilded->addChild(gildedText);
    board->addChild(gilded);

    cellHeight_ = 0.24f * H;
    table_ = vg::TableView::create(this, vg::Size(W, 0.72f * H));
    table_->setDirection(vg::ScrollView::Direction::Vertical);
    table_->setVerticalFillOrder(vg::TableView::VerticalFillOrder::TopDown);
    table_->setDelegate(this);
    table_->setPosition(0, 0.06f * H);
    background->addChild(table_, 1);
    table_->reloadData();

    vg::Sprite* down = sprite("hero_tbl_more.png");
    down->setScale(0.8f);
    down->setPosition(0.5f * W, 0.045f * H);
    background->addChild(down, 2);
    vg::Sprite* up = sprite("hero_tbl_more.png");
    up->setScale(0.8f);
    up->setRotation(180);
    up->setPosition(0.5f * W, 0.8f * H);
    background->addChild(up, 2);

    levelUpEffect_ = vg::makeRef<LevelUpLayer>();
    levelUpEffect_->initWithSuperScene(scene, container_.get(), [this] { updateNewHero(); });

    parent->addChild(container_.get(), 10);
    listener_ = vg::TouchOneByOneListener::create();
    listener_->setSwallowTouches(false);
    listener_->onTouchBegan = [this](vg::Touch* touch, vg::Event* event) { return onTouchBegan(touch, event); };
    listener_->onTouchEnded = [this](vg::Touch* touch, vg::Event* event) { onTouchEnded(touch, event); };
    vg::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_.get(), container_.get());
    return true;
}

void PanelHeroLayer::showLayer(bool show) {
    container_->setVisible(show);
    if (activeBar_) activeBar_->setVisible(show);
}

std::size_t PanelHeroLayer::numberOfCellsInTableView(vg::TableView*) {
    return scene_ && scene_->heroInfos ? scene_->heroInfos->count() : 0;
}

vg::Size PanelHeroLayer::cellSizeForTable(vg::TableView*) { return vg::Size(panelSize_.width, cellHeight_); }

void PanelHeroLayer::keep(std::vector<vg::RefPtr<vg::Sprite>>& list, vg::Sprite* item) {
    for (auto& kept : list) {
        if (kept->getTag() == item->getTag()) {
            kept = item;
            return;
        }
    }
    list.emplace_back(item);
}

vg::Sprite* PanelHeroLayer::find(const std::vector<vg::RefPtr<vg::Sprite>>& list, int tag) {
    for (const auto& item : list) {
        if (item->getTag() == tag) return item.get();
    }
    return nullptr;
}

vg::Sprite* PanelHeroLayer::under(const std::vector<vg::RefPtr<vg::Sprite>>& list, vg::Vec2 world, bool fullOpacity) {
    for (const auto& item : list) {
        if (fullOpacity && item->getOpacity() != 255) continue;
        if (hits(item.get(), world)) return item.get();
    }
    return nullptr;
}

vg::Sprite* PanelHeroLayer::getHeroBtnTag(int heroId) const { return find(levelButtons_, heroId); }
vg::Sprite* PanelHeroLayer::getSkillBtnTag(int upgradeIndex) const { return find(upgradeButtons_, upgradeIndex); }

vg::TableViewCell* PanelHeroLayer::tableCellAtIndex(vg::TableView* table, std::size_t idx) {
    vg::TableViewCell* cell = table->dequeueCell();
    if (!cell) cell = vg::TableViewCell::create();
    cell->removeAllChildren();
    vg::Dictionary* hero = dictAt(scene_->heroInfos.get(), static_cast<long>(idx));
    const int gilded = intOf(hero, "gilded");
    const int id = intOf(hero, "id");
    Engine& engine = *scene_->engine;

    std::string rowPicture = gilded >= 1 ? "hero_cell_gilded_container.png" : "hero_cell_container.png";
    if (id == kBoxHero) {
        rowPicture = "boxhero_cell_container.png";
        scene_->heroCellIndex = static_cast<int>(idx);
    }
    vg::Sprite* row = sprite(rowPicture);
    const vg::Size rs = row->getContentSize();
    row->setPosition(0.5f * panelSize_.width, 0.5f * rs.height);
    cell->addChild(row);
    rowHeight_ = rs.height;

    vg::Label* name = label(textOf(hero, "name"), 20, kBrown);
    name->setAnchorPoint(vg::Vec2(0, 0.5f));
    name->setPosition(0.05f * rs.width, 0.79f * rs.height);
    row->addChild(name);

    vg::Sprite* icon = sprite(vg::formatText(gilded < 1 ? "%s.png" : "%s_u.png", textOf(hero, "fileName")));
    icon->setPosition(0.895f * rs.width, 0.5f * rs.height);
    icon->setScale(0.71f);
    // Texts end a little before the next piece of the row.
    constexpr float kGap = 4;
    const float pictureLeft = icon->getPositionX() - 0.5f * icon->getContentSize().width * icon->getScale();
    if (scene_->showHeroDps) {
        const bool clicker = id == 1;
        vg::Sprite* kind = sprite(clicker ? "hero_cell_damage.png" : "hero_cell_dps.png");
        kind->setPosition(0.5f * rs.width, 0.79f * rs.height);
        row->addChild(kind);
        vg::Label* value = label(scene_->bigText(bigOf(hero, clicker ? "currentClickDamage" : "currentDPS")), 20, kBrown);
        value->setAnchorPoint(vg::Vec2(0, 0.5f));
        value->setPosition(0.55f * rs.width, 0.79f * rs.height);
        row->addChild(value);
        gamestyle::fitLabel(value, pictureLeft - kGap - value->getPositionX());
        gamestyle::fitLabel(name, kind->getPositionX() - 0.5f * kind->getContentSize().width - kGap - name->getPositionX());
    } else {
        gamestyle::fitLabel(name, pictureLeft - kGap - name->getPositionX());
    }

    icon->setTag(id);
    row->addChild(icon);
    keep(heroIcons_, icon);
    const int level = intOf(hero, "level");
    if (level > 0) {
        vg::Label* lv = label(vg::formatText("Lv%d", level), 20, vg::Color4B(255, 233, 7, 255));
        lv->setScale(1.4f);
        lv->enableOutline(vg::Color4B(62, 27, 1, 255), 2);
        lv->setPosition(0.5f * icon->getContentSize().width, 0.12f * icon->getContentSize().height);
        icon->addChild(lv);
    }

    vg::Sprite* button = sprite(kLevelButton);
    button->setTag(id);
    button->setPosition(0.13f * rs.width, 0.36f * rs.height);
    button->setCascadeOpacityEnabled(true);
    if (!flagOf(hero, "enabled")) {
        button->setOpacity(kDisabledOpacity);
        button->setColor(kGrey);
    }
    row->addChild(button);
    keep(levelButtons_, button);
    const vg::Size bs = button->getContentSize();
    const bool notCalled = (id == kBoxHero && !engine.boxHeroOwned) || (id == kAtlasHero && !engine.atlasHeroOwned);
    if (notCalled) {
        vg::Label* call = label(text("PanelHeroLayer_cpp_5"), 20, kBrown);
        call->setPosition(0.5f * bs.width, 0.5f * bs.height);
        button->addChild(call);
    } else {
        vg::Label* title = label(text("PanelHeroLayer_cpp_4"), 20, kWhite);
        title->setPosition(0.55f * bs.width, 0.67f * bs.height);
        button->addChild(title);
        vg::Label* cost = label(scene_->bigText(bigOf(hero, "nextCost")), 16, kWhite);
        cost->setPosition(0.55f * bs.width, 0.31f * bs.height);
        button->addChild(cost);
    }

    vg::Array* upgrades = recordAccess::asArray(valueOf(hero, "upgrades"));
    if (upgrades && upgrades->count() > 0) {
        const bool long_ = upgrades->count() >= 4;
        const char* kind = id == kBoxHero ? "boxhero" : gilded >= 1 ? "hero_upgrade_gilded" : "hero_upgrade";
        vg::Sprite* strip = sprite(id == kBoxHero ? vg::formatText("boxhero_upgrade_%s_container.png", long_ ? "long" : "short")
                                                  : vg::formatText("%s_%s_container.png", kind, long_ ? "long" : "short"));
        strip->setPosition(0.53f * rs.width, 0.35f * rs.height);
        row->addChild(strip);
        std::vector<vg::Sprite*> buttons;
        int nextIndex = -1;
        int nextLevel = 0;
        for (std::size_t i = 0; i < upgrades->count(); ++i) {
            const int index = intOfValue(upgrades->objectAtIndex(i));
            vg::Dictionary* upgrade = engine.getUpgradeInfoByIndex(index);
            if (!upgrade) continue;
            if (flagOf(upgrade, "owned")) {
                buttons.push_back(createUpgradeButton(index, textOf(upgrade, "filename") + ".png", true, false));
            } else if (nextIndex < 0 || intOf(upgrade, "level") < nextLevel) {
                nextIndex = index;
                nextLevel = intOf(upgrade, "level");
            }
        }
        if (nextIndex >= 0) {
            vg::Dictionary* upgrade = engine.getUpgradeInfoByIndex(nextIndex);
            buttons.push_back(
                createUpgradeButton(nextIndex, textOf(upgrade, "filename") + ".png", false, flagOf(upgrade, "enabled")));
        }
        if (!buttons.empty()) {
            const vg::Size ub = buttons.front()->getContentSize();
            const float k = static_cast<float>(buttons.size());
            auto* view = vg::ScrollView::create(vg::Size(3 * (ub.width + 3), ub.height));
            view->setDirection(vg::ScrollView::Direction::Horizontal);
            view->setPosition(0.283f * rs.width, 0.1f * rs.height);
            view->setContentSize(vg::Size(k * (ub.width + 3), ub.height));
            for (std::size_t i = 0; i < buttons.size(); ++i) {
                buttons[i]->setPosition((static_cast<float>(i) + 0.5f) * (ub.width + 3), 0.5f * ub.height);
                view->getContainer()->addChild(buttons[i]);
            }
            if (buttons.size() > 3) view->setContentOffset(vg::Vec2((3 - k) * ub.width, 0));
            row->addChild(view, 1);
        }
    }
    return cell;
}

vg::Sprite* PanelHeroLayer::createUpgradeButton(int index, const std::string& picture, bool owned, bool enabled) {
    vg::Sprite* button = sprite("hero_func_container.png");
    button->setTag(index);
    vg::Sprite* image = sprite(picture);
    image->setPosition(0.5f * button->getContentSize().width, 0.5f * button->getContentSize().height);
    button->addChild(image, 1);
    if (!owned) {
        image->setColor(vg::Color3B(90, 90, 90));
        vg::Sprite* lock = sprite("hero_upgrade_lock.png");
        lock->setTag(kLockTag);
        lock->setPosition(image->getPosition());
        lock->setVisible(!enabled);
        button->addChild(lock, 2);
    }
    keep(upgradeButtons_, button);
    return button;
}

bool PanelHeroLayer::onTouchBegan(vg::Touch* touch, vg::Event*) {
    if (!scene_->touchListener->isEnabled() || scene_->openPanelIndex != 0 || scene_->gildedOpen) return true;
    const vg::Vec2 world = touch->getLocation();
    const vg::Vec2 local = table_->getParent()->convertToNodeSpace(world);
    if (!table_->getBoundingBox().containsPoint(local)) return true;
    touchBegin_ = world;
    pressedUpgradeTag_ = -1;
    if (vg::Sprite* upgrade = under(upgradeButtons_, world, false)) pressedUpgradeTag_ = upgrade->getTag();
    pressedLevelTag_ = -1;
    if (vg::Sprite* button = under(levelButtons_, world, true)) {
        pressedLevelTag_ = button->getTag();
        gamestyle::setPicture(button, kLevelButtonPressed);
    }
    pressedIconTag_ = -1;
    if (vg::Sprite* icon = under(heroIcons_, world, false)) pressedIconTag_ = icon->getTag();
    return true;
}

void PanelHeroLayer::onTouchEnded(vg::Touch* touch, vg::Event*) {
    if (scene_->openPanelIndex != 0 || !scene_->touchListener->isEnabled()) return;
    if (pressedLevelTag_ > 0) {
        if (vg::Sprite* button = find(levelButtons_, pressedLevelTag_)) gamestyle::setPicture(button, kLevelButton);
    }
    const int levelTag = pressedLevelTag_, upgradeTag = pressedUpgradeTag_, iconTag = pressedIconTag_;
    pressedLevelTag_ = pressedUpgradeTag_ = pressedIconTag_ = -1;
    if (scene_->gildedOpen) return;
    const vg::Vec2 world = touch->getLocation();
    if (!isTap(touchBegin_, world)) return;

    if (levelTag > 0) {
        vg::Sprite* button = under(levelButtons_, world, true);
        if (newHeroPending_) {
            updateNewHero();
            return;
        }
        if (button && button->getTag() == levelTag) {
            buyLevel(levelTag);
            return;
        }
    }
    if (upgradeTag >= 0) {
        vg::Sprite* upgrade = under(upgradeButtons_, world, false);
        if (upgrade && upgrade->getTag() == upgradeTag) {
            scene_->playEffect(1);
            scene_->infoPopupKind = 0;
            scene_->infoPopupIndex = upgradeTag;
            vg::Dictionary* info = scene_->engine->getUpgradeInfoByIndex(upgradeTag);
            StandInPopup* popup =
                StandInPopup::open(scene_, PopupFrame::Variant::SecondLevel, "setting_background.png",
                                   textOf(info, "name") + "\n" + textOf(info, "description"));
            // The info popup's purchase, until that popup lands.
            // The ascension also needs 100 zones in the list and opens its
            // confirmation instead of buying.
            const bool ascension = Engine::getAsecensionState(intOf(info, "id"));
            vg::Array* zones = scene_->engine->getZoneList();
            const bool zonesMissing = ascension && (!zones || zones->count() < 100);
            if (!flagOf(info, "owned") && flagOf(info, "enabled") && !zonesMissing) {
                GamePlay* scene = scene_;
                popup->addAction(scene->bigText(bigOf(info, "cost")), [scene, upgradeTag, ascension] {
                    if (!scene->engine->setUpgradeLevelUp(upgradeTag)) return;
                    if (ascension) {
                        scene->popups().open(PopupRequest::of(PopupKind::Ascension));
                        return;
                    }
                    scene->changedHeroIndex = -1;
                    scene->UpdateGameInfosFromEngineData();
                    scene->UpdateLeftPanel(false);
                });
            }
            return;
        }
    }
    if (iconTag > 0) {
        vg::Sprite* icon = under(heroIcons_, world, false);
        if (icon && icon->getTag() == iconTag) {
            scene_->infoPopupKind = 0;
            scene_->infoPopupIndex = iconTag;
            if (levelupPop_) levelupPop_->close();
            levelupPop_ = LevelupPopLayer::open(scene_, [this] { levelupPop_.reset(); });
        }
    }
}

void PanelHeroLayer::clearLevelupPop() {
    if (!levelupPop_) return;
    vg::RefPtr<LevelupPopLayer> pop = std::move(levelupPop_);
    pop->close();
}

void PanelHeroLayer::buyLevel(int heroId) {
    scene_->playEffect(7);
    Engine& engine = *scene_->engine;
    if (heroId == kBoxHero && !engine.boxHeroOwned) {
        scene_->changedHeroIndex = scene_->heroCellIndex;
        scene_->callHeroIndex = kBoxHero;
        StandInPopup::open(scene_, PopupFrame::Variant::Gate, "setting_background.png", text("PanelHeroLayer_cpp_5"));
        return;
    }
    if (heroId == kAtlasHero && !engine.atlasHeroOwned) {
        scene_->callHeroIndex = kAtlasHero;
        StandInPopup::open(scene_, PopupFrame::Variant::Gate, "setting_background.png", text("PanelHeroLayer_cpp_5"));
        return;
    }
    engine.setHeroLevelUp(heroId, 0);
    newHeroPending_ = false;
    const bool box = heroId == kBoxHero;
    scene_->changedHeroIndex = box ? scene_->heroCellIndex : heroId - 1;
    const int r = box ? scene_->heroCellIndex + 1 : heroId;
    const int heroCount = static_cast<int>(numberOfCellsInTableView(table_));
    const float y = heroCount < 4 ? static_cast<float>(4 - r) * cellHeight_
                                  : static_cast<float>(heroCount - r + 1) * cellHeight_ + table_->getContentOffset().y;
    scene_->UpdateGameInfosFromEngineData();
    scene_->UpdateLeftPanel(false);
    if (!box && intOf(scene_->getCurBoxHeroData(heroId), "level") == 1) newHeroPending_ = true;
    levelUpEffect_->play(vg::Vec2(0.87f * panelSize_.width * scene_->uiScale, y * scene_->uiScale));
}

void PanelHeroLayer::updateDpsLabel() {
    clickerNum value = bigNumbers::mul(scene_->currentDps, static_cast<double>(scene_->dpsSkillMultiplier));
    if (scene_->comboBonusRate > 0) value = bigNumbers::mul(value, 1 + scene_->comboBonusRate);
    const std::string number = scene_->bigText(value);
    dpsLabel_->setString(scene_->comboActive ? vg::formatText(text("PanelHeroLayer_cpp_3"), text("Globals_h_1"), number)
                                             : vg::formatText("%s %s", text("Globals_h_1"), number));
}

void PanelHeroLayer::updateDamageLabel() {
    clickerNum value = scene_->clickDamage;
    if (scene_->comboBonusRate > 0) value = bigNumbers::mul(value, 1 + scene_->comboBonusRate);
    damageLabel_->setString(vg::formatText("%s %s", text("Globals_h_2"), scene_->bigText(value)));
}

void PanelHeroLayer::reloadKeepingOffset() {
    levelButtons_.clear();
    upgradeButtons_.clear();
    heroIcons_.clear();
    vg::Vec2 offset = table_->getContentOffset();
    table_->reloadData();
    if (numberOfCellsInTableView(table_) > 3) {
        if (offset.y >= 0) offset.y = 0;
        table_->setContentOffset(offset);
    }
}

void PanelHeroLayer::updateAllData() {
    updateDpsLabel();
    updateDamageLabel();
    if (scene_->changedHeroIndex < 0) {
        reloadKeepingOffset();
        return;
    }
    table_->updateCellAtIndex(static_cast<std::size_t>(scene_->changedHeroIndex));
    scene_->changedHeroIndex = -1;
    Engine& engine = *scene_->engine;
    for (const auto& button : levelButtons_) {
        const int id = button->getTag();
        vg::Dictionary* hero = scene_->getCurBoxHeroData(id);
        if (!flagOf(hero, "enabled")) {
            button->setOpacity(kDisabledOpacity);
            button->setColor(kGrey);
        } else {
            button->setOpacity(255);
            button->setColor(vg::Color3B(255, 255, 255));
        }
    }
    for (const auto& button : upgradeButtons_) {
        vg::Dictionary* upgrade = engine.getUpgradeInfoByIndex(button->getTag());
        if (!flagOf(upgrade, "owned") && !flagOf(upgrade, "enabled")) {
            button->setOpacity(kDisabledOpacity);
            if (vg::Node* lock = button->getChildByTag(kLockTag)) lock->setVisible(true);
        }
    }
}

void PanelHeroLayer::updateNewHero() {
    if (!newHeroPending_) return;
    newHeroPending_ = false;
    levelButtons_.clear();
    upgradeButtons_.clear();
    heroIcons_.clear();
    const vg::Vec2 offset = table_->getContentOffset();
    table_->reloadData();
    if (numberOfCellsInTableView(table_) > 3) {
        table_->setContentOffset(vg::Vec2(offset.x, offset.y - rowHeight_));
        table_->setContentOffsetInDuration(offset, 0.3f);
    }
}

void PanelHeroLayer::setTableViewUp() {
    const vg::Vec2 offset = table_->getContentOffset();
    levelButtons_.clear();
    upgradeButtons_.clear();
    heroIcons_.clear();
    table_->reloadData();
    if (numberOfCellsInTableView(table_) > 3) {
        const float d = std::fabs(table_->getBoundingBox().size.height - table_->getViewSize().height);
        if (std::fabs(offset.y) > d) table_->setContentOffset(vg::Vec2(offset.x, -(d + std::fabs(offset.y))));
    }
}

void PanelHeroLayer::checkGuide() {
    checkHeroCell(0, 1, 5);
    checkHeroCell(1, 2, 50);
    checkHeroCell(0, 0, 100);
}

void PanelHeroLayer::checkHeroCell(int heroIndex, int step, int goldNeeded) {
    if (!scene_->heroInfos || heroIndex >= static_cast<int>(scene_->heroInfos->count())) return;
    Engine& engine = *scene_->engine;
    vg::Dictionary* hero = dictAt(scene_->heroInfos.get(), heroIndex);
    const bool enoughGold = bigNumbers::atLeast(scene_->currentGold, bigNumbers::big(goldNeeded));
    // The spotlight itself comes with the tutorial guide; its steps advance here.
    if (flagOf(hero, "enabled") && engine.getCurrenStep() == step && enoughGold) {
        vg::NotificationCenter::getInstance().postNotification("HeroButtonCallBack");
        engine.setCurrenStep(1);
        return;
    }
    if (engine.getCurrenStep() != 3 || !enoughGold || intOf(hero, "level") < 10) return;
    vg::Array* upgrades = recordAccess::asArray(valueOf(hero, "upgrades"));
    if (!upgrades) return;
    for (std::size_t i = 0; i < upgrades->count(); ++i) {
        vg::Dictionary* upgrade = engine.getUpgradeInfoByIndex(intOfValue(upgrades->objectAtIndex(i)));
        if (!upgrade || flagOf(upgrade, "owned") || !flagOf(upgrade, "enabled")) continue;
        vg::NotificationCenter::getInstance().postNotification("HeroButtonCallBack");
        engine.setCurrenStep(1);
        return;
    }
}
