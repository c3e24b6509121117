/*
 * Builds the popup in one pass: create() opens the frame, takes the shared offers from taskLogic,
 * drawing new ones when there are none, and lays out a board and a button for each usable offer. A
 * button's tag is its task id, so a click comes back through onButton() to acceptCallback(). That
 * hands the id to the row, replaces the shared offers and closes the box.
 */
#include "panels/showTaskBox.h"

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "model/Engine.h"
#include "model/base/RecordAccess.h"
#include "model/base/SpecialCalc.h"
#include "model/taskLogic.h"
#include "panels/TaskPrefabUI.h"
#include "platform/base/Dictionary.h"
#include "platform/base/TextFormat.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"

using namespace recordAccess;

namespace {
constexpr float kBoardGap = 10;
}  // namespace

showTaskBox* showTaskBox::create(GamePlay* scene, TaskPrefabUI* row) {
    if (!scene || !row) return nullptr;
    vg::RefPtr<showTaskBox> box = vg::RefPtr<showTaskBox>::adopt(new showTaskBox());
    box->build(scene, row);
    // The scene holds it from here until it closes.
    return box.get();
}

void showTaskBox::build(GamePlay* scene, TaskPrefabUI* row) {
    Style style;
    style.variant = Variant::SelfAdding;
    style.kind = PopupKind::TaskOffer;
    style.closeTag = kCloseTag;
    style.clickAlways = true;
    // The frame comes before loadData(), because the boards are sized from its background and
    // added to it.
    openFrame(scene, style);
    row_ = row;
    loadData();
}

void showTaskBox::loadData() {
    taskLogic* tasks = taskLogic::getInstance();
    offers_ = tasks->getMsgData();
    if (!offers_ || offers_->count() == 0) {
        tasks->productTaskMsgData();
        // Read again after the draw, since the first answer may have been null.
        offers_ = tasks->getMsgData();
    }
    showViewUI();
}

std::string showTaskBox::offerText(const vg::Dictionary* offer, GamePlay* scene) {
    const int percent = TaskPrefabUI::oddsPercent(numberOf(offer, "odds"));
    const std::string format = textOf(offer, "effectDescription");
    if (textOf(offer, "effect") == "addCoin") {
        // The advertised gold uses the whole multiplier; the task pays its integer part.
        clickerNum gold;
        // Without a scene or an engine the gold keeps its default value and the text is still
        // built.
        if (scene && scene->engine)
            gold = SpecialCalc::multTwoNum(scene->engine->getInAppGold(TaskPrefabUI::kGoldSeconds), numberOf(offer, "multiplier"));
        return vg::formatText(format, percent, SpecialCalc::toAbbrevStdString(gold));
    }
    // The format gets the percent first, then the amount: text for addCoin, a whole number for
    // other effects. The cast drops the fraction, so a multiplier of 2.7 shows as 2.
    return vg::formatText(format, percent, static_cast<int>(numberOf(offer, "multiplier")));
}

void showTaskBox::showViewUI() {
    const vg::Size W = getBackgroundSize();
    std::size_t i = 0;
    for (const auto& item : offers_->items()) {
        auto* offer = dynamic_cast<vg::Dictionary*>(item.get());
        const int id = intOf(offer, "id");
        // Ids double as button tags and 0 is kCloseTag, so an id below 1 cannot be offered. A
        // skipped entry leaves i alone, and the boards below close up without a gap.
        if (!offer || id < 1) continue;
        vg::Sprite* board = gamestyle::sprite("hero_top_board.png");
        const vg::Size boardSize = board->getContentSize();
        // Boards run downwards from 85% of the height: with a background 600 high and boards of
        // 90, their centres are at 510, 410, 310.
        const float y = 0.85f * W.height - static_cast<float>(i) * (boardSize.height + kBoardGap);
        board->setPosition(0.5f * W.width, y);
        getBackground()->addChild(board, 1);
        // Two lines of the longest offer fit beside the button.
        vg::Label* shown = gamestyle::label(offerText(offer, scene_), 15, gamestyle::white());
        shown->setMaxLineWidth(0.66f * boardSize.width);
        shown->setAnchorPoint(vg::Vec2(0, 0.5f));
        shown->setPosition(0.04f * boardSize.width, 0.5f * boardSize.height);
        board->addChild(shown, 1);
        // The button's centre is at 85% of the board's width, right of the text, which ends by
        // 70%. It is worked out in background units and then divided by W, as addButton() is given
        // fractions of the background.
        const float buttonX = 0.5f * W.width + 0.35f * boardSize.width;
        vg::MenuItemImage* accept =
            addButton("gilded_button.png", "gilded_button_click.png", id, vg::Vec2(buttonX / W.width, y / W.height));
        vg::Label* caption = gamestyle::label(gamestyle::text("showTaskBox_cpp_1"), 18, gamestyle::white());
        const vg::Size size = accept->getContentSize();
        caption->setPosition(0.5f * size.width, 0.5f * size.height);
        gamestyle::fitLabel(caption, 0.9f * size.width);
        accept->addChild(caption, 1, "caption");
        ++i;
    }
}

void showTaskBox::onButton(int tag) {
    if (tag != kCloseTag) acceptCallback(tag);
}

void showTaskBox::acceptCallback(int taskId) {
    // Closing can drop the last other reference to this box, so it holds itself until the method
    // returns.
    vg::RefPtr<showTaskBox> keep(this);
    if (row_) row_->acceptTask(taskId);
    // The row gets the id while the old offers are still in place; drawing first would replace the
    // list the id came from.
    taskLogic::getInstance()->productTaskMsgData();
    close();
}
