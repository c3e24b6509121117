/*
 * Builds the ranking popup once from the lists the engine holds; after that a tab change only
 * swaps what is visible. open() makes the frame, and build() adds tabs, countdown, headers, the
 * pinned own row and the table, ending in updateRank(), which lays the table out for currentTab_
 * and reloads it. The table calls back for its count and cells, which come from shownList(), so
 * currentTab_ must be set before a reload. A tab press runs through onButton(), changeTab() and
 * updateRank(), while the scene's tick runs through takeValues() and updateSettlement().
 */
#include "popups/RankingLayer.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "model/Engine.h"
#include "model/base/RecordAccess.h"
#include "panels/kit/PlayerText.h"
#include "platform/base/Array.h"
#include "platform/base/TextFormat.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/system/WallClock.h"
#include "platform/text/Utf8.h"
#include "platform/widgets/TableViewCell.h"
#include "popups/RankingRow.h"

using gamestyle::text;

namespace {

const vg::Color4B kYellow(255, 255, 0, 255);
const vg::Color4B kBlack(0, 0, 0, 255);
const vg::Color4B kGrey(128, 128, 128, 255);
// The columns (rank, country, nickname, zone) as fractions of the panel width.
constexpr float kColumns[] = {0.2f, 0.4f, 0.6f, 0.8f};
// The table's left edge: rows place their texts under the headers.
constexpr float kListLeft = 0.05f;
// Share of the panel height where the list area starts. The pinned row and both tab layouts
// measure from it, so they move together.
constexpr float kListBottom = 0.15f;
constexpr float kFlagScale = 0.8f;
constexpr float kRowTextSize = 30;

// `at` is the text's centre in points of the parent, not a fraction of the panel; `room` is the
// width in points the label is fitted to.
vg::Label* rowText(vg::Node* on, const std::string& shown, const vg::Color4B& color, vg::Vec2 at, float room) {
    vg::Label* label = gamestyle::label(shown, kRowTextSize, color);
    // Yellow reads on the parchment only with an outline.
    if (color == kYellow) label->enableOutline(vg::Color4B(61, 26, 0, 255), 1);
    label->setPosition(at);
    gamestyle::fitLabel(label, room);
    on->addChild(label, 1);
    return label;
}

// The country's text with its flag standing at the text's left edge.
void countryCell(vg::Node* on, const RankingRow& row, const vg::Color4B& color, vg::Vec2 at, float room) {
    // An empty country keeps the body colour, even in a red or yellow row.
    vg::Label* code = rowText(on, row.country, row.countryEmpty ? gamestyle::bodyText() : color, at, room);
    vg::Sprite* flag = gamestyle::sprite(row.flag);
    flag->setScale(kFlagScale);
    flag->setAnchorPoint(vg::Vec2(1, 0.5f));
    // Fitting may have scaled the text, so its left edge comes from the scaled width. At x 240, a
    // text 60 wide at scale 0.5 puts the flag's right edge at 240 - 15 - 4 = 221.
    flag->setPosition(vg::Vec2(at.x - 0.5f * code->getContentSize().width * code->getScaleX() - 4, at.y));
    on->addChild(flag, 1);
}

// Stretches the line picture to `width` points lengthwise only, so its thickness stays. The
// colour's alpha is dropped.
vg::Sprite* line(float width, const vg::Color4B& color) {
    vg::Sprite* made = gamestyle::sprite("cell_1.png");
    made->setColor(vg::Color3B(color.r, color.g, color.b));
    const float own = made->getContentSize().width;
    // A picture without width would divide by zero, so it keeps its own scale.
    if (own > 0) made->setScaleX(width / own);
    return made;
}

}  // namespace

RankingLayer* RankingLayer::open(GamePlay* scene) {
    if (!scene || !scene->engine) return nullptr;
    // This reference ends with the call, so the frame must be open on the scene before the plain
    // pointer is returned. The caller does not own the result.
    vg::RefPtr<RankingLayer> popup = vg::RefPtr<RankingLayer>::adopt(new RankingLayer());
    Style style;
    style.kind = PopupKind::Ranking;
    style.background = "store_background.png";
    style.closeTag = kCloseTag;
    // A tab press plays no sound.
    style.silentTags = {kResultTab, kAroundTab};
    popup->openFrame(scene, style);
    popup->build();
    // The dimmer on the scene holds it from here until it closes.
    return popup.get();
}

// Measures to the real coming midnight instead of subtracting from 86400, so days of 23 or 25
// hours come out right. At 22:30:15 on an ordinary day it gives 5385; exactly at midnight it gives
// the whole day ahead, not 0.
int RankingLayer::secondsToMidnight(double now) {
    const std::time_t seconds = static_cast<std::time_t>(std::floor(now));
    std::tm local{};
    // A failed conversion gives 0, which updateSettlement() takes for an ended countdown, so its
    // next step measures again.
    if (!::localtime_r(&seconds, &local)) return 0;
    // Hour 24 of today is the coming midnight, under the local zone's rules.
    local.tm_hour = 24;
    local.tm_min = 0;
    local.tm_sec = 0;
    // Lets mktime decide whether summer time holds at that midnight. Keeping the flag of `now`
    // would put the result an hour off on a day the clocks change.
    local.tm_isdst = -1;
    const std::time_t midnight = std::mktime(&local);
    if (midnight == static_cast<std::time_t>(-1)) return 0;
    return static_cast<int>(std::difftime(midnight, seconds));
}

int RankingLayer::getSettlementTime() { return secondsToMidnight(vg::WallClock::nowSeconds()); }

// The order matters: the second tab is placed by the first one's width, the countdown label must
// exist before updateSettlement() writes to it, and both tabs must exist before initRankingList()
// reaches updateRank(), which repaints one of them.
void RankingLayer::build() {
    vg::Sprite* panel = getBackground();
    const float scale = host().uiScale();
    panel->setScaleX(scale);
    panel->setScaleY(0.94f * scale);
    panel->setPosition(0.5f * visibleSize_.width, 0.47f * visibleSize_.height);
    const vg::Size& size = getBackgroundSize();

    addTab(kResultTab, "tab_select.png", text("rankingLayer_cpp_7"), 0);
    const vg::MenuItem* first = button(kResultTab);
    addTab(kAroundTab, "tab_normal.png", text("rankingLayer_cpp_6"),
           first->getContentSize().width + 0.01f * size.width);
    // updateRank() repaints only the tab that is not current, so the first tab's selected look is
    // set here.
    static_cast<vg::Label*>(button(kResultTab)->getChildByTag(kCaptionTag))->setTextColor(kYellow);

    countdown_ = addLabel("", 24, gamestyle::bodyText(), vg::Vec2(0.5f, 0.07f));
    settlementSeconds_ = getSettlementTime();
    updateSettlement(false);
    initRankingList();
}

// `x` is the tab's left offset in points. Adding half the tab's size turns edges into a centre,
// which leaves the tab's bottom edge at 97% of the panel height.
void RankingLayer::addTab(int tag, const std::string& normal, const std::string& caption, float x) {
    vg::MenuItemImage* tab = addButton(normal, "tab_click.png", tag, vg::Vec2());
    const vg::Size tabSize = tab->getContentSize();
    const vg::Size& size = getBackgroundSize();
    tab->setPosition(
        vg::Vec2(x + 0.5f * tabSize.width + 0.03f * size.width, 0.97f * size.height + 0.5f * tabSize.height));
    vg::Label* label = gamestyle::label(caption, 24, gamestyle::white());
    label->enableOutline(kBlack, 1);
    label->setPosition(0.5f * tabSize.width, 0.5f * tabSize.height);
    gamestyle::fitLabel(label, 0.9f * tabSize.width);
    // changeTab() and updateRank() find the caption by this tag to recolour it, and use it without
    // a null check.
    tab->addChild(label, 1, kCaptionTag);
}

void RankingLayer::initRankingList() {
    vg::Sprite* panel = getBackground();
    const vg::Size& size = getBackgroundSize();
    const char* headers[] = {"rankingLayer_cpp_1", "rankingLayer_cpp_2", "rankingLayer_cpp_3", "rankingLayer_cpp_4"};
    for (int i = 0; i < 4; ++i) {
        vg::Label* header = addLabel(text(headers[i]), 30, gamestyle::bodyText(), vg::Vec2(kColumns[i], 0.9f));
        gamestyle::fitLabel(header, 0.19f * size.width);
    }
    vg::Sprite* divider = line(0.85f * size.width, gamestyle::bodyText());
    divider->setPosition(at(0.53f, 0.85f));
    panel->addChild(divider, 1);

    // A node of its own, so that the whole pinned row can be hidden with one call on the other
    // tab.
    ownRow_ = vg::Node::create();
    panel->addChild(ownRow_, 2);
    buildOwnRow();

    // Set before the table is made, because cellSizeForTable() hands this size out.
    rowSize_ = vg::Size(0.9f * size.width, kRowHeight);
    list_ = vg::TableView::create(this, vg::Size(rowSize_.width, 0.7f * size.height));
    list_->setDirection(vg::ScrollView::Direction::Vertical);
    list_->setVerticalFillOrder(vg::TableView::VerticalFillOrder::TopDown);
    list_->setDelegate(this);
    list_->setPosition(at(kListLeft, kListBottom));
    panel->addChild(list_, 1);

    if (!listed()) {
        locked_ = addLabel(text("rankingLayer_cpp_11"), 36, gamestyle::green(), vg::Vec2(0.5f, 0.5f));
        locked_->enableOutline(kBlack, 2);
        gamestyle::fitLabel(locked_, 0.85f * size.width);
    }
    // Replaces the size and position given above with those of the current tab, and fills the
    // table.
    updateRank();
}

// Works in points of the panel. With a panel 600 high the row's centre is at 90 + 25 = 115 and its
// edges are at 90 and 140; 140 is also where updateRank() starts the list on the result tab.
void RankingLayer::buildOwnRow() {
    Engine& engine = *scene_->engine;
    const vg::Size& size = getBackgroundSize();
    // The pinned row sits between the list and the countdown.
    const float y = kListBottom * size.height + 0.5f * kRowHeight;
    // Slightly less than the 0.2 between two columns, so fitted texts of neighbouring columns do
    // not touch.
    const float room = 0.19f * size.width;
    const auto x = [&](int column) { return kColumns[column] * size.width; };
    const vg::Dictionary* owner = RankingRow::ownerIn(engine.getRankingList());
    // Unranked, or the list lacks the player's own row: the red no-rank row.
    if (engine.isNoRank() || !owner) {
        // Without a server row the zone comes from the engine's own record. This branch draws no
        // yellow bands and makes no group label, so group_ stays null.
        const RankingRow own = RankingRow::player(engine.countryName, engine.nickName);
        rowText(ownRow_, RankingRow::kNoRank, gamestyle::red(), vg::Vec2(x(0), y), room);
        countryCell(ownRow_, own, gamestyle::red(), vg::Vec2(x(1), y), room);
        rowText(ownRow_, own.nickname, gamestyle::red(), vg::Vec2(x(2), y), room);
        rowText(ownRow_, vg::formatText("%d", engine.getHistoryHighestZone()), gamestyle::red(), vg::Vec2(x(3), y),
                room);
        return;
    }
    for (float edge : {y - 0.5f * kRowHeight, y + 0.5f * kRowHeight}) {
        vg::Sprite* band = line(0.85f * 0.9f * size.width, kYellow);
        band->setPosition(vg::Vec2(0.53f * size.width, edge));
        ownRow_->addChild(band, 0);
    }
    const RankingRow own = RankingRow::of(owner, engine.countryName, engine.nickName);
    updateRankGroup();
    rowText(ownRow_, own.pinnedRank(), gamestyle::red(), vg::Vec2(x(0), y), room);
    countryCell(ownRow_, own, kYellow, vg::Vec2(x(1), y), room);
    rowText(ownRow_, own.nickname, gamestyle::red(), vg::Vec2(x(2), y), room);
    rowText(ownRow_, own.zone, gamestyle::red(), vg::Vec2(x(3), y), room);
}

// Creates the group label on the first call and refills it on later ones, so a second label is
// never stacked on the first.
void RankingLayer::updateRankGroup() {
    const std::string shown = PlayerText::shown(scene_->engine->getRankingGroup(), 12);
    // One character a line: the group stands as a narrow column left of the list.
    std::string column;
    std::size_t characters = 0;
    for (std::size_t pos = 0; pos < shown.size();) {
        // Steps by whole UTF-8 characters; a line feed between the bytes of one character would
        // break it.
        const std::size_t length = vg::Utf8::charLength(shown, pos);
        if (!column.empty()) column += '\n';
        column.append(shown, pos, length);
        pos += length;
        ++characters;
    }
    const vg::Size& size = getBackgroundSize();
    const float box = 0.4f * size.height;
    // Shrinks the font until all lines fit the box at 1.2 times the font size each. A box of 240
    // gives 4 characters size 50 and 8 characters size 25. An empty group takes 50 and avoids a
    // division by zero.
    const float fontSize = characters == 0 ? 50 : std::min(50.0f, box / (1.2f * static_cast<float>(characters)));
    if (!group_) {
        group_ = addBoxedLabel(column, fontSize, vg::Size(52 / size.width, 0.4f), kYellow, vg::Vec2(0.09f, 0.55f));
        group_->enableOutline(kBlack, 1);
        return;
    }
    group_->setFontSize(fontSize);
    group_->setString(column);
}

bool RankingLayer::listed() const { return scene_->engine->getHistoryHighestZone() >= kListedFromZone; }

// May be null when the engine has no list; the count and the cells both allow for that.
vg::Array* RankingLayer::shownList() const {
    const Engine& engine = *scene_->engine;
    return currentTab_ == kResultTab ? engine.getRankingList() : engine.getRankingMe();
}

// Expects currentTab_ to be set and the pressed tab already painted as selected.
void RankingLayer::updateRank() {
    const vg::Size& size = getBackgroundSize();
    const bool result = currentTab_ == kResultTab;
    vg::MenuItemImage* other = static_cast<vg::MenuItemImage*>(button(result ? kAroundTab : kResultTab));
    other->setNormalImageName("tab_normal.png");
    static_cast<vg::Label*>(other->getChildByTag(kCaptionTag))->setTextColor(gamestyle::white());
    if (result) {
        // Gives one row's height to the pinned row: the view is shortened and raised by the same
        // 50, so its top edge stays at 0.85 of the panel height. With a height of 600 it spans 140
        // to 510.
        list_->setViewSize(vg::Size(rowSize_.width, 0.7f * size.height - kRowHeight));
        list_->setPosition(vg::Vec2(kListLeft * size.width, kListBottom * size.height + kRowHeight));
    } else {
        // With no pinned row the view takes that space too, plus a small margin: 80 to 512 for a
        // height of 600.
        list_->setViewSize(vg::Size(rowSize_.width, 0.7f * size.height + 12));
        list_->setPosition(vg::Vec2(kListLeft * size.width, kListBottom * size.height - 10));
    }
    ownRow_->setVisible(result);
    if (group_) group_->setVisible(result);
    // Comes last, so the cells are laid out for the new view size and read from the new tab's
    // list.
    list_->reloadData();
}

// A refused press changes nothing: the current tab, its pictures and the list stay. Pressing the
// current tab again is accepted and reloads the list.
bool RankingLayer::changeTab(int tag) {
    if (!isOpen() || (tag != kResultTab && tag != kAroundTab)) return false;
    if (!listed()) {
        scene_->ShowAlertMessage(text("rankingLayer_cpp_8"));
        return false;
    }
    currentTab_ = tag;
    auto* pressed = static_cast<vg::MenuItemImage*>(button(tag));
    pressed->setNormalImageName("tab_select.png");
    static_cast<vg::Label*>(pressed->getChildByTag(kCaptionTag))->setTextColor(kYellow);
    updateRank();
    return true;
}

void RankingLayer::onButton(int tag) { changeTab(tag); }

// From 3661 a tick leaves 3660, shown as 1, 1 and 0. The tick that reaches 0 still shows zeros;
// the one after it only measures the new day, and counting goes on from the next.
void RankingLayer::updateSettlement(bool tick) {
    if (settlementSeconds_ < 1) {
        settlementSeconds_ = getSettlementTime();
        return;
    }
    if (tick) --settlementSeconds_;
    const int s = settlementSeconds_;
    countdown_->setString(vg::formatText(text("rankingLayer_cpp_10"), s / 3600, (s % 3600) / 60, s % 60));
}

// The request's contents are not read: each accepted one takes a single second off, however much
// time has passed.
bool RankingLayer::takeValues(const PopupRequest& values) {
    if (values.kind != PopupKind::Ranking) return false;
    updateSettlement(true);
    return true;
}

std::size_t RankingLayer::numberOfCellsInTableView(vg::TableView*) {
    return RankingRow::listedCount(shownList(), currentTab_ == kResultTab);
}

vg::Size RankingLayer::cellSizeForTable(vg::TableView*) { return rowSize_; }

// Returns a blank cell instead of null when the player is below the listed zone, the index is past
// the end or the entry is no dictionary.
vg::TableViewCell* RankingLayer::tableCellAtIndex(vg::TableView* table, std::size_t idx) {
    vg::TableViewCell* cell = table ? table->dequeueCell() : nullptr;
    if (cell) {
        // A reused cell still carries the texts of the row it showed before.
        cell->removeAllChildren();
    } else {
        cell = vg::TableViewCell::create();
    }
    cell->setContentSize(rowSize_);
    if (!listed()) return cell;
    const vg::Array* list = shownList();
    const vg::Dictionary* row =
        list && idx < list->count() ? recordAccess::dictAt(list, static_cast<long>(idx)) : nullptr;
    if (row) buildRow(cell, RankingRow::of(row, scene_->engine->countryName, scene_->engine->nickName));
    return cell;
}

void RankingLayer::buildRow(vg::Node* cell, const RankingRow& row) {
    const float w = getBackgroundSize().width;
    vg::Sprite* divider = line(0.765f * w, gamestyle::bodyText());
    divider->setAnchorPoint(vg::Vec2(0, 0));
    divider->setPosition(vg::Vec2(0.1f * w, 0));
    cell->addChild(divider);
    const vg::Color4B color = row.owner ? kYellow : gamestyle::bodyText();
    const float y = 0.5f * kRowHeight;
    const float room = 0.19f * w;
    // Cells start at the table's left edge, so that offset is taken off again: with a panel 1000
    // wide the rank sits at 150 in the cell, which is 200 on the panel, under its header.
    const auto x = [&](int column) { return (kColumns[column] - kListLeft) * w; };
    rowText(cell, row.rank, color, vg::Vec2(x(0), y), room);
    countryCell(cell, row, color, vg::Vec2(x(1), y), room);
    // The placeholders for a missing nickname or zone keep their own colours, even in the player's
    // yellow row.
    if (row.nickname.empty()) {
        rowText(cell, text("rankingLayer_cpp_5"), kGrey, vg::Vec2(x(2), y), room);
    } else {
        rowText(cell, row.nickname, color, vg::Vec2(x(2), y), room);
    }
    if (row.zone.empty()) {
        rowText(cell, text("rankingLayer_cpp_12"), gamestyle::white(), vg::Vec2(x(3), y), room);
    } else {
        rowText(cell, row.zone, color, vg::Vec2(x(3), y), room);
    }
}
