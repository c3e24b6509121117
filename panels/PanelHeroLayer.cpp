/*
 * Builds the scrolling hero list and its header, and turns taps on it into level purchases and
 * popups. Buttons and pictures are registered with the tracker under a tag that is a hero id or an
 * upgrade index, and onTaps gets those tags back. A purchase leaves the touched row in the scene's
 * changedHeroIndex, which updateAllData uses to rebuild one row rather than the whole list. A
 * first level also sets newHeroPending_, and updateNewHero later reloads the list and slides it.
 * The tutorial checks open a guide whose press comes back through pressFromGuide.
 */
#include "panels/PanelHeroLayer.h"

#include "platform/menu/Menu.h"
#include "platform/menu/MenuItemImage.h"

#include <cmath>

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "model/base/BigNumbers.h"
#include "model/base/RecordAccess.h"
#include "panels/LeftPanelLayer.h"
#include "panels/LevelUpLayer.h"
#include "panels/LevelupPopLayer.h"
#include "panels/CallNewHeroLayer.h"
#include "panels/PopupLayer.h"
#include "platform/base/TextFormat.h"
#include "platform/scene/Label.h"
#include "platform/scene/Layer.h"
#include "platform/scene/Sprite.h"
#include "platform/system/NotificationCenter.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/TableView.h"
#include "platform/widgets/TableViewCell.h"

using namespace recordAccess;
using gamestyle::label;
using gamestyle::sprite;
using gamestyle::text;

namespace {

// This id does not follow the row order, so the row is remembered in the scene's heroCellIndex
// instead of being worked out from the id.
constexpr int kBoxHero = 999;
constexpr int kAtlasHero = 28;
// Marks the padlock child of an upgrade button, so that updateAllData can find it again.
constexpr int kLockTag = 1001;
// From this much gold the upgrade step passes without a spotlight.
constexpr int kGuideRichGold = 10000;
const vg::Color4B kBrown(61, 26, 0, 255);
const vg::Color4B kWhite(255, 255, 255, 255);
const char* const kLevelButton = "hero_update_lv_button.png";
const char* const kLevelButtonPressed = "hero_update_lv_button_click.png";

ListPanel::Layout heroLayout() {
    ListPanel::Layout layout;
    layout.panelIndex = 0;
    layout.activeBarX = 0.14f;
    layout.boardAt = vg::Vec2(0.5f, 0.885f);
    layout.table = vg::Rect(0, 0.06f, 1, 0.72f);
    // A table of 0.72 over rows of 0.24 shows three rows at once, which is why the scrolling code
    // below tests for more than 3 or fewer than 4 heroes.
    layout.rowHeight = 0.24f;
    layout.distanceTest = true;
    return layout;
}

}  // namespace

// The kinds must be added in the order of ItemKind, because its values serve as the tracker's
// indexes: the level buttons come first, then the upgrade buttons, then the hero icons.
PanelHeroLayer::PanelHeroLayer() {
    tracker().addKind(TapTracker::buyKind(kLevelButton, kLevelButtonPressed));
    tracker().addKind(TapTracker::plainKind());
    tracker().addKind(TapTracker::plainKind());
}

// The popup's callback captures this panel, so an open popup is closed while the members it
// touches still exist.
PanelHeroLayer::~PanelHeroLayer() {
    if (levelupPop_) levelupPop_->close();
}

// Returns false before any child is made if the base panel fails. The rest relies on initPanel
// having run first, since it takes the background, the header board and the table from it.
bool PanelHeroLayer::initWithSuperScene(GamePlay* scene, vg::Node* parent) {
    scene->levelupPopOpen = false;
    scene->gildedOpen = false;
    if (!initPanel(scene, parent, heroLayout())) return false;
    vg::Sprite* background = getBackground();
    const float W = getPanelSize().width;
    const float H = getPanelSize().height;
    vg::Sprite* board = getHeaderBoard();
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

    auto* gilded = vg::MenuItemImage::create("gilded_button.png", "gilded_button_click.png", [this](vg::Ref*) {
        GamePlay* play = this->scene();
        // The menu item does not go through the panel's tracker, so it checks for itself that the
        // scene is taking touches.
        if (!play->touchListener || !play->touchListener->isEnabled()) return;
        if (!play->soundOff) play->playEffect(1);
        popupGildedLayer();
    });
    gilded->setName("gildedButton");
    gilded->setPosition(0.84f * boardSize.width, 0.5f * boardSize.height);
    vg::Label* gildedText = label(text("PanelHeroLayer_cpp_2"), 24, kWhite);
    gildedText->setPosition(0.53f * gilded->getContentSize().width, 0.5f * gilded->getContentSize().height);
    gilded->addChild(gildedText);
    vg::Menu* gildedMenu = vg::Menu::create();
    gildedMenu->setPosition(vg::Vec2(0, 0));
    gildedMenu->addItem(gilded);
    board->addChild(gildedMenu);

    // Kept for buyLevel, which needs the height of a row to place the level-up effect.
    cellHeight_ = cellSizeForTable(getTable()).height;
    reloadRows();

    vg::Sprite* down = sprite("hero_tbl_more.png");
    down->setScale(0.8f);
    down->setPosition(0.5f * W, 0.045f * H);
    background->addChild(down, 2);
    vg::Sprite* up = sprite("hero_tbl_more.png");
    up->setScale(0.8f);
    // The same arrow picture serves both ends of the list, turned half a circle for the upper one.
    up->setRotation(180);
    up->setPosition(0.5f * W, 0.8f * H);
    background->addChild(up, 2);

    levelUpEffect_ = vg::makeRef<LevelUpLayer>();
    // The effect is handed updateNewHero as its callback. That call does nothing unless a new hero
    // is pending, so it may run after an ordinary level-up as well.
    levelUpEffect_->initWithSuperScene(scene, getContainer(), [this] { updateNewHero(); });
    return true;
}

// Without a scene or its hero list the table simply has no rows.
std::size_t PanelHeroLayer::rowCount() const { return scene() && scene()->heroInfos ? scene()->heroInfos->count() : 0; }

bool PanelHeroLayer::acceptsTouches() const { return !scene()->gildedOpen; }

void PanelHeroLayer::popupGildedLayer() { scene()->popups().open(PopupRequest::of(PopupKind::Gilded)); }

// Gives null when the hero's row is not among the built ones, so callers have to check the result.
vg::Sprite* PanelHeroLayer::getHeroBtnTag(int heroId) const {
    return dynamic_cast<vg::Sprite*>(tracker().find(kLevelButtons, heroId));
}

vg::Sprite* PanelHeroLayer::getSkillBtnTag(int upgradeIndex) const {
    return dynamic_cast<vg::Sprite*>(tracker().find(kUpgradeButtons, upgradeIndex));
}

// Fills one table cell from the hero's record. The button, the icon and the upgrade buttons are
// tagged and handed to the tracker here, so a new tappable piece needs both steps to be noticed by
// onTaps.
void PanelHeroLayer::buildRow(vg::TableViewCell* cell, std::size_t idx) {
    const float W = getPanelSize().width;
    vg::Dictionary* hero = dictAt(scene()->heroInfos.get(), static_cast<long>(idx));
    const int gilded = intOf(hero, "gilded");
    const int id = intOf(hero, "id");
    Engine& engine = *scene()->engine;

    std::string rowPicture = gilded >= 1 ? "hero_cell_gilded_container.png" : "hero_cell_container.png";
    if (id == kBoxHero) {
        rowPicture = "boxhero_cell_container.png";
        // Noted while the row is built, because buyLevel cannot get this position from the id. A
        // tap on the row's button comes after this line has run.
        scene()->heroCellIndex = static_cast<int>(idx);
    }
    vg::Sprite* row = sprite(rowPicture);
    const vg::Size rs = row->getContentSize();
    row->setPosition(0.5f * W, 0.5f * rs.height);
    cell->addChild(row);
    // Holds the picture height of the row built last; updateNewHero uses it as the length of its
    // slide.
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
    // Left edge of the scaled icon, measured from its centre. With a row 600 wide and an icon 100
    // wide, 537 - 35.5 gives 501.5, and the texts must stop short of that.
    const float pictureLeft = icon->getPositionX() - 0.5f * icon->getContentSize().width * icon->getScale();
    if (scene()->showHeroDps) {
        // The hero with id 1 shows click damage, while the others show their DPS.
        const bool clicker = id == 1;
        vg::Sprite* kind = sprite(clicker ? "hero_cell_damage.png" : "hero_cell_dps.png");
        kind->setPosition(0.5f * rs.width, 0.79f * rs.height);
        row->addChild(kind);
        vg::Label* value =
            label(scene()->bigText(bigOf(hero, clicker ? "currentClickDamage" : "currentDPS")), 20, kBrown);
        value->setAnchorPoint(vg::Vec2(0, 0.5f));
        value->setPosition(0.55f * rs.width, 0.79f * rs.height);
        row->addChild(value);
        gamestyle::fitLabel(value, pictureLeft - kGap - value->getPositionX());
        // With the kind picture in the row, the name has to end before that picture; without it,
        // the name may run up to the icon.
        gamestyle::fitLabel(name,
                            kind->getPositionX() - 0.5f * kind->getContentSize().width - kGap - name->getPositionX());
    } else {
        gamestyle::fitLabel(name, pictureLeft - kGap - name->getPositionX());
    }

    icon->setTag(id);
    row->addChild(icon);
    tracker().keep(kHeroIcons, icon);
    const int level = intOf(hero, "level");
    if (level > 0) {
        vg::Label* lv = label(vg::formatText("Lv%d", level), 20, vg::Color4B(255, 233, 7, 255));
        // The label is a child of the icon and inherits its 0.71 scale; 1.4 * 0.71 is about 0.99,
        // so the text appears at nearly its own size.
        lv->setScale(1.4f);
        lv->enableOutline(vg::Color4B(62, 27, 1, 255), 2);
        lv->setPosition(0.5f * icon->getContentSize().width, 0.12f * icon->getContentSize().height);
        icon->addChild(lv);
    }

    vg::Sprite* button = sprite(kLevelButton);
    button->setTag(id);
    button->setPosition(0.13f * rs.width, 0.36f * rs.height);
    // Lets the texts added to the button fade together with it when its opacity changes.
    button->setCascadeOpacityEnabled(true);
    TapTracker::showBuyable(button, flagOf(hero, "enabled"));
    row->addChild(button);
    tracker().keep(kLevelButtons, button);
    const vg::Size bs = button->getContentSize();
    // These two heroes have ownership flags of their own. Until the flag is set, the button
    // carries a single text and no cost, and buyLevel opens CallNewHeroLayer under the same
    // conditions.
    const bool notCalled = (id == kBoxHero && !engine.boxHeroOwned) || (id == kAtlasHero && !engine.atlasHeroOwned);
    if (notCalled) {
        vg::Label* call = label(text("PanelHeroLayer_cpp_5"), 20, kBrown);
        call->setPosition(0.5f * bs.width, 0.5f * bs.height);
        button->addChild(call);
    } else {
        vg::Label* title = label(text("PanelHeroLayer_cpp_4"), 20, kWhite);
        title->setPosition(0.55f * bs.width, 0.67f * bs.height);
        button->addChild(title);
        vg::Label* cost = label(scene()->bigText(bigOf(hero, "nextCost")), 16, kWhite);
        cost->setPosition(0.55f * bs.width, 0.31f * bs.height);
        button->addChild(cost);
    }

    vg::Array* upgrades = recordAccess::asArray(valueOf(hero, "upgrades"));
    if (upgrades && upgrades->count() > 0) {
        // Four or more upgrades take the long strip. A gilded hero with five gets
        // "hero_upgrade_gilded_long_container.png".
        const bool long_ = upgrades->count() >= 4;
        const char* kind = id == kBoxHero ? "boxhero" : gilded >= 1 ? "hero_upgrade_gilded" : "hero_upgrade";
        vg::Sprite* strip =
            sprite(id == kBoxHero ? vg::formatText("boxhero_upgrade_%s_container.png", long_ ? "long" : "short")
                                  : vg::formatText("%s_%s_container.png", kind, long_ ? "long" : "short"));
        strip->setPosition(0.53f * rs.width, 0.35f * rs.height);
        row->addChild(strip);
        std::vector<vg::Sprite*> buttons;
        // The strip shows the owned upgrades in list order and, after them, just one that is not
        // owned: the one with the lowest level, or the earlier of two equal ones. With level 10
        // owned and 25 and 50 not, the buttons are 10 and 25.
        int nextIndex = -1;
        int nextLevel = 0;
        for (std::size_t i = 0; i < upgrades->count(); ++i) {
            const int index = intOfValue(upgrades->objectAtIndex(i));
            vg::Dictionary* upgrade = engine.getUpgradeInfoByIndex(index);
            // An index without a record is skipped, so nextIndex below can only name an upgrade
            // that exists.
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
            buttons.push_back(createUpgradeButton(nextIndex, textOf(upgrade, "filename") + ".png", false,
                                                  flagOf(upgrade, "enabled")));
        }
        if (!buttons.empty()) {
            const vg::Size ub = buttons.front()->getContentSize();
            const float k = static_cast<float>(buttons.size());
            // The window is three buttons wide, each with a gap of 3, and further buttons are
            // reached by scrolling sideways.
            auto* view = vg::ScrollView::create(vg::Size(3 * (ub.width + 3), ub.height));
            view->setDirection(vg::ScrollView::Direction::Horizontal);
            view->setPosition(0.283f * rs.width, 0.1f * rs.height);
            view->setContentSize(vg::Size(k * (ub.width + 3), ub.height));
            for (std::size_t i = 0; i < buttons.size(); ++i) {
                buttons[i]->setPosition((static_cast<float>(i) + 0.5f) * (ub.width + 3), 0.5f * ub.height);
                view->getContainer()->addChild(buttons[i]);
            }
            // Opens a longer strip scrolled towards its end, where the next upgrade sits. Five
            // buttons 40 wide give (3 - 5) * 40 = -80.
            if (buttons.size() > 3) view->setContentOffset(vg::Vec2((3 - k) * ub.width, 0));
            row->addChild(view, 1);
        }
    }
}

// Makes one upgrade button and registers it with the tracker under its upgrade index. An upgrade
// not yet owned gets a darkened picture and a padlock, which stays hidden while the upgrade is
// enabled; an owned one has no padlock child at all.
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
    tracker().keep(kUpgradeButtons, button);
    return button;
}

// Handles at most one action per touch, trying level buttons first, then upgrades, then icons. A
// touch that moved beyond the slop is dropped.
void PanelHeroLayer::onTaps(const TapTracker::Taps& taps, vg::Vec2) {
    if (!taps.withinSlop()) return;
    if (taps.pressed(kLevelButtons) != TapTracker::kNone) {
        // While a new hero is pending, a press on a level button only brings the list up to date
        // and buys nothing; the next tap then meets the refreshed rows.
        if (newHeroPending_) {
            updateNewHero();
            return;
        }
        if (taps.tapped(kLevelButtons) != TapTracker::kNone) {
            buyLevel(taps.tapped(kLevelButtons));
            return;
        }
    }
    if (taps.tapped(kUpgradeButtons) != TapTracker::kNone) {
        openUpgradeInfo(taps.tapped(kUpgradeButtons));
        return;
    }
    if (taps.tapped(kHeroIcons) != TapTracker::kNone) openLevelupPop(taps.tapped(kHeroIcons));
}

void PanelHeroLayer::openUpgradeInfo(int upgradeTag) {
    GamePlay* scene = this->scene();
    scene->playEffect(1);
    // The popup request carries just its kind, so what was chosen is left in these two scene
    // fields before the popup opens.
    scene->infoPopupKind = PopupLayer::kUpgrade;
    scene->infoPopupIndex = upgradeTag;
    scene->popups().open(PopupRequest::of(PopupKind::Info));
}

// Here infoPopupIndex holds a hero id, where openUpgradeInfo stores an upgrade index;
// infoPopupKind tells the two apart. A popup still open is closed before its replacement is
// stored.
void PanelHeroLayer::openLevelupPop(int heroId) {
    scene()->infoPopupKind = 0;
    scene()->infoPopupIndex = heroId;
    if (levelupPop_) levelupPop_->close();
    levelupPop_ = LevelupPopLayer::open(scene(), [this] { levelupPop_.reset(); });
}

void PanelHeroLayer::clearLevelupPop() {
    if (!levelupPop_) return;
    // The local reference keeps the popup alive until close() returns, even if the popup's
    // callback resets levelupPop_ in the meantime.
    vg::RefPtr<LevelupPopLayer> pop = std::move(levelupPop_);
    pop->close();
}

// Buys a level, or opens the calling layer for a hero that must be called first. The changed row
// is recorded before the scene refreshes, so that updateAllData can rebuild that row alone.
void PanelHeroLayer::buyLevel(int heroId) {
    scene()->playEffect(7);
    Engine& engine = *scene()->engine;
    if (heroId == kBoxHero && !engine.boxHeroOwned) {
        scene()->changedHeroIndex = scene()->heroCellIndex;
        scene()->callHeroIndex = kBoxHero;
        CallNewHeroLayer::create(scene());
        return;
    }
    if (heroId == kAtlasHero && !engine.atlasHeroOwned) {
        scene()->callHeroIndex = kAtlasHero;
        CallNewHeroLayer::create(scene());
        return;
    }
    engine.setHeroLevelUp(heroId, 0);
    newHeroPending_ = false;
    const bool box = heroId == kBoxHero;
    // Ordinary ids count from 1 in row order, so hero 5 is in row 4. The box hero uses its
    // remembered position.
    scene()->changedHeroIndex = box ? scene()->heroCellIndex : heroId - 1;
    const int r = box ? scene()->heroCellIndex + 1 : heroId;
    const int heroCount = static_cast<int>(rowCount());
    // Height of the row's top edge, counted upwards from the table's bottom. A short list is
    // measured from the top of a three-row view; a longer one adds the scroll offset. With 10
    // heroes, cells of 100 and an offset of -500, hero 3 gives 8 * 100 - 500 = 300. It is worked
    // out before the refresh, with the offset the player tapped at.
    const float y = heroCount < 4
                        ? static_cast<float>(4 - r) * cellHeight_
                        : static_cast<float>(heroCount - r + 1) * cellHeight_ + getTable()->getContentOffset().y;
    scene()->RefreshAfterModelChange();
    // Level 1 after the purchase means this was the hero's first level. The flag is set after the
    // refresh and leaves the full reload to updateNewHero.
    if (!box && intOf(scene()->getCurBoxHeroData(heroId), "level") == 1) newHeroPending_ = true;
    levelUpEffect_->play(vg::Vec2(0.87f * getPanelSize().width * scene()->uiScale, y * scene()->uiScale));
}

// Multiplies the scene's DPS by the skill multiplier and, when there is a combo bonus, by one plus
// its rate: 1000 with multiplier 2 and rate 0.5 shows 3000. An active combo also switches to
// another text format.
void PanelHeroLayer::updateDpsLabel() {
    clickerNum value = bigNumbers::mul(scene()->currentDps, static_cast<double>(scene()->dpsSkillMultiplier));
    if (scene()->comboBonusRate > 0) value = bigNumbers::mul(value, 1 + scene()->comboBonusRate);
    const std::string number = scene()->bigText(value);
    dpsLabel_->setString(scene()->comboActive
                             ? vg::formatText(text("PanelHeroLayer_cpp_3"), text("Globals_h_1"), number)
                             : vg::formatText("%s %s", text("Globals_h_1"), number));
}

// Click damage takes the combo bonus but not the DPS skill multiplier.
void PanelHeroLayer::updateDamageLabel() {
    clickerNum value = scene()->clickDamage;
    if (scene()->comboBonusRate > 0) value = bigNumbers::mul(value, 1 + scene()->comboBonusRate);
    damageLabel_->setString(vg::formatText("%s %s", text("Globals_h_2"), scene()->bigText(value)));
}

// With a negative changedHeroIndex the whole list is rebuilt at its present offset. Otherwise one
// row is rebuilt, and the buttons of the built rows are updated in place.
void PanelHeroLayer::updateAllData() {
    updateDpsLabel();
    updateDamageLabel();
    if (scene()->changedHeroIndex < 0) {
        reloadKeepingOffset();
        return;
    }
    updateRow(static_cast<std::size_t>(scene()->changedHeroIndex));
    // The index counts for one refresh; put back to -1, it makes the next call a full reload
    // unless another purchase sets it.
    scene()->changedHeroIndex = -1;
    Engine& engine = *scene()->engine;
    // Spending gold can change what other heroes may buy, so the level buttons in the tracker are
    // checked again, not just the one in the rebuilt row.
    for (const auto& button : levelButtons()) {
        TapTracker::showBuyable(button.get(), flagOf(scene()->getCurBoxHeroData(button->getTag()), "enabled"));
    }
    for (const auto& button : upgradeButtons()) {
        vg::Dictionary* upgrade = engine.getUpgradeInfoByIndex(button->getTag());
        if (!flagOf(upgrade, "owned") && !flagOf(upgrade, "enabled")) {
            button->setOpacity(kDisabledOpacity);
            if (vg::Node* lock = button->getChildByTag(kLockTag)) lock->setVisible(true);
        }
    }
}

// Clears the flag first, so a second call from a press or from the effect's callback does nothing.
void PanelHeroLayer::updateNewHero() {
    if (!newHeroPending_) return;
    newHeroPending_ = false;
    vg::TableView* table = getTable();
    const vg::Vec2 offset = table->getContentOffset();
    reloadRows();
    if (rowCount() > 3) {
        // Starts one row away from the old offset and slides back to it in 0.3 seconds. From -200
        // with rows of 120 it jumps to -320 and returns. Lists of up to three rows do not scroll
        // and skip this.
        table->setContentOffset(vg::Vec2(offset.x, offset.y - rowHeight_));
        table->setContentOffsetInDuration(offset, 0.3f);
    }
}

void PanelHeroLayer::setTableViewUp() {
    vg::TableView* table = getTable();
    // Read before reloadRows, because the sums below are meant to work on the offset from before
    // the reload.
    const vg::Vec2 offset = table->getContentOffset();
    reloadRows();
    if (rowCount() > 3) {
        const float d = std::fabs(table->getBoundingBox().size.height - table->getViewSize().height);
        if (std::fabs(offset.y) > d) table->setContentOffset(vg::Vec2(offset.x, -(d + std::fabs(offset.y))));
    }
}

void PanelHeroLayer::checkGuide() {
    // A spotlight over another popup could not be pressed: the tutorial
    // waits for a clear screen.
    if (!scene()->popups().openPopups().empty()) return;
    // Steps 1 and 2 look at the level buttons of the first two heroes, with 5 and 50 gold. The
    // last call aims at the first hero's upgrades, for which 100 gold are asked.
    checkHeroCell(0, 1, 5);
    checkHeroCell(1, 2, 50);
    checkHeroCell(0, 0, 100);
}

void PanelHeroLayer::checkHeroCell(int heroIndex, int step, int goldNeeded) {
    // The second hero may not be in the list yet, so an index past its end is simply ignored.
    if (!scene()->heroInfos || heroIndex >= static_cast<int>(scene()->heroInfos->count())) return;
    Engine& engine = *scene()->engine;
    vg::Dictionary* hero = dictAt(scene()->heroInfos.get(), heroIndex);
    const bool enoughGold = bigNumbers::atLeast(scene()->currentGold, bigNumbers::big(goldNeeded));
    // Step 0 is the upgrade check's call: its hero part never matches.
    if (step > 0 && flagOf(hero, "enabled") && engine.getCurrenStep() == step && enoughGold) {
        vg::NotificationCenter::getInstance().postNotification("HeroButtonCallBack");
        engine.setCurrenStep(1);
        spotlight(kLevelButtons, intOf(hero, "id"));
        return;
    }
    // This part goes by the engine's step and not by the argument, so calls made for steps 1 and 2
    // can reach it too, each with its own gold limit. The hero must have reached level 10.
    if (engine.getCurrenStep() != 3 || !enoughGold || intOf(hero, "level") < 10) return;
    vg::Array* upgrades = recordAccess::asArray(valueOf(hero, "upgrades"));
    if (!upgrades) return;
    for (std::size_t i = 0; i < upgrades->count(); ++i) {
        const int index = intOfValue(upgrades->objectAtIndex(i));
        vg::Dictionary* upgrade = engine.getUpgradeInfoByIndex(index);
        // The first upgrade in list order that is enabled and not yet owned is taken, and the
        // search ends there.
        if (!upgrade || flagOf(upgrade, "owned") || !flagOf(upgrade, "enabled")) continue;
        vg::NotificationCenter::getInstance().postNotification("HeroButtonCallBack");
        engine.setCurrenStep(1);
        // A player this rich needs no pointing at.
        if (!bigNumbers::atLeast(scene()->currentGold, bigNumbers::big(kGuideRichGold))) spotlight(kUpgradeButtons, index);
        return;
    }
}

void PanelHeroLayer::spotlight(ItemKind kind, int tag) {
    vg::Node* button = tracker().find(kind, tag);
    // Not among the built rows: no spotlight (the step has moved on).
    if (!button) return;
    GamePlay* scene = this->scene();
    // The guide has closed when this runs: the touch presses the button.
    scene->popups().open(PopupRequest::guide(button, button->convertToWorldSpace(vg::Vec2(0, 0)), false,
                                             [scene, kind, tag] {
                                                 // The panel is looked up again at the moment of the
                                                 // press, and only the kind and tag are kept for the
                                                 // button. The panel may have been closed or its rows
                                                 // rebuilt while the guide was open.
                                                 auto* panel = dynamic_cast<LeftPanelLayer*>(scene->getLeftPanel());
                                                 if (panel && panel->getHeroPanel())
                                                     panel->getHeroPanel()->pressFromGuide(kind, tag);
                                             }));
}

// Repeats the checks of a normal tap, since this press does not pass through onTaps: the panel
// must be listening, the item must still be built, and a pending new hero takes the press before
// any purchase.
void PanelHeroLayer::pressFromGuide(ItemKind kind, int tag) {
    if (!isListening()) return;
    if (kind == kUpgradeButtons) {
        if (tracker().find(kUpgradeButtons, tag)) openUpgradeInfo(tag);
        return;
    }
    vg::Node* button = tracker().find(kLevelButtons, tag);
    // A greyed button takes no press, as under a finger.
    if (!button || button->getOpacity() != 255) return;
    if (newHeroPending_) {
        updateNewHero();
        return;
    }
    buyLevel(tag);
}
