/*
 * Builds the top bar with its barrage and fold buttons and badges, and runs the bar's folding. The
 * constructor lays out one menu item per Button value, and their taps go through tapped, which
 * calls the matching opener or toggleFold. toggleFold starts one move per bar button, and
 * moveEnded counts them down before it changes the fold state. updateBadges and toggleFold share
 * the reminder flags and barShown_ to decide which folded badges show.
 */
#include "battle/SceneButtons.h"

#include <algorithm>

#include "battle/GameStyle.h"

#include "platform/actions/CallFunc.h"
#include "platform/actions/MoveTo.h"
#include "platform/actions/RotateBy.h"
#include "platform/actions/Sequence.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"

namespace {

struct Look {
    const char* normal;
    const char* pressed;
};
// The bar's height as a fraction of the visible height.
constexpr float kBarY = 0.94f;

// Indexed by Button, so the rows must stay in the enum's order. The last two use one picture for
// both states.
constexpr Look kLooks[SceneButtons::kButtonCount] = {
    {"setting_button.png", "setting_button_click.png"},
    {"share_button.png", "share_button_click.png"},
    {"ranking_button.png", "ranking_button_click.png"},
    {"handBook_button.png", "handBook_button_click.png"},
    {"message_button.png", "message_button_click.png"},
    {"gilded_button.png", "gilded_button.png"},
    {"tableviewUp.png", "tableviewUp.png"},
};

// The anchor is the badge's top right corner, so placing it at a button's full width and height
// keeps it inside that corner.
vg::Sprite* badge() {
    vg::Sprite* made = gamestyle::sprite("remind.png");
    made->setAnchorPoint(vg::Vec2(1, 1));
    made->setScale(0.6f);
    return made;
}

}  // namespace

// Returns a fraction of the visible width. Columns are 0.08 apart, and a button moves one step
// right for each hidden one before it: messages sit at 0.5 with everything shown, at 0.58 with
// either share or the card book gone, and at 0.66 without both.
float SceneButtons::column(Button button, bool shareHidden, bool cardBook) {
    switch (button) {
        case Settings: return 0.82f;
        case Share: return 0.74f;
        case Ranking: return shareHidden ? 0.74f : 0.66f;
        case CardBook: return shareHidden ? 0.66f : 0.58f;
        case Messages:
            if (shareHidden) return cardBook ? 0.58f : 0.66f;
            return cardBook ? 0.5f : 0.58f;
        case Barrage:
        case Fold:
        default: return 0.94f;
    }
}

SceneButtons::SceneButtons(Wiring wiring) : wiring_(std::move(wiring)) {
    const float w = wiring_.visible.width, h = wiring_.visible.height;
    std::vector<vg::MenuItem*> items;
    // Items are made for hidden buttons too, so the loops and badge code can use every entry of
    // buttons_ without a null check.
    for (int i = 0; i < kButtonCount; ++i) {
        const auto which = static_cast<Button>(i);
        vg::MenuItemImage* item =
            vg::MenuItemImage::create(kLooks[i].normal, kLooks[i].pressed, [this, which](vg::Ref*) { tapped(which); });
        item->setScale(wiring_.uiScale);
        // The barrage and fold buttons share the column 0.94, so their heights keep them apart:
        // 0.2 and 0.955 of the visible height.
        const float y = which == Barrage ? 0.2f : which == Fold ? 0.955f : kBarY;
        item->setPosition(column(which, wiring_.shareHidden, wiring_.cardBook) * w, y * h);
        buttons_[i] = item;
        items.push_back(item);
    }
    // Gives the barrage button its first caption.
    rebuildBarrageButton();

    // updateBadges finds these by tag on their buttons, so both must exist before it is called.
    for (const auto& [which, tag] : {std::pair<Button, int>{Share, kShareBadge}, {Ranking, kRankingBadge}}) {
        vg::Sprite* mark = badge();
        const vg::Size size = buttons_[which]->getContentSize();
        mark->setPosition(size.width, size.height);
        mark->setVisible(false);
        buttons_[which]->addChild(mark, 1, tag);
    }
    if (!wiring_.cardBook) {
        buttons_[CardBook]->setVisible(false);
        buttons_[CardBook]->setEnabled(false);
    }
    if (wiring_.shareHidden) {
        buttons_[Share]->setVisible(false);
        buttons_[Share]->setEnabled(false);
    }
    // At the origin, so the items' positions are also scene positions.
    menu_ = vg::Menu::createWithArray(items);
    menu_->setPosition(0, 0);
    if (wiring_.scene) wiring_.scene->addChild(menu_.get(), 10);

    foldedNickname_ = badge();
    foldedShare_ = badge();
    // Both folded badges sit on the same spot near the top right corner, so when both are due they
    // overlap.
    for (vg::Sprite* mark : {foldedNickname_, foldedShare_}) {
        mark->setPosition(0.975f * w, 0.99f * h);
        mark->setVisible(false);
    }
    if (wiring_.scene) {
        wiring_.scene->addChild(foldedNickname_, 10, kFoldedNicknameBadge);
        wiring_.scene->addChild(foldedShare_, 10, kFoldedShareBadge);
    }
}

SceneButtons::~SceneButtons() {
    // The moves call back here: they end with the bar.
    for (vg::MenuItemImage* item : buttons_)
        if (item) item->stopAllActions();
    if (menu_) menu_->removeFromParent();
    if (foldedNickname_) foldedNickname_->removeFromParent();
    if (foldedShare_) foldedShare_->removeFromParent();
}

void SceneButtons::tapped(Button which) {
    // Comes before the touch check, so the "Barrage" child goes even when the tap is otherwise
    // ignored.
    if (which == Barrage && wiring_.scene) wiring_.scene->removeChildByName("Barrage");
    if (wiring_.touchEnabled && !wiring_.touchEnabled()) return;
    // Must return before the opener lookup: openers has no entry for Fold. toggleFold plays the
    // click itself.
    if (which == Fold) {
        toggleFold();
        return;
    }
    if (wiring_.click) wiring_.click();
    if (wiring_.openers[which]) wiring_.openers[which]();
}

void SceneButtons::toggleFold() {
    // A second toggle during a move is ignored, since it would reset the count that moveEnded
    // relies on.
    if ((wiring_.touchEnabled && !wiring_.touchEnabled()) || barMoving_) return;
    barMoving_ = true;
    if (wiring_.click) wiring_.click();
    // Folding shows the folded badges, unfolding hides them.
    foldedNickname_->setVisible(barShown_ && noNickname_);
    // barShown_ still holds the state before the move, so true here means the bar is about to
    // fold.
    foldedShare_->setVisible(barShown_ && shareReward_ && !wiring_.shareHidden);
    const bool folding = !barFolded_;
    // 1.2 times the visible height lies above the top edge: 768 on a height of 640.
    const float y = (folding ? 1.2f : kBarY) * wiring_.visible.height;
    movesLeft_ = 0;
    for (int i = Settings; i <= Messages; ++i) {
        vg::MenuItemImage* item = buttons_[i];
        // The column is the one used at layout, so the buttons move straight up or down.
        const float x = column(static_cast<Button>(i), wiring_.shareHidden, wiring_.cardBook) * wiring_.visible.width;
        ++movesLeft_;
        item->runAction(vg::Sequence::create({
            vg::MoveTo::create(kFoldSeconds, vg::Vec2(x, y)),
            vg::CallFunc::create([this, folding]() { moveEnded(folding); }),
        }));
    }
    // Called as the move starts, not when it ends.
    if (wiring_.folded) wiring_.folded(folding);
}

void SceneButtons::moveEnded(bool folding) {
    // Five buttons move, so the first four calls return here and the fifth completes the fold.
    if (--movesLeft_ > 0) return;
    // Once per move, however many buttons moved, so the arrow always flips.
    buttons_[Fold]->runAction(vg::RotateBy::create(0.01f, 180));
    // The flags change together once the bar has arrived. Until then barFolded and barShown report
    // the old state.
    barShown_ = !folding;
    barFolded_ = folding;
    barMoving_ = false;
}

// Works from the resting height, not the current positions, so the result is the same while folded
// or moving. On a height of 640 the centre rests at 601.6, and a button 60 high at scale 1 gives
// 571.6. Hidden buttons count too.
float SceneButtons::barBottom() const {
    float bottom = kBarY * wiring_.visible.height;
    for (Button which : {Settings, Share, Ranking, CardBook, Messages}) {
        const float half = 0.5f * buttons_[which]->getContentSize().height * wiring_.uiScale;
        bottom = std::min(bottom, kBarY * wiring_.visible.height - half);
    }
    return bottom;
}

void SceneButtons::updateBadges(bool shareReward, bool noNickname) {
    // Kept for toggleFold, which needs them when the bar next folds.
    shareReward_ = shareReward;
    noNickname_ = noNickname;
    buttons_[Share]->getChildByTag(kShareBadge)->setVisible(shareReward);
    buttons_[Ranking]->getChildByTag(kRankingBadge)->setVisible(noNickname);
    // Needs the share button in the layout as well as a folded bar, or the badge would point to a
    // button the player cannot reach.
    foldedShare_->setVisible(shareReward && !wiring_.shareHidden && !barShown_);
    foldedNickname_->setVisible(noNickname && !barShown_);
}

void SceneButtons::rebuildBarrageButton() {
    vg::MenuItemImage* item = buttons_[Barrage];
    item->setNormalImageName(kLooks[Barrage].normal);
    // Removes the caption of an earlier call, so that captions do not pile up. On the first call
    // there is none.
    item->removeChildByName("caption");
    vg::Label* caption = gamestyle::label(gamestyle::text("SceneButtons_barrage"), 22, gamestyle::white());
    const vg::Size size = item->getContentSize();
    caption->setPosition(0.5f * size.width, 0.5f * size.height);
    item->addChild(caption, 1, "caption");
    // Made again it shows, so the barrage guide points at a button the
    // player can see (until the next zone change hides it).
    item->setVisible(true);
}
