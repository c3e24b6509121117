/*
 * Builds and runs the popup that lists the heroes with their gilds. initWithSuperScene lays out
 * the frame, the bonus board, the random-gild button and a scroll list, which addGildedButtons
 * fills with cells; UpdateGildedStatus later rewrites those cells in place from the engine's
 * table. Taps on cells bypass the menus: touchBegan notes the cell, touchMoved drops it once the
 * list has scrolled, and touchEnded hands it to openMove. The flag disabled_ gates both these taps
 * and the random gild.
 */
#include "panels/GildedLayer.h"

#include <algorithm>
#include <cmath>

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "model/base/RecordAccess.h"
#include "panels/ChangeGildedLayer.h"
#include "panels/HeroHelpLayer.h"
#include "platform/base/Array.h"
#include "platform/base/Dictionary.h"
#include "platform/base/TextFormat.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/widgets/ScrollView.h"

using namespace recordAccess;
using gamestyle::text;

namespace {
constexpr const char* kGildedCell = "gilded_cell_container.png";
constexpr const char* kPlainCell = "non_gilded_cell_container.png";
const vg::Color3B kGrey(90, 90, 90);
const vg::Color3B kWhite(255, 255, 255);

struct HeroLook {
    int gilds = 0;
    bool unlocked = false;
    int level = 0;
    std::string name, fileName;
};

HeroLook lookOf(const vg::Dictionary* hero) {
    HeroLook look;
    look.gilds = intOf(hero, "gilded");
    look.unlocked = flagOf(hero, "unlockState");
    look.level = intOf(hero, "level");
    look.name = textOf(hero, "name");
    look.fileName = textOf(hero, "fileName");
    return look;
}

vg::Label* childLabel(vg::Node* node, int tag) {
    return node ? dynamic_cast<vg::Label*>(node->getChildByTag(tag)) : nullptr;
}
}  // namespace

vg::RefPtr<GildedLayer> GildedLayer::create() { return vg::RefPtr<GildedLayer>::adopt(new GildedLayer()); }

GildedLayer* GildedLayer::open(GamePlay* scene) {
    vg::RefPtr<GildedLayer> popup = create();
    popup->initWithSuperScene(scene);
    // The dimmer holds it from here until it closes.
    return popup.get();
}

// lround takes halves upwards here, so 4 heroes give 2 rows and 5 give 3. Index 0 has no cell but
// is part of the count: the 3 cells of 4 heroes fill one row and half of the next.
int GildedLayer::rowCount(int heroes) {
    return heroes <= 0 ? 0 : static_cast<int>(std::lround(static_cast<double>(heroes) * 0.5));
}

bool GildedLayer::initWithSuperScene(GamePlay* scene) {
    Style style;
    style.variant = Variant::OwnFlag;
    style.kind = PopupKind::Gilded;
    style.background = "gilded_background.png";
    style.closeAt = vg::Vec2(0.98f, 0.95f);
    style.closeTag = kCloseTag;
    openFrame(scene, style);
    // openFrame has run by now, so without an engine the popup stays open as a bare frame. list_,
    // heroMenu_ and spend_ are then still null, which is why the touch handlers, the enable and
    // disable methods and onButton test them.
    if (!scene_ || !scene_->engine) return true;
    Engine& engine = *scene_->engine;
    spend_ = std::make_unique<DiamondSpend>(DiamondSpend::purchase(*scene_, kGildItem));
    const vg::Size& size = getBackgroundSize();

    vg::Sprite* board = gamestyle::sprite("gilded_top_board.png");
    // Left of the random-gild button, so that the two never overlap.
    board->setPosition(at(0.36f, 0.82f));
    getBackground()->addChild(board, 1);
    const vg::Size boardSize = board->getContentSize();
    // Worked out once per opening and kept: the cells multiply it by their gilds, both when built
    // and when refreshed. An engine bonus of 10 gives 60, so an unlocked hero with 3 gilds shows
    // 180.
    bonus_ = engine.getGildedBonus() + kBaseBonus;
    vg::Label* bonus =
        gamestyle::boxedLabel(vg::formatText(text("GildedLayer_cpp_1"), bonus_), 24,
                              vg::Size(0.9f * boardSize.width, 0.9f * boardSize.height), gamestyle::bodyText(), true);
    bonus->setAnchorPoint(vg::Vec2(0, 0.5f));
    bonus->setPosition(vg::Vec2(0.05f * boardSize.width, 0.5f * boardSize.height));
    board->addChild(bonus);

    randomGild_ = addCaptionButton(text("GildedLayer_cpp_3"), kRandomGildTag, vg::Vec2(0.8f, 0.82f), 24);
    DiamondPriceTag::Look look;
    look.colour = gamestyle::red();
    look.outlined = true;
    look.iconScale = 0.5f;
    // The list price is shown; the press checks the current one.
    priceTag_ = DiamondPriceTag::attach(randomGild_, DiamondPriceTag::listPrices(kGildItem), look);

    // The help opens silently and at any time: it stays out of the frame's menu.
    vg::MenuItemImage* help =
        vg::MenuItemImage::create("explainBtn.png", "explainBtn.png", [this](vg::Ref*) { openHelp(); });
    help->setPosition(at(0.9f, 0.95f));
    vg::Menu* helpMenu = vg::Menu::create();
    helpMenu->setPosition(vg::Vec2(0, 0));
    helpMenu->addItem(help);
    getBackground()->addChild(helpMenu, 3);

    vg::Sprite* more = gamestyle::sprite("hero_tbl_more.png");
    more->setPosition(at(0.5f, 0.07f));
    getBackground()->addChild(more, 1);

    vg::Array* heroes = engine.getGildedInfos();
    const int count = heroes ? static_cast<int>(heroes->count()) : 0;
    if (count == 0) disableButton(randomGild_);
    list_ = vg::ScrollView::create(vg::Size(size.width, 0.62f * size.height));
    list_->setDirection(vg::ScrollView::Direction::Vertical);
    list_->setBounceable(false);
    list_->setPosition(at(0, 0.1f));
    getBackground()->addChild(list_, 2);
    addGildedButtons(count);

    // The heroes' help shows over them the first time they open.
    HeroHelpLayer::openFirstTime(scene_);
    return true;
}

// Fills the list's container once, at opening. Each hero from index 1 on adds exactly one cell in
// table order, so heroButtons_[k] belongs to hero k + 1. UpdateGildedStatus and heroButton count
// on that, so no hero may be skipped here.
void GildedLayer::addGildedButtons(int heroCount) {
    vg::Array* heroes = scene_->engine->getGildedInfos();
    const vg::Size& size = getBackgroundSize();
    heroMenu_ = vg::Menu::create();
    heroMenu_->setAnchorPoint(vg::Vec2(0, 0));
    heroMenu_->setPosition(vg::Vec2(0, 0));
    // Hero taps go through the popup's own touch handlers only.
    heroMenu_->setEnabled(false);
    list_->getContainer()->addChild(heroMenu_);
    const int rows = rowCount(heroCount);
    for (int i = 1; i < heroCount; ++i) {
        const HeroLook hero = lookOf(dictAt(heroes, i));
        const bool gilded = hero.gilds >= 1;
        vg::MenuItemImage* button =
            vg::MenuItemImage::create(gilded ? kGildedCell : kPlainCell, gilded ? kGildedCell : kPlainCell);
        // The tag is the hero-table index, which touchEnded passes to openMove. The enabled state
        // marks a gilded cell: heroAt looks only at enabled buttons, so a plain cell can't be
        // tapped.
        button->setTag(i);
        button->setEnabled(gilded);
        const vg::Size cell = button->getContentSize();
        cellHeight_ = cell.height * 1.01f;
        // Odd indexes go left and even ones right: index 3 is in row 1 on the left. Heights count
        // up from the bottom, so with 3 rows row 0 sits at 2.48 cell heights and row 2 at 0.48.
        const int row = (i - 1) / 2;
        const float x = (i % 2 == 1 ? 0.274f : 0.726f) * size.width;
        button->setPosition(vg::Vec2(x, cellHeight_ * (static_cast<float>(rows - row) - 0.52f)));

        vg::Sprite* portrait = gamestyle::sprite(vg::formatText(gilded ? "%s_u.png" : "%s.png", hero.fileName));
        const vg::Size face = portrait->getContentSize();
        // The portrait keeps to the cell's left part whatever the art's size.
        float scale = 0.71f;
        // The smallest limit wins. For a 300 by 100 cell and a 200 by 200 picture, the width
        // allows 0.2 * 300 / 200 = 0.3 and the height 0.9 * 100 / 200 = 0.45, so the scale is 0.3.
        // A picture without size skips the division and keeps 0.71.
        if (face.width > 0) scale = std::min(scale, 0.2f * cell.width / face.width);
        if (face.height > 0) scale = std::min(scale, 0.9f * cell.height / face.height);
        portrait->setScale(scale);
        portrait->setPosition(vg::Vec2(0.11f * cell.width, 0.5f * cell.height));
        portrait->setColor(gilded ? kWhite : kGrey);
        button->addChild(portrait, 1, kPortraitTag);
        if (hero.unlocked) {
            vg::Label* level = gamestyle::label(vg::formatText("Lv%d", hero.level), 20, vg::Color4B(255, 233, 7, 255));
            level->setScale(1.4f);
            level->enableOutline(vg::Color4B(62, 27, 1, 255), 2);
            level->setPosition(vg::Vec2(0.5f * face.width, 0));
            portrait->addChild(level, 1, kNameTag);
        }
        // A gilded cell has two more lines under the name, so a known name moves up from 0.64 to
        // 0.74 of the cell's height. A hero neither unlocked nor gilded shows a stock text instead
        // of the name, further right and without the lift.
        const float lift = gilded ? 0.1f * cell.height : 0.0f;
        const bool known = hero.unlocked || gilded;
        vg::Label* name = gamestyle::label(known ? hero.name : text("GildedLayer_cpp_4"), 22, gamestyle::bodyText());
        name->setAnchorPoint(vg::Vec2(0, 0.5f));
        name->setPosition(known ? vg::Vec2(0.25f * cell.width, 0.64f * cell.height + lift)
                                : vg::Vec2(0.35f * cell.width, 0.53f * cell.height + lift));
        gamestyle::fitLabel(name, 0.72f * cell.width);
        button->addChild(name, 1, kNameTag);
        button->setOpacity(hero.unlocked ? 255 : 250);
        // The label is made even for a hero without gilds, since UpdateGildedStatus finds it by
        // tag and only rewrites what is there. The bonus total shows only for an unlocked hero; a
        // locked one shows just the number of gilds.
        std::string gildsText = " ";
        if (gilded)
            gildsText = hero.unlocked ? vg::formatText(text("GildedLayer_cpp_5"), hero.gilds, bonus_ * hero.gilds)
                                      : vg::formatText(text("GildedLayer_cpp_9"), hero.gilds);
        vg::Label* gilds = gamestyle::label(gildsText, 22, gamestyle::bodyText());
        gilds->setAnchorPoint(vg::Vec2(0, 0.5f));
        gilds->setPosition(vg::Vec2(0.25f * cell.width, 0.48f * cell.height));
        gamestyle::fitLabel(gilds, 0.72f * cell.width);
        button->addChild(gilds, 1, kGildsTag);
        vg::Label* caption = gamestyle::label(text("GildedLayer_cpp_8"), 20, gamestyle::bodyText());
        caption->setAnchorPoint(vg::Vec2(0, 0.5f));
        caption->setPosition(vg::Vec2(0.25f * cell.width, 0.25f * cell.height));
        // Made for each cell and hidden on plain ones, so a later gild only has to switch it on.
        caption->setVisible(gilded);
        gamestyle::fitLabel(caption, 0.72f * cell.width);
        button->addChild(caption, 1, kCaptionTag);

        heroMenu_->addItem(button);
        heroButtons_.emplace_back(button);
    }
    // With a view of 300 and rows adding up to 500, the offset below is 300 - 500 = -200, which
    // pulls the content down until its top meets the view's top.
    const float height = static_cast<float>(rows) * cellHeight_;
    list_->setContentSize(vg::Size(size.width, height));
    // The top row at the top of the view.
    list_->setContentOffset(vg::Vec2(0, list_->getViewSize().height - height));
}

// Rewrites the cells that exist and makes none, so the scroll position and the buttons handed out
// by heroButton stay as they are. A hero missing from the table leaves his cell unchanged.
void GildedLayer::UpdateGildedStatus() {
    if (!scene_ || !scene_->engine) return;
    vg::Array* heroes = scene_->engine->getGildedInfos();
    for (std::size_t k = 0; k < heroButtons_.size(); ++k) {
        vg::MenuItemImage* button = heroButtons_[k].get();
        const vg::Dictionary* hero = dictAt(heroes, static_cast<long>(k + 1));
        if (!hero) continue;
        const HeroLook look = lookOf(hero);
        const bool gilded = look.gilds >= 1;
        const vg::Size cell = button->getContentSize();
        button->setEnabled(gilded);
        button->setNormalImageName(gilded ? kGildedCell : kPlainCell);
        button->setSelectedImageName(gilded ? kGildedCell : kPlainCell);
        if (auto* portrait = dynamic_cast<vg::Sprite*>(button->getChildByTag(kPortraitTag))) {
            gamestyle::setPicture(portrait, vg::formatText(gilded ? "%s_u.png" : "%s.png", look.fileName));
            portrait->setColor(gilded ? kWhite : kGrey);
        }
        if (vg::Node* caption = button->getChildByTag(kCaptionTag)) caption->setVisible(gilded);
        const float lift = gilded ? 0.1f * cell.height : 0.0f;
        if (vg::Label* name = childLabel(button, kNameTag)) {
            if (look.unlocked)
                name->setString(vg::formatText("%sLv%d", look.name, look.level));
            else
                name->setString(look.gilds > 0 ? look.name : text("GildedLayer_cpp_6"));
            const bool known = look.unlocked || look.gilds > 0;
            name->setPosition(known ? vg::Vec2(0.25f * cell.width, 0.62f * cell.height + lift)
                                    : vg::Vec2(0.35f * cell.width, 0.51f * cell.height + lift));
            // Back to full size before the fit, so that a shrink made for the earlier text doesn't
            // stay on a shorter one.
            name->setScale(1.0f);
            gamestyle::fitLabel(name, 0.72f * cell.width);
        }
        button->setOpacity(look.unlocked ? 255 : 250);
        if (vg::Label* gilds = childLabel(button, kGildsTag)) {
            gilds->setVisible(gilded);
            if (gilded)
                gilds->setString(look.unlocked
                                     ? vg::formatText(text("GildedLayer_cpp_7"), look.gilds, bonus_ * look.gilds)
                                     : vg::formatText(text("GildedLayer_cpp_9"), look.gilds));
            gilds->setScale(1.0f);
            gamestyle::fitLabel(gilds, 0.72f * cell.width);
        }
    }
}

bool GildedLayer::takeValues(const PopupRequest& values) {
    if (values.kind != PopupKind::Gilded) return false;
    UpdateGildedStatus();
    return true;
}

void GildedLayer::enableAllButtons() {
    disabled_ = false;
    if (list_) list_->setTouchEnabled(true);
    if (getMenu()) getMenu()->setEnabled(true);
}

// The menu switch covers the frame's own buttons. Hero cells aren't governed by it: they rest
// because touchBegan, touchEnded and openMove test disabled_. The help button sits in a menu of
// its own and still works.
void GildedLayer::disableAllButtons() {
    disabled_ = true;
    if (list_) list_->setTouchEnabled(false);
    if (getMenu()) getMenu()->setEnabled(false);
}

vg::MenuItemImage* GildedLayer::heroButton(int index) const {
    if (index < 1 || static_cast<std::size_t>(index) > heroButtons_.size()) return nullptr;
    return heroButtons_[static_cast<std::size_t>(index - 1)].get();
}

void GildedLayer::onButton(int tag) {
    if (tag != kRandomGildTag || disabled_ || !spend_) return;
    // Short of diamonds the shop opens; the grant opens when the server confirms.
    spend_->press();
}

void GildedLayer::onClose() {
    if (scene_) {
        scene_->gildedOpen = false;
        // The move popup was given a pointer to this layer in openMove, so it is closed along with
        // it.
        scene_->popups().close(PopupKind::GildMove);
    }
}

void GildedLayer::openHelp() {
    if (scene_) HeroHelpLayer::open(scene_);
}

// The hero menu lies inside the list's container, so converting the point to its space takes the
// scrolling into account. Cells scrolled out of the window match too, which is what beganOutside_
// is for.
vg::MenuItemImage* GildedLayer::heroAt(vg::Vec2 world) const {
    if (!heroMenu_) return nullptr;
    const vg::Vec2 local = heroMenu_->convertToNodeSpace(world);
    for (const auto& button : heroButtons_) {
        if (button->isEnabled() && button->getBoundingBox().containsPoint(local)) return button.get();
    }
    return nullptr;
}

void GildedLayer::touchBegan(vg::Vec2 point) {
    if (!list_) return;
    beganOutside_ = true;
    beginOffsetY_ = list_->getContentOffset().y;
    const vg::Vec2 inList = list_->convertToNodeSpace(point);
    const vg::Size view = list_->getViewSize();
    if (inList.x >= 0 && inList.y >= 0 && inList.x <= view.width && inList.y <= view.height) beganOutside_ = false;
    if (disabled_ || !scene_ || scene_->popupOpen) return;
    pressedTag_ = -1;
    if (vg::MenuItemImage* hit = heroAt(point)) pressedTag_ = hit->getTag();
}

// Measured by how far the list has scrolled, not by the finger. The cancel is final for this
// touch: scrolling back doesn't restore pressedTag_.
void GildedLayer::touchMoved(vg::Vec2) {
    if (list_ && std::fabs(list_->getContentOffset().y - beginOffsetY_) >= kScrollCancel) pressedTag_ = -1;
}

// Opens the move only if the touch ends on the cell where it began. pressedTag_ is cleared before
// the outcome is decided, so one press acts at most once.
void GildedLayer::touchEnded(vg::Vec2 point) {
    if (disabled_ || !scene_ || scene_->popupOpen || pressedTag_ < 0 || heroButtons_.empty()) return;
    vg::MenuItemImage* hit = heroAt(point);
    const int pressed = pressedTag_;
    pressedTag_ = -1;
    if (!hit || hit->getTag() != pressed) return;
    host().click(false);
    // A press that began on a button scrolled out of the window opens nothing.
    if (beganOutside_) return;
    openMove(pressed);
}

void GildedLayer::openMove(int index) {
    if (!scene_ || disabled_) return;
    // Set before the popup opens, so getSelectedIndex() already gives this hero while the popup is
    // being built.
    selected_ = index;
    ChangeGildedLayer::open(scene_, this);
}
