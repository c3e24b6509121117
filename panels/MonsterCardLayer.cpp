/*
 * Shows the card table as a horizontal list in which each cell is a whole page of cards. Setup
 * counts the pages, builds a dot for each and then creates the list, which asks this object for
 * its cells through the data source methods. Touches decide which page the list snaps to, while
 * the list's own scroll events decide which dot is lit, so the dots follow the real offset and not
 * the intended page. The page size is shared by the cells, the snapping and the dots and must be
 * set before the list exists.
 */
#include "panels/MonsterCardLayer.h"

#include <algorithm>
#include <cmath>

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "model/base/RecordAccess.h"
#include "panels/PopUpHelpLayer.h"
#include "platform/base/Array.h"
#include "platform/base/Log.h"
#include "platform/base/TextFormat.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/system/UserDefault.h"
#include "platform/widgets/TableViewCell.h"

using namespace recordAccess;

namespace {

const vg::Color4B kBlack(0, 0, 0, 255);
// Star places drawn on every owned card, lit or not; it matches the highest result of stars().
constexpr int kStars = 5;
// A swipe this share of the page width or longer turns a page.
constexpr float kTurn = 0.1f;
// Seconds a snap takes per page width moved.
constexpr float kSnapSeconds = 0.3f;
// The page dots: their least step (a share of the board's width) and height.
constexpr float kDotStep = 0.03f;
constexpr float kDotsAt = 0.08f;
// The most the row of dots may span from first to last, as a share of the board's width.
constexpr float kDotsRow = 0.7f;
// A card's room on its page: a share of the page's width and height.
constexpr float kCardRoomX = 0.22f;
constexpr float kCardRoomY = 0.4f;

}  // namespace

vg::RefPtr<MonsterCardLayer> MonsterCardLayer::create() {
    return vg::RefPtr<MonsterCardLayer>::adopt(new MonsterCardLayer());
}

MonsterCardLayer* MonsterCardLayer::open(GamePlay* scene) {
    vg::RefPtr<MonsterCardLayer> popup = create();
    popup->initWithSuperScene(scene);
    return popup.get();
}

// Rounds up: 16 cards give 23 / 8 = 2 pages and 17 give 24 / 8 = 3. Zero or a negative count gives
// none.
int MonsterCardLayer::pageCount(int cards) { return cards <= 0 ? 0 : (cards + kCardsPerPage - 1) / kCardsPerPage; }

// A full last page gives 8, not 0: 16 cards give 16 - 8 = 8, and 17 give 17 - 16 = 1.
int MonsterCardLayer::cardsOnLastPage(int cards) {
    const int pages = pageCount(cards);
    return pages == 0 ? 0 : cards - kCardsPerPage * (pages - 1);
}

// Star s needs s(s + 1) / 2 copies, and this solves that for s and rounds down. For 5 copies the
// root of 10.25 is about 3.2, less 0.5 is 2.7, so 2 stars; for 6 the root of 12.25 is exactly 3.5,
// so 3.
int MonsterCardLayer::stars(int copies) {
    const int n = std::clamp(copies, 0, kFullCopies);
    return static_cast<int>(std::floor(std::sqrt(2.0 * n + 0.25) - 0.5));
}

// A swipe to the right goes back and one to the left goes on. At a width of 600 from page 1 of 3,
// -80 rests on page 2, 80 on page 0, and 40 stays. The inner max keeps the clamp's bounds in order
// when there are no pages.
int MonsterCardLayer::restingPage(int from, float swipe, float width, int pages) {
    int page = from;
    if (std::fabs(swipe) >= kTurn * width) page += swipe > 0 ? -1 : 1;
    return std::clamp(page, 0, std::max(0, pages - 1));
}

bool MonsterCardLayer::initWithSuperScene(GamePlay* scene) {
    Style style;
    style.variant = Variant::RemovedByDestruction;
    style.kind = PopupKind::CardBook;
    style.background = "store_background.png";
    style.closeAt = vg::Vec2(0.98f, 0.97f);
    style.closeTag = kCloseTag;
    openFrame(scene, style);
    addButton("explainBtn.png", "explainBtn.png", kHelpTag, vg::Vec2(0.88f, 0.97f));

    const vg::Size& size = getBackgroundSize();
    pageSize_ = vg::Size(0.9f * size.width, 0.92f * size.height);
    // Without an engine or a table the book still opens, with no pages and no dots.
    vg::Array* table = scene_ && scene_->engine ? scene_->engine->getMonsterCardInfo() : nullptr;
    cards_ = table ? static_cast<int>(table->count()) : 0;
    pages_ = pageCount(cards_);
    // A row of dots, one per page, centred under the list: apart when the
    // board has the room, and never wider than the list.
    const float dotWidth = gamestyle::sprite("page_tag.png")->getContentSize().width;
    // On a board 1000 wide with dots 20 wide, 11 pages have room for 70 each and use the least
    // step of 30, running from 350 to 650. With 51 pages the room falls to 14 and wins, running
    // from 150 to 850. A single page has no gaps, so it skips the division.
    const float dotRoom = pages_ > 1 ? kDotsRow * size.width / static_cast<float>(pages_ - 1) : size.width;
    const float dotStep = std::min(std::max(kDotStep * size.width, dotWidth + 4), dotRoom);
    const float firstDot = 0.5f * size.width - 0.5f * dotStep * static_cast<float>(std::max(0, pages_ - 1));
    for (int page = 0; page < pages_; ++page) {
        vg::Sprite* dot = gamestyle::sprite("page_tag.png");
        dot->setPosition(firstDot + dotStep * static_cast<float>(page), kDotsAt * size.height);
        getBackground()->addChild(dot, 1);
        vg::Sprite* lit = gamestyle::sprite("page_current.png");
        const vg::Size dotSize = dot->getContentSize();
        lit->setPosition(vg::Vec2(dotSize.width / 2, dotSize.height / 2));
        // The tag is the page number that setPageVisble looks for.
        lit->setTag(page);
        lit->setVisible(false);
        dot->addChild(lit);
        highlights_.push_back(lit);
    }
    setPageVisble(0);

    const float turns[] = {90.0f, -90.0f};
    const float xs[] = {0.04f, 0.96f};
    for (int side = 0; side < 2; ++side) {
        vg::Sprite* arrow = gamestyle::sprite("hero_tbl_more.png");
        arrow->setRotation(turns[side]);
        arrow->setPosition(at(xs[side], 0.5f));
        getBackground()->addChild(arrow, 1);
    }

    list_ = vg::TableView::create(this, pageSize_);
    list_->setDirection(vg::ScrollView::Direction::Horizontal);
    list_->setDelegate(this);
    list_->setBounceable(false);
    list_->setPosition(at(0.05f, 0.13f));
    getBackground()->addChild(list_, 1);
    // Loading asks for the page count, cell size and cells, so it comes after all of those are
    // set.
    list_->reloadData();

    // A key never stored reads as false, which is what opens the help on first use.
    if (!vg::UserDefault::getInstance().getBoolForKey(kExplainedKey, false)) openHelp();
    return true;
}

void MonsterCardLayer::openHelp() {
    // Returning here leaves the key unset, so help that was not shown still opens by itself next
    // time.
    if (!scene_) return;
    PopUpHelpLayer::open(scene_, HelpPage::cards(), PopupKind::CardHelp);
    vg::UserDefault::getInstance().setBoolForKey(kExplainedKey, true);
}

void MonsterCardLayer::onButton(int tag) {
    if (tag == kHelpTag) openHelp();
}

void MonsterCardLayer::onClose() {
    if (scene_) scene_->popups().close(PopupKind::CardHelp);
}

// Lights the one dot whose tag matches and darkens the rest; a page without a dot leaves them all
// dark.
void MonsterCardLayer::setPageVisble(int page) {
    shownPage_ = page;
    for (vg::Sprite* lit : highlights_) lit->setVisible(lit->getTag() == page);
}

// The offset falls below zero as the list moves on, and a page counts once it is within 5 units of
// its place. At a width of 600, page 1 needs -595 or less and page 2 needs -1195 or less, so -900
// still shows page 1. Going from the last page down makes the first match the furthest page
// reached.
void MonsterCardLayer::updatePageImage(float offsetX) {
    const float width = pageSize_.width;
    int page = 0;
    for (int k = pages_ - 1; k >= 1; --k) {
        if (offsetX <= 5 - static_cast<float>(k) * width) {
            page = k;
            break;
        }
    }
    setPageVisble(page);
}

void MonsterCardLayer::scrollViewDidScroll(vg::ScrollView* view) {
    if (view) updatePageImage(view->getContentOffset().x);
}

void MonsterCardLayer::touchBegan(vg::Vec2 point) {
    // A second touch during a swipe is ignored, so it cannot replace the starting point.
    if (swiping_ || !list_) return;
    swiping_ = true;
    swipeStartX_ = point.x;
    const float width = pageSize_.width;
    // The page is fixed when the touch begins, because the list may move under the finger before
    // it ends. An offset of -610 at a width of 600 rounds to page 1.
    swipeFromPage_ = width > 0 ? static_cast<int>(std::lround(-list_->getContentOffset().x / width)) : 0;
}

void MonsterCardLayer::touchEnded(vg::Vec2 point) {
    if (!swiping_ || !list_) return;
    swiping_ = false;
    // Any coasting is stopped first so that it does not pull against the snap.
    list_->stopDeceleration();
    const float width = pageSize_.width;
    const int page = restingPage(swipeFromPage_, point.x - swipeStartX_, width, pages_);
    const vg::Vec2 target(-static_cast<float>(page) * width, 0);
    const float moved = std::fabs(target.x - list_->getContentOffset().x);
    // Already in place, or without a width to divide by, the list is set directly with no
    // animation.
    if (moved <= 0 || width <= 0) {
        list_->setContentOffset(target);
        return;
    }
    // The time grows with the distance: 300 units at a width of 600 take 0.15 seconds.
    list_->setContentOffsetInDuration(target, moved / width * kSnapSeconds);
}

std::size_t MonsterCardLayer::numberOfCellsInTableView(vg::TableView*) { return static_cast<std::size_t>(pages_); }

vg::Size MonsterCardLayer::cellSizeForTable(vg::TableView*) { return pageSize_; }

// A reused cell still holds the cards of the page it showed before, so it is emptied before the
// new page is built.
vg::TableViewCell* MonsterCardLayer::tableCellAtIndex(vg::TableView* table, std::size_t idx) {
    vg::TableViewCell* cell = table ? table->dequeueCell() : nullptr;
    if (cell)
        cell->removeAllChildren();
    else
        cell = vg::TableViewCell::create();
    cell->setTag(static_cast<int>(idx));
    buildPage(cell, static_cast<int>(idx));
    return cell;
}

void MonsterCardLayer::badRecord(int index, const char* what) {
    // Pages are built again as they scroll by: one line per book is enough.
    if (badRecordLogged_) return;
    badRecordLogged_ = true;
    vg::Log::print("MonsterCardLayer: card record %d is %s", index, what);
}

// Fills a cell with up to eight cards, reading the table afresh. With 17 cards, page 2 draws index
// 16 and stops at 17.
void MonsterCardLayer::buildPage(vg::Node* cell, int page) {
    vg::Array* table = scene_ && scene_->engine ? scene_->engine->getMonsterCardInfo() : nullptr;
    if (!table) return;
    const float cw = pageSize_.width;
    const float ch = pageSize_.height;
    for (int k = 0; k < kCardsPerPage; ++k) {
        const int index = page * kCardsPerPage + k;
        if (index >= static_cast<int>(table->count())) break;
        const vg::Dictionary* card = dictAt(table, index);
        if (!card) {
            badRecord(index, "missing; its place stays empty");
            continue;
        }
        const int copies = intOf(card, "cardNumber");
        // The card is still drawn: a negative count looks unowned and one above 15 is shown as 15.
        if (copies < 0 || copies > kFullCopies) badRecord(index, "out of range; shown within 0-15");
        const int column = k % 4;
        // Unowned cards share one picture; owned ones use their own, with a separate one for
        // bosses.
        vg::Sprite* picture =
            copies > 0 ? gamestyle::sprite(vg::formatText(intOf(card, "boss") == 1 ? "%s_boss.png" : "%s.png", textOf(card, "filename")))
                       : gamestyle::sprite("defaultCard.png");
        // Pictures larger than their room shrink to it, so cards never overlap.
        const vg::Size drawn = picture->getContentSize();
        if (drawn.width > 0 && drawn.height > 0)
            picture->setScale(std::min({1.0f, kCardRoomX * cw / drawn.width, kCardRoomY * ch / drawn.height}));
        // Columns are 0.24 of the width apart, a little more than a card's room of 0.22. Cards 0-3
        // form the upper row, so k = 5 is the second card of the lower one.
        picture->setPosition(vg::Vec2((0.14f + 0.24f * static_cast<float>(column)) * cw, (k < 4 ? 0.65f : 0.2f) * ch));
        cell->addChild(picture);
        // A card not owned shows neither a count nor stars.
        if (copies <= 0) continue;
        const vg::Size size = picture->getContentSize();
        vg::Label* count = gamestyle::label(
            vg::formatText(gamestyle::text("MonsterCardLayer_1"), std::min(copies, kFullCopies)), 20, gamestyle::white());
        count->enableOutline(kBlack, 1);
        count->setAnchorPoint(vg::Vec2(1, 1));
        count->setPosition(vg::Vec2(0.9f * size.width, 0.95f * size.height));
        picture->addChild(count);
        const int lit = stars(copies);
        for (int j = 0; j < kStars; ++j) {
            vg::Sprite* star = gamestyle::sprite("star.png");
            star->setPosition(vg::Vec2((0.18f + 0.16f * static_cast<float>(j)) * size.width, 0.14f * size.height));
            picture->addChild(star);
            // The unlit star stays as the base and the light is laid over it: 5 copies light the
            // first 2 of 5.
            if (j >= lit) continue;
            vg::Sprite* light = gamestyle::sprite("statLight.png");
            const vg::Size starSize = star->getContentSize();
            light->setPosition(vg::Vec2(starSize.width / 2, starSize.height / 2));
            star->addChild(light);
        }
    }
}
