/*
 * Drives a vertical strip of zone cells from the counters on the scene. The table asks for cells,
 * and each zone's picture is also kept in zoneCells_, so a selection can repaint it without a
 * reload. Taps and the GoTo steps all end in selectZone, which changes the scene's current zone
 * and then the pictures, arrow and scroll position. addNewLevel raises newZonePending_ before
 * reloading, and whichever code first meets the newest zone uses that flag up. initWithSuperScene
 * must run before the other calls, and detach cuts every tie to the scene.
 */
#include "battle/LevelLayer.h"

#include "battle/GameStyle.h"
#include "battle/GamePlay.h"
#include "model/base/RecordAccess.h"
#include "platform/scene/Director.h"
#include "platform/base/TextFormat.h"
#include "platform/actions/JumpBy.h"
#include "platform/actions/RepeatForever.h"
#include "platform/actions/ScaleBy.h"
#include "platform/actions/Sequence.h"
#include "platform/actions/Spawn.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/scene/Label.h"
#include "platform/scene/Layer.h"
#include "platform/scene/Sprite.h"
#include "platform/widgets/TableView.h"
#include "platform/widgets/TableViewCell.h"

namespace {

const char* const kCellPicture = "onelevel_container.png";
const char* const kSelectedPicture = "sellevel_container.png";
// Both places that queue an automatic step use this key, so the one unschedule in detach covers
// either.
const char* const kDeferredKey = "LevelLayer.next";

// Both halves last 0.8 s and end where they began: the jump has no net travel, and 1.25 * 0.8 = 1
// restores the height. The endless repeat therefore doesn't drift. A mark 40 high jumps 12.
vg::Action* makeMarkAction(float markHeight) {
    return vg::RepeatForever::create(vg::Spawn::create(
        {vg::JumpBy::create(0.8f, vg::Vec2(0, 0), 0.3f * markHeight, 1),
         vg::Sequence::create({vg::ScaleBy::create(0.4f, 1.0f, 1.25f), vg::ScaleBy::create(0.4f, 1.0f, 0.8f)})}));
}

}  // namespace

LevelLayer::~LevelLayer() { detach(); }

// Can run more than once, as the destructor calls it again: each pointer is tested before use and
// cleared after. The table loses its data source and delegate first, so it can't call back into
// this object while being taken down.
void LevelLayer::detach() {
    if (table_) {
        table_->setDataSource(nullptr);
        table_->setDelegate(nullptr);
    }
    table_ = nullptr;
    zoneCells_.clear();
    zoneArrow_.reset();
    newZoneMark_.reset();
    if (container_) {
        // The queued step captures this object and must not outlive it.
        container_->unschedule(kDeferredKey);
        container_->removeFromParent();
    }
    container_ = nullptr;
    scene_ = nullptr;
}

// scene_, tableSize_ and cellHeight_ have to be set before the table loads, because the cell
// callbacks read them.
bool LevelLayer::initWithSuperScene(GamePlay* scene) {
    scene_ = scene;
    visibleSize_ = vg::Director::getInstance().getVisibleSize();
    const float w = visibleSize_.width;
    const float h = visibleSize_.height;
    container_ = vg::Layer::create();
    container_->setPosition(0.94f * w, 0.62f * h);
    scene->addChild(container_, 8);

    background_ = gamestyle::sprite("levellayer_background.png");
    background_->setAnchorPoint(vg::Vec2(0.5f, 1));
    background_->setScale(scene->uiScale);
    background_->setPosition(0, 0.3f * h);
    container_->addChild(background_);
    const vg::Size back = background_->getContentSize();
    // Measured before scaling, since the table gets the same uiScale as the background. A 100 by
    // 500 picture gives a view of 110 by 450.
    tableSize_ = vg::Size(back.width * 1.1f, back.height * 0.9f);

    // This sprite is made only to be measured and isn't added to the scene. The height is cut to a
    // whole number and serves for every cell.
    cellHeight_ = static_cast<int>(gamestyle::sprite(kCellPicture)->getContentSize().height);

    table_ = vg::TableView::create(this, tableSize_);
    table_->setAnchorPoint(vg::Vec2(0.5f, 1));
    table_->setScale(scene->uiScale);
    table_->setDirection(vg::ScrollView::Direction::Vertical);
    table_->setVerticalFillOrder(vg::TableView::VerticalFillOrder::TopDown);
    table_->setDelegate(this);
    table_->setPosition(-0.5f * tableSize_.width, 0.275f * h - tableSize_.height);
    container_->addChild(table_, 100);
    // The load comes before the scroll, which needs the cell count and offsets.
    table_->reloadData();
    scrollToCurrent(false);
    return true;
}

void LevelLayer::scrollToCurrent(bool animated) {
    if (!table_ || !scene_) return;
    const int zone = scene_->currentZone;
    // Zones count from 1 and cells from 0. A zone without a cell leaves the strip where it is.
    if (zone < 1 || zone > static_cast<int>(table_->getNumberOfCells())) return;
    // The least move that shows the whole cell; a strip that already shows it stays put.
    const float bottom = table_->offsetFromIndex(static_cast<std::size_t>(zone - 1)).y;
    const float top = bottom + static_cast<float>(cellHeight_);
    const float view = table_->getViewSize().height;
    const vg::Vec2 offset = table_->getContentOffset();
    float y = offset.y;
    // With a view of 300 and a cell from 200 to 300, an offset of -250 puts the bottom at -50, so
    // y becomes -200. An offset of 100 puts the top at 400, so y becomes 0. If a cell is taller
    // than the view, the second test wins and its top is aligned.
    if (bottom + y < 0) y = -bottom;
    if (top + y > view) y = view - top;
    if (y == offset.y) return;
    table_->setContentOffset(vg::Vec2(offset.x, y), animated);
}

bool LevelLayer::isCurrentZoneInView() const {
    if (!table_ || !scene_ || scene_->currentZone < 1) return false;
    const auto idx = static_cast<std::size_t>(scene_->currentZone - 1);
    if (idx >= table_->getNumberOfCells()) return false;
    const float bottom = table_->offsetFromIndex(idx).y + table_->getContentOffset().y;
    // The half unit at each edge absorbs rounding left in the scroll offset.
    return bottom >= -0.5f && bottom + static_cast<float>(cellHeight_) <= table_->getViewSize().height + 0.5f;
}

std::size_t LevelLayer::numberOfCellsInTableView(vg::TableView*) {
    return scene_ ? static_cast<std::size_t>(std::max(0, scene_->unlockedZoneCount)) : 0;
}

vg::Size LevelLayer::cellSizeForTable(vg::TableView*) {
    return vg::Size(tableSize_.width, static_cast<float>(cellHeight_));
}

// The tag holds the zone number. Null means no picture was built for that zone since the list was
// last cleared, and callers must allow for it.
vg::Sprite* LevelLayer::cellOf(int zone) const {
    for (const auto& cell : zoneCells_) {
        if (cell->getTag() == zone) return cell.get();
    }
    return nullptr;
}

vg::TableViewCell* LevelLayer::tableCellAtIndex(vg::TableView* table, std::size_t idx) {
    vg::TableViewCell* cell = table->dequeueCell();
    if (!cell) cell = vg::TableViewCell::create();
    // A reused cell still carries the picture of its former zone.
    cell->removeAllChildren();
    const int zone = static_cast<int>(idx) + 1;
    const int current = scene_->currentZone;
    vg::Sprite* picture = gamestyle::sprite(zone == current ? kSelectedPicture : kCellPicture);
    const vg::Size size = picture->getContentSize();
    picture->setPosition(0.5f * tableSize_.width, 0.5f * size.height);
    picture->setTag(zone);
    cell->addChild(picture);

    vg::Dictionary* record = recordAccess::dictAt(scene_->engine->getZoneList(), zone - 1);
    vg::Sprite* mini = gamestyle::sprite(vg::formatText("mini_%s.png", recordAccess::textOf(record, "fileName")));
    mini->setPosition(0.5f * size.width, 0.5f * size.height);
    picture->addChild(mini, 1);
    vg::Label* number = gamestyle::label(vg::formatText("%d", zone), 22, vg::Color4B(255, 255, 255, 255));
    number->enableOutline(vg::Color4B(0, 0, 0, 255), 1);
    number->setPosition(0.5f * size.width, 0.25f * size.height);
    picture->addChild(number, 1);

    // Keeps at most one picture per zone, so cellOf can't return a stale one and the list's size
    // counts distinct zones.
    for (auto it = zoneCells_.begin(); it != zoneCells_.end(); ++it) {
        if ((*it)->getTag() == zone) {
            zoneCells_.erase(it);
            break;
        }
    }
    zoneCells_.emplace_back(picture);
    // The old arrow sat on the replaced picture, so a rebuilt current cell needs a new one.
    if (zone == current) placeArrow(picture);

    const int newest = scene_->unlockedZoneCount;
    if (zone == newest && zone != current) {
        if (newZonePending_) {
            // With automatic stepping the player is moved to the new zone; otherwise the mark
            // invites a tap.
            if (scene_->useAutoNext && current < zone) {
                // The table is building its cells: step once it is done.
                container_->scheduleOnce([this](float) { GoToNextLevel(); }, 0.0f, kDeferredKey);
            } else {
                if (newZoneMark_) newZoneMark_->removeFromParent();
                newZoneMark_ = gamestyle::sprite("interjection_mark.png");
                newZoneMark_->setPosition(0.5f * size.width, 0.5f * size.height);
                picture->addChild(newZoneMark_.get(), 2);
                newZoneMark_->runAction(makeMarkAction(newZoneMark_->getContentSize().height));
            }
        }
        // Used up by this build, so scrolling the newest cell out and back doesn't queue another
        // step.
        newZonePending_ = false;
    }
    return cell;
}

// Null just takes the arrow away. That happens when the chosen zone has no picture yet;
// tableCellAtIndex adds the arrow once it is built.
void LevelLayer::placeArrow(vg::Sprite* cell) {
    if (zoneArrow_) zoneArrow_->removeFromParent();
    zoneArrow_ = nullptr;
    if (!cell) return;
    zoneArrow_ = gamestyle::sprite("level_arrow.png");
    zoneArrow_->setPosition(0.1f * cell->getContentSize().width, 0.5f * cell->getContentSize().height);
    cell->addChild(zoneArrow_.get(), 2);
}

void LevelLayer::removeNewZoneMark() {
    if (newZoneMark_) newZoneMark_->removeFromParent();
    newZoneMark_ = nullptr;
}

void LevelLayer::tableCellTouched(vg::TableView*, vg::TableViewCell* cell) {
    // The strip obeys the scene's own touch lock: while that listener is off, taps here do
    // nothing.
    if (!scene_ || !cell || !scene_->touchListener || !scene_->touchListener->isEnabled()) return;
    const int target = static_cast<int>(cell->getIdx()) + 1;
    if (target == scene_->currentZone || target < 1 || target > scene_->unlockedZoneCount) return;
    selectZone(target);
    if (target == scene_->unlockedZoneCount) removeNewZoneMark();
}

// Callers check that the target is in range; nothing here does.
void LevelLayer::selectZone(int target) {
    scene_->playEffect(5);
    // Must come before currentZone changes, because the old cell is looked up through it.
    if (vg::Sprite* old = cellOf(scene_->currentZone)) gamestyle::setPicture(old, kCellPicture);
    scene_->currentZone = target;
    vg::Sprite* chosen = cellOf(target);
    if (chosen) gamestyle::setPicture(chosen, kSelectedPicture);
    placeArrow(chosen);
    scene_->UpdateLevelInfos();
    scrollToCurrent(true);
}

// Does nothing on the newest zone. From zone 4 of 5 it selects 5, and as that is the newest, the
// mark goes too.
void LevelLayer::GoToNextLevel() {
    if (!scene_ || scene_->currentZone >= scene_->unlockedZoneCount) return;
    selectZone(scene_->currentZone + 1);
    if (scene_->currentZone == scene_->unlockedZoneCount) removeNewZoneMark();
}

void LevelLayer::GoToPrevLevel() {
    if (!scene_ || scene_->currentZone <= 1) return;
    selectZone(scene_->currentZone - 1);
}

// Jumps in a single selection, so the sound plays once however many zones are skipped.
void LevelLayer::GoToLastLevel() {
    if (!scene_ || scene_->currentZone == scene_->unlockedZoneCount) return;
    selectZone(scene_->unlockedZoneCount);
    if (scene_->currentZone == scene_->unlockedZoneCount) removeNewZoneMark();
}

// Reloads only when fewer pictures are held than zoneCount; otherwise just the scene's level
// details are refreshed.
void LevelLayer::addNewLevel(int zoneCount) {
    scene_->UpdateLevelInfos();
    if (static_cast<int>(zoneCells_.size()) >= zoneCount) return;
    scene_->playEffect(8);
    // Set ahead of the reload, since tableCellAtIndex reads it while building the newest cell.
    newZonePending_ = true;
    zoneCells_.clear();
    zoneArrow_ = nullptr;
    newZoneMark_ = nullptr;
    table_->reloadData();
    // The newest zone at the bottom, then as little back up as shows the current one.
    table_->setContentOffset(table_->maxContainerOffset(), false);
    scrollToCurrent(false);
    // Still pending means that neither the reload nor the scrolling built the newest cell.
    if (newZonePending_ && scene_->useAutoNext && scene_->currentZone < scene_->unlockedZoneCount) {
        // The newest cell is out of view: the step goes by number all the same.
        newZonePending_ = false;
        container_->scheduleOnce([this](float) { GoToNextLevel(); }, 0.0f, kDeferredKey);
    }
}

void LevelLayer::moveUpEndCallBack() {
    background_->setVisible(false);
    table_->setVisible(false);
}

// Scrolls without animation, so the strip reappears with the current zone already in view.
void LevelLayer::moveDownEndCallBack() {
    background_->setVisible(true);
    table_->setVisible(true);
    scrollToCurrent(false);
}
