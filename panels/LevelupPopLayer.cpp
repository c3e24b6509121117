/*
 * Shows one hero's values in a popup and sells levels in bulk. open fixes the hero id and lets
 * build lay out the board, which ends in updateAllStatus to set the buttons from the scene's gold.
 * A press goes through onButton to menuButtonsCallback, which has the engine make the purchase,
 * refreshes the scene and then runs updateAllStatus again with new texts. Values are read afresh
 * from the hero's dictionary each time, so the popup keeps only the id, its labels and its
 * buttons.
 */
#include "panels/LevelupPopLayer.h"

#include "battle/GameStyle.h"
#include "battle/GamePlay.h"
#include "model/base/BigNumbers.h"
#include "model/base/RecordAccess.h"
#include "platform/base/TextFormat.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"

using namespace recordAccess;
using gamestyle::label;
using gamestyle::text;

namespace {

// This id has its own lookup in the scene and is not a position in heroInfos.
constexpr int kBoxHero = 999;
constexpr int kAtlasHero = 28;
constexpr int kTitleTag = 1001;
constexpr int kCostTag = 1002;
const vg::Color4B kBrown(61, 26, 0, 255);
const vg::Color4B kWhite(255, 255, 255, 255);
const vg::Color4B kYellow(255, 255, 0, 255);
// Indexed by button tag, as are the titles below: tag 0 is 10 levels, 1 is 25 and 2 is 100.
const char* const kCostKeys[3] = {"10levelCost", "25levelCost", "100levelCost"};
const char* const kTitleKeys[3] = {"LevelupPopLayer_cpp_3", "LevelupPopLayer_cpp_4", "LevelupPopLayer_cpp_5"};

// Finds a button's two texts by tag; a child that is missing or not a label is skipped.
void colour(vg::Node* button, const vg::Color4B& c) {
    for (int tag : {kTitleTag, kCostTag}) {
        if (auto* shown = dynamic_cast<vg::Label*>(button->getChildByTag(tag))) shown->setTextColor(c);
    }
}

}  // namespace

LevelupPopLayer* LevelupPopLayer::open(GamePlay* scene, std::function<void()> closed) {
    vg::RefPtr<LevelupPopLayer> popup = vg::RefPtr<LevelupPopLayer>::adopt(new LevelupPopLayer());
    popup->closed_ = std::move(closed);
    // The id is taken once here and must be set before build, which looks the hero up by it. Later
    // changes to infoPopupIndex do not affect an open popup.
    popup->heroId_ = scene->infoPopupIndex;
    scene->levelupPopOpen = true;
    Style style;
    style.variant = Variant::OwnFlag;
    style.kind = PopupKind::LevelUp;
    style.closeTag = kCloseTag;
    popup->openFrame(scene, style);
    popup->build();
    return popup.get();
}

vg::Dictionary* LevelupPopLayer::hero() const {
    if (heroId_ == kBoxHero) return scene_->getCurBoxHeroData(kBoxHero);
    // Ids count from 1 and the array from 0, so hero 1 is entry 0.
    return dictAt(scene_->heroInfos.get(), heroId_ - 1);
}

// Hero 1 is shown by click damage and the others by DPS. Click damage gets 1 added for display, so
// a stored 0 reads as 1.
std::string LevelupPopLayer::valueText(bool next) const {
    vg::Dictionary* entry = hero();
    const bool clicker = heroId_ == 1;
    clickerNum value = bigOf(entry, clicker ? (next ? "nextClickDamage" : "currentClickDamage")
                                            : (next ? "nextDPS" : "currentDPS"));
    if (clicker) value = bigNumbers::add(value, bigNumbers::big(1));
    return scene_->bigText(value);
}

// Lays the board out from the bottom up, so the order of the code is the reverse of the reading
// order: the notice and gilded line are lowest, the name and picture highest.
void LevelupPopLayer::build() {
    vg::Dictionary* entry = hero();
    Engine& engine = *scene_->engine;
    const vg::Size size = getBackgroundSize();
    const float w = size.width;
    const float h = size.height;
    // Just these two heroes can be uncalled; any other id counts as called. An uncalled hero gets
    // a notice and no buy buttons.
    called_ = !((heroId_ == kBoxHero && !engine.boxHeroOwned) || (heroId_ == kAtlasHero && !engine.atlasHeroOwned));
    float y = 0.05f * h;
    vg::Sprite* back = getBackground();
    // Puts an item's bottom edge at y, then raises y past it. With y at 50, a label 30 high and a
    // gap of 15 put the next item at 95.
    auto stack = [&](vg::Label* item, float x, float gap) {
        item->setAnchorPoint(vg::Vec2(0, 0));
        item->setPosition(x * w, y);
        back->addChild(item, 1);
        y += item->getContentSize().height + gap;
    };
    // Texts wrap inside the board.
    auto wrapped = [&](vg::Label* item, float width) {
        item->setMaxLineWidth(width * w);
        return item;
    };
    if (!called_) stack(wrapped(label(text("LevelupPopLayer_cpp_6"), 28, vg::Color4B(236, 57, 55, 255)), 0.6f), 0.32f, 30);
    const int gilded = intOf(entry, "gilded");
    if (gilded > 0) {
        // The second number is the total bonus: 2 gildings with an engine bonus of 10 give 2 * (10
        // + 50) = 120.
        stack(wrapped(label(vg::formatText(text("LevelupPopLayer_cpp_1"), gilded, gilded * (engine.getGildedBonus() + 50)),
                            24, vg::Color4B(236, 57, 55, 255)),
                      0.75f),
              0.15f, 15);
    }
    multiplierLabel_ = label(textOf(entry, "multipleText"), 26, vg::Color4B(0, 147, 7, 255));
    stack(multiplierLabel_, 0.15f, 0);
    stack(wrapped(label(textOf(entry, "description"), 26, kBrown), 0.75f), 0.15f, 15);
    if (called_) {
        const float xs[3] = {0.25f, 0.5f, 0.75f};
        float buttonHeight = 0;
        for (int tag = 0; tag < 3; ++tag) {
            auto* button = static_cast<vg::MenuItemImage*>(
                addButton("levelup_disable_button.png", "levelup_disable_button.png", tag, vg::Vec2(xs[tag], 0)));
            button->setAnchorPoint(vg::Vec2(0.5f, 0));
            button->setPosition(xs[tag] * w, y);
            // Stays disabled until updateAllStatus, at the end of build, compares the gold with
            // the price.
            button->setEnabled(false);
            const vg::Size bs = button->getContentSize();
            vg::Label* title = label(text(kTitleKeys[tag]), 22, kWhite);
            title->setTag(kTitleTag);
            title->setPosition(0.5f * bs.width, 0.65f * bs.height);
            button->addChild(title);
            vg::Label* cost = label("1000000", 22, kWhite);
            cost->setTag(kCostTag);
            cost->setPosition(0.5f * bs.width, 0.3f * bs.height);
            button->addChild(cost);
            buttons_[tag] = button;
            buttonHeight = bs.height;
        }
        y += buttonHeight + 15;
    }
    const bool clicker = heroId_ == 1;
    const bool hasNext = holds(entry, clicker ? "nextClickDamage" : "nextDPS");
    // A hero not yet bought, or one without a next value, gets a single line: the next value if
    // there is one, else the current one. The current label is still created, hidden, because a
    // refresh after a purchase writes to it without a null check.
    if (intOf(entry, "level") < 1 || !hasNext) {
        nextLabel_ = label(vg::formatText(text("LevelupPopLayer_cpp_2"), valueText(hasNext)), 28, vg::Color4B(0, 147, 7, 255));
        stack(nextLabel_, 0.32f, 15);
        currentLabel_ = label("0", 28, kWhite);
        currentLabel_->setVisible(false);
        back->addChild(currentLabel_);
    } else {
        nextLabel_ = label(vg::formatText(text("LevelupPopLayer_cpp_2"), valueText(true)), 28, vg::Color4B(0, 147, 7, 255));
        stack(nextLabel_, 0.32f, 30);
        currentLabel_ = label(vg::formatText(text("LevelupPopLayer_cpp_7"), valueText(false)), 28, kBrown);
        stack(currentLabel_, 0.32f, 15);
    }
    stack(label(textOf(entry, "name"), 34, kBrown), 0.32f, 30);
    vg::Sprite* picture =
        gamestyle::sprite(vg::formatText(gilded > 0 ? "%s_u.png" : "%s.png", textOf(entry, "fileName")));
    picture->setAnchorPoint(vg::Vec2(0.5f, 1));
    // Taking 30 off y undoes the gap added after the name, so the picture's top edge lines up with
    // the name's.
    picture->setPosition(0.23f * w, y - 30);
    back->addChild(picture, 1);
    updateAllStatus(false);
}

// Gives null for a tag outside 0-2 and for a hero whose buttons were not built.
vg::MenuItemImage* LevelupPopLayer::getBuyButton(int tag) const {
    return tag >= 0 && tag < 3 ? buttons_[tag] : nullptr;
}

// The price of one level decides whether the buttons work, and each bulk price decides just the
// colour. With a next cost of 100 and a 10-level cost of 1500, 99 gold disables all three in
// brown, 500 enables them with the first in yellow, and 2000 turns that one white.
void LevelupPopLayer::updateAllStatus(bool refreshTexts) {
    if (!isOpen()) return;
    Engine& engine = *scene_->engine;
    engine.setHeroMaxLevel(heroId_);
    vg::Dictionary* entry = hero();
    const clickerNum gold = scene_->currentGold;
    const bool none = bigNumbers::less(gold, bigOf(entry, "nextCost"));
    for (int tag = 0; tag < 3; ++tag) {
        vg::MenuItemImage* button = buttons_[tag];
        if (!button) continue;
        const clickerNum cost = bigOf(entry, kCostKeys[tag]);
        if (none) {
            button->setNormalImageName("levelup_disable_button.png");
            button->setSelectedImageName("levelup_disable_button.png");
            button->setEnabled(false);
            colour(button, kBrown);
            continue;
        }
        button->setNormalImageName("levelup_enable_button.png");
        button->setSelectedImageName("levelup_enable_click_button.png");
        button->setEnabled(true);
        if (auto* shown = dynamic_cast<vg::Label*>(button->getChildByTag(kCostTag))) shown->setString(scene_->bigText(cost));
        colour(button, bigNumbers::atLeast(gold, cost) ? kWhite : kYellow);
    }
    if (refreshTexts) {
        currentLabel_->setString(vg::formatText(text("LevelupPopLayer_cpp_7"), valueText(false)));
        currentLabel_->setVisible(true);
        const std::string multiple = textOf(entry, "multipleText");
        // An empty text leaves the old multiplier line standing.
        if (!multiple.empty()) multiplierLabel_->setString(multiple);
        nextLabel_->setString(vg::formatText(text("LevelupPopLayer_cpp_2"), valueText(true)));
    }
}

void LevelupPopLayer::onButton(int tag) { menuButtonsCallback(tag); }

void LevelupPopLayer::menuButtonsCallback(int tag) {
    if (tag == kCloseTag) {
        close();
        return;
    }
    // Buttons are null for an uncalled hero, so that test must come before isEnabled.
    if (tag < 0 || tag > 2 || !buttons_[tag] || !buttons_[tag]->isEnabled()) return;
    vg::Dictionary* entry = hero();
    if (heroId_ == kBoxHero) {
        scene_->changedHeroIndex = scene_->heroCellIndex;
    } else {
        // Read before the purchase, while a first buy still shows level 0. Hero 5 gives -1 at
        // level 0 and index 4 at level 3.
        scene_->changedHeroIndex = intOf(entry, "level") == 0 ? -1 : heroId_ - 1;
    }
    // The engine takes the choice as 1, 2 or 3, not as a number of levels.
    scene_->engine->setHeroLevelUp(heroId_, tag + 1);
    scene_->playEffect(7);
    scene_->RefreshAfterModelChange();
    // Comes after the scene's refresh, because it reads the scene's currentGold.
    updateAllStatus(true);
}

void LevelupPopLayer::onClose() {
    scene_->levelupPopOpen = false;
    if (closed_) {
        // Moved to a local so the function stays alive while it runs, even if it lets go of this
        // popup.
        std::function<void()> closed = std::move(closed_);
        closed();
    }
}
