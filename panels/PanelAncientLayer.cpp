/*
 * Shows the owned ancients as a list with level-up buttons, or a lock picture until the player has
 * a soul or an ancient. initWithSuperScene creates the fixed nodes hidden, and CheckIsOpenAncient
 * then decides between the lock and OpenAncientEffect, which reveals the list. Later changes come
 * in through updateAncientData, which re-reads the ancients and rebuilds the rows. Touches pass
 * pressesAt, onPressed and onTaps in turn, with boardPressed_ linking press to release. A level-up
 * shows a timed overlay whose visibility is itself the busy state.
 */
#include "panels/PanelAncientLayer.h"

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "model/base/BigNumbers.h"
#include "model/base/RecordAccess.h"
#include "panels/LevelUpLayer.h"
#include "panels/PopupLayer.h"
#include "platform/actions/CallFunc.h"
#include "platform/actions/DelayTime.h"
#include "platform/actions/Sequence.h"
#include "platform/base/TextFormat.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/ColorLayer.h"
#include "platform/scene/Label.h"
#include "platform/scene/Layer.h"
#include "platform/scene/Sprite.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/TableView.h"
#include "platform/widgets/TableViewCell.h"

using namespace recordAccess;
using gamestyle::text;

namespace {
const char* const kButton = "ancient_update_button.png";
const char* const kButtonPressed = "ancient_update_button_click.png";
const vg::Color4B kRed(166, 24, 22, 255);
const vg::Color4B kLevelYellow(255, 233, 7, 255);
// Tags the overlay's timer on the container, so that StartProgress can cancel that action alone.
constexpr int kBusyAction = 71;
// The +1 button's widest, as a fraction of the row's container.
constexpr float kButtonRoom = 0.34f;
// The ancients info popup of a row.
constexpr int kAncientInfoKind = 4;

// The table is half the panel high and a row a quarter, so two rows fit without scrolling. The
// tests for more than two rows in updateAncientData and levelUp rest on this; change them
// together.
ListPanel::Layout ancientLayout() {
    ListPanel::Layout layout;
    layout.panelIndex = PanelAncientLayer::kPanelIndex;
    layout.activeBarX = 0.697f;
    layout.boardAt = vg::Vec2(0.5f, 0.87f);
    layout.table = vg::Rect(0, 0.1f, 1, 0.5f);
    layout.rowHeight = 0.25f;
    layout.distanceTest = true;
    return layout;
}

// Uses one picture for both the normal and the pressed state. The caption is centred and fitted to
// 0.9 of the picture's width, and it is named so that callers can find it. The item comes back
// without a parent; the caller adds it to a menu.
vg::MenuItemImage* captionButton(const std::string& picture, const std::string& caption, const vg::Color4B& color,
                                 std::function<void(vg::Ref*)> pressed) {
    auto* item = vg::MenuItemImage::create(picture, picture, std::move(pressed));
    vg::Label* shown = gamestyle::label(caption, 24, color);
    const vg::Size size = item->getContentSize();
    shown->setPosition(0.5f * size.width, 0.5f * size.height);
    gamestyle::fitLabel(shown, 0.9f * size.width);
    item->addChild(shown, 1, "caption");
    return item;
}
}  // namespace

// The kinds are added in the order of ItemKind, upgrade buttons first and icons second; swapping
// them would make taps on one count as the other.
PanelAncientLayer::PanelAncientLayer() {
    tracker().addKind(TapTracker::buyKind(kButton, kButtonPressed));
    tracker().addKind(TapTracker::plainKind());
}

PanelAncientLayer::~PanelAncientLayer() = default;

bool PanelAncientLayer::initWithSuperScene(GamePlay* scene, vg::Node* parent) {
    if (!initPanel(scene, parent, ancientLayout())) return false;
    const float W = getPanelSize().width;
    const float H = getPanelSize().height;
    vg::Sprite* board = getHeaderBoard();
    const vg::Size boardSize = board->getContentSize();
    soulsLabel_ = gamestyle::label("", 22, gamestyle::white());
    ascendLabel_ = gamestyle::label("", 22, gamestyle::white());
    soulsLabel_->setAnchorPoint(vg::Vec2(0, 0.5f));
    ascendLabel_->setAnchorPoint(vg::Vec2(0, 0.5f));
    soulsLabel_->setPosition(0.03f * boardSize.width, 0.65f * boardSize.height);
    ascendLabel_->setPosition(0.03f * boardSize.width, 0.3f * boardSize.height);
    board->addChild(soulsLabel_);
    board->addChild(ascendLabel_);

    // The summon, respec and help buttons stand in one menu on the page.
    // Brown: white does not read on the light summon picture.
    summonButton_ = captionButton("ancient_button_container.png", text("PanelAncientLayer_cpp_1"), gamestyle::bodyText(),
                                  [this](vg::Ref*) {
                                      GamePlay* play = this->scene();
                                      // The button does nothing while the scene's touch listener
                                      // is disabled; respec and the info popup check the same.
                                      if (!play->touchListener->isEnabled()) return;
                                      play->playEffect(1);
                                      play->popups().open(PopupRequest::of(PopupKind::AncientSummon));
                                  });
    // From here on a lookup of "caption" on this button finds nothing; it has to ask for
    // "summonLabel".
    summonButton_->getChildByName("caption")->setName("summonLabel");
    respecButton_ = captionButton(kButton, text("PanelAncientLayer_cpp_2"), gamestyle::bodyText(), [this](vg::Ref*) {
        GamePlay* play = this->scene();
        if (!play->touchListener->isEnabled()) return;
        play->playEffect(1);
        play->popups().open(PopupRequest::of(PopupKind::AncientRespec));
    });
    helpButton_ = vg::MenuItemImage::create("explainBtn.png", "explainBtn.png", [this](vg::Ref*) {
        this->scene()->popups().open(PopupRequest::of(PopupKind::Help));
    });
    helpButton_->setPosition(0.85f * W, 0.86f * H);
    vg::Menu* menu = vg::Menu::createWithArray({summonButton_, respecButton_, helpButton_});
    menu->setPosition(0, 0);
    getBackground()->addChild(menu, 3);
    // Both stay hidden until placeButtons decides, which does not happen while the page is locked.
    summonButton_->setVisible(false);
    respecButton_->setVisible(false);

    more_ = gamestyle::sprite("hero_tbl_more.png");
    more_->setPosition(0.5f * W, 0.07f * H);
    more_->setVisible(false);
    getBackground()->addChild(more_, 2);
    getTable()->setVisible(false);

    busy_ = gamestyle::dimmer();
    // Covers the panel from 0.1 to 0.6 of its height, the same band as the table, and leaves the
    // board and the buttons above it clear.
    busy_->setContentSize(vg::Size(0.9f * W, 0.5f * H));
    busy_->setPosition(0.05f * W, 0.1f * H);
    busy_->setVisible(false);
    vg::Sprite* loading = gamestyle::sprite("loading_bar1.png");
    loading->setPosition(0.45f * W, 0.25f * H);
    busy_->addChild(loading);
    getBackground()->addChild(busy_, 2);

    updateBoard();
    // Runs after the nodes above are made, because opening the page shows the table and the more
    // picture and places the buttons.
    CheckIsOpenAncient();
    return true;
}

void PanelAncientLayer::updateBoard() {
    GamePlay* play = scene();
    soulsLabel_->setString(vg::formatText("%s %s ", text("Globals_h_3"), play->bigText(bigNumbers::big(play->heroSouls))));
    ascendLabel_->setString(vg::formatText("%s +%d", text("Globals_h_4"), play->ascendCount));
}

// Locked means no soul and no ancient: one soul with an empty list is enough to open the page, and
// so is one ancient with no souls.
void PanelAncientLayer::CheckIsOpenAncient() {
    ancients_ = scene()->engine->getAncientInfos();
    const std::size_t count = ancients_ ? ancients_->count() : 0;
    if (scene()->heroSouls < 1 && count < 1) {
        opened_ = false;
        // The lock is already up, so repeated calls while locked do not add a second one.
        if (lock_) return;
        lock_ = gamestyle::sprite("ancient_lock_bg.png");
        lock_->setPosition(0.5f * getPanelSize().width, 0.414f * getPanelSize().height);
        getBackground()->addChild(lock_, 1);
        const vg::Size size = lock_->getContentSize();
        vg::Label* shown = gamestyle::label(text("PanelAncientLayer_cpp_5"), 21, gamestyle::white());
        shown->setMaxLineWidth(0.826f * size.width);
        shown->setLineHeight(28);
        shown->setAnchorPoint(vg::Vec2(0, 0));
        shown->setPosition(0.087f * size.width, 0);
        vg::ScrollView* view = vg::ScrollView::create(vg::Size(size.width, 0.65f * size.height));
        view->setDirection(vg::ScrollView::Direction::Vertical);
        view->setPosition(0, 0.05f * size.height);
        view->getContainer()->addChild(shown);
        // Read after the line width and line height are set, since wrapping decides how tall the
        // text is.
        const float height = shown->getContentSize().height;
        view->setContentSize(vg::Size(size.width, height));
        // Starts the text at its first line: the offset is the view's height less the text's,
        // which is negative when the text is the taller.
        view->setContentOffset(vg::Vec2(0, view->getViewSize().height - height));
        lock_->addChild(view);
        return;
    }
    // The effect layer and the first load of the rows happen once; later refreshes go through
    // updateAncientData.
    if (opened_) return;
    if (lock_) {
        lock_->removeFromParent();
        // Cleared with the removal, because lock_ is a plain pointer and also serves as the sign
        // that a lock is showing.
        lock_ = nullptr;
    }
    OpenAncientEffect();
    // Set after OpenAncientEffect, so placeButtons still sees false during opening. With ancients
    // present, the summon button therefore keeps the x of 0.3 given there until the next
    // updateAncientData moves it to 0.25.
    opened_ = true;
}

// Needs ancients_ to be read already, as both the rows and the button places depend on it.
void PanelAncientLayer::OpenAncientEffect() {
    levelUpEffect_ = vg::makeRef<LevelUpLayer>();
    levelUpEffect_->initWithSuperScene(scene(), getContainer(), nullptr);
    summonButton_->setPosition(0.3f * getPanelSize().width, 0.7f * getPanelSize().height);
    respecButton_->setPosition(0.75f * getPanelSize().width, 0.7f * getPanelSize().height);
    getTable()->setVisible(true);
    more_->setVisible(true);
    reloadRows();
    placeButtons();
}

void PanelAncientLayer::placeButtons() {
    const bool any = ancients_ && ancients_->count() > 0;
    respecButton_->setVisible(any);
    // With no ancients the respec button is hidden and the summon button takes the middle;
    // otherwise it moves left to stand beside respec.
    if (!any) summonButton_->setPositionX(0.5f * getPanelSize().width);
    else if (opened_) summonButton_->setPositionX(0.25f * getPanelSize().width);
    // The summon button shows only while the engine has something to offer; a null list counts as
    // none.
    vg::Array* offers = scene()->engine->getAncientCellData(false);
    summonButton_->setVisible(offers && offers->count() > 0);
}

void PanelAncientLayer::updateAncientData() {
    ancients_ = scene()->engine->getAncientInfos();
    updateBoard();
    // Still locked: the new data may have lifted the lock, and if so CheckIsOpenAncient builds the
    // rows and places the buttons itself.
    if (!opened_) {
        CheckIsOpenAncient();
        return;
    }
    // More than two rows can be scrolled, so the player's place in the list is kept. Two or fewer
    // fit in the view and are simply reloaded.
    if (rowCount() > 2) reloadKeepingOffset();
    else reloadRows();
    placeButtons();
}

std::size_t PanelAncientLayer::rowCount() const { return ancients_ ? ancients_->count() : 0; }

void PanelAncientLayer::buildRow(vg::TableViewCell* cell, std::size_t idx) {
    const vg::Dictionary* ancient = dictAt(ancients_.get(), static_cast<long>(idx));
    // Without a record the cell stays empty, and nothing is handed to the tracker for it.
    if (!ancient) return;
    const int row = static_cast<int>(idx);
    vg::Sprite* box = gamestyle::sprite("ancient_cell_container.png");
    const vg::Size size = box->getContentSize();
    box->setPosition(0.5f * getPanelSize().width, 0.5f * size.height);
    cell->addChild(box);

    vg::Label* name = gamestyle::boxedLabel(textOf(ancient, "name"), 18, vg::Size(0.4f * size.width, 0.5f * size.height),
                                            kRed, true);
    name->setAnchorPoint(vg::Vec2(0, 0.5f));
    name->setPosition(0.39f * size.width, 0.5f * size.height);
    box->addChild(name);

    vg::Sprite* icon = gamestyle::sprite(vg::formatText("%s.png", textOf(ancient, "fileName")));
    icon->setPosition(0.88f * size.width, 0.52f * size.height);
    // The row number is what a tap on the icon reports, and it becomes the popup's index.
    icon->setTag(row);
    vg::Label* level = gamestyle::label(vg::formatText("Lv%d", intOf(ancient, "level")), 18, kLevelYellow);
    level->enableOutline(vg::Color4B(62, 27, 1, 255), 2);
    level->setPosition(0.5f * icon->getContentSize().width, 0);
    icon->addChild(level);
    box->addChild(icon);
    tracker().keep(kIcons, icon);

    vg::Sprite* button = gamestyle::sprite(kButton);
    // Packs row and id into one number: row 3 with id 12 gives 312, and levelUp gets them back as
    // 312 / 100 and 312 % 100. Ids must stay below kRowTag, or they would spill into the row.
    button->setTag(row * kRowTag + intOf(ancient, "id"));
    button->setPosition(0.21f * size.width, 0.47f * size.height);
    // A picture wider than its place shrinks to stay clear of the name.
    if (const float width = button->getContentSize().width; width > kButtonRoom * size.width)
        button->setScale(kButtonRoom * size.width / width);
    TapTracker::showBuyable(button, flagOf(ancient, "levelUpState"));
    const vg::Size buttonSize = button->getContentSize();
    // At the top level the button gets another caption in a smaller size, and the soul picture and
    // the cost are left out.
    const bool atMax = flagOf(ancient, "maxLevelState");
    vg::Label* caption = gamestyle::label(text(atMax ? "PanelAncientLayer_cpp_3" : "PanelAncientLayer_cpp_4"),
                                          atMax ? 20.0f : 24.0f, gamestyle::bodyText());
    caption->setPosition(0.5f * buttonSize.width, 0.47f * buttonSize.height);
    gamestyle::fitLabel(caption, 0.9f * buttonSize.width);
    button->addChild(caption);
    if (!atMax) {
        vg::Sprite* soul = gamestyle::sprite("hero_soul.png");
        soul->setScale(0.8f);
        soul->setPosition(0.39f * buttonSize.width, 0.95f * buttonSize.height);
        button->addChild(soul);
        vg::Label* cost = gamestyle::label(vg::formatText("%d", intOf(ancient, "nextCost")), 20, kRed);
        cost->setAnchorPoint(vg::Vec2(0, 0.5f));
        cost->setPosition(0.57f * buttonSize.width, 0.95f * buttonSize.height);
        button->addChild(cost);
    }
    box->addChild(button);
    tracker().keep(kUpgradeButtons, button);
}

// The overlay's visibility is the busy flag, so there is no second state to keep in step. Before
// the overlay exists this gives false.
bool PanelAncientLayer::isBusy() const { return busy_ && busy_->isVisible(); }

bool PanelAncientLayer::acceptsTouches() const { return getContainer()->isVisible(); }

bool PanelAncientLayer::onBoard(vg::Vec2 world) const {
    vg::Sprite* board = getHeaderBoard();
    return board && TapTracker::touches(board, world);
}

// The board takes presses even when the page is locked or busy; the list needs the page open and
// the overlay gone.
bool PanelAncientLayer::pressesAt(vg::Vec2 world) const {
    if (onBoard(world)) return true;
    return opened_ && !isBusy() && ListPanel::pressesAt(world);
}

void PanelAncientLayer::onPressed(vg::Vec2 world) {
    // Remembered for onTaps, which opens the bonus summary only if the touch both began and ended
    // on the board. Cancelling the tracker keeps a row's button or icon from answering the same
    // touch.
    boardPressed_ = onBoard(world);
    // Presses on the list wait while the busy overlay shows.
    if (boardPressed_ || isBusy()) tracker().cancel();
}

void PanelAncientLayer::onTaps(const TapTracker::Taps& taps, vg::Vec2 world) {
    // Copied and cleared before the early returns, so that a drag does not leave the flag set for
    // the next touch.
    const bool board = boardPressed_;
    boardPressed_ = false;
    if (!taps.withinSlop()) return;
    if (board) {
        if (!onBoard(world)) return;
        scene()->playEffect(1);
        scene()->infoPopupKind = PopupLayer::kAncientsBonus;
        scene()->popups().open(PopupRequest::of(PopupKind::Info));
        return;
    }
    // The upgrade button is checked first and returns, so one touch cannot both level up an
    // ancient and open its info.
    if (taps.tapped(kUpgradeButtons) != TapTracker::kNone) {
        levelUp(taps.tapped(kUpgradeButtons));
        return;
    }
    if (taps.tapped(kIcons) != TapTracker::kNone) showInfoPopup(taps.tapped(kIcons));
}

void PanelAncientLayer::showInfoPopup(int row) {
    GamePlay* play = scene();
    if (!play->touchListener->isEnabled()) return;
    play->infoPopupKind = kAncientInfoKind;
    play->infoPopupIndex = row;
    play->popups().open(PopupRequest::of(PopupKind::Info));
}

// Takes the button's packed tag, not a row. The overlay goes up before the model changes, and the
// effect plays last, once the scene has been refreshed.
void PanelAncientLayer::levelUp(int tag) {
    GamePlay* play = scene();
    play->playEffect(7);
    StartProgress();
    const int row = tag / kRowTag;
    play->engine->setAncientLevelUp(tag % kRowTag, 1);
    play->RefreshAfterModelChange();
    play->UpdateSkillButtons();
    const float cell = layout().rowHeight * getPanelSize().height;
    const int count = static_cast<int>(rowCount());
    // Gives the top edge of the row in the table's view. With 5 rows of 100 and an offset of -300,
    // row 0 is at 500 - 300 = 200, the top of a view two rows high. With two rows or fewer no
    // offset applies: row 0 is at 200 and row 1 at 100.
    const float y = count > 2 ? static_cast<float>(count - row) * cell + getTable()->getContentOffset().y
                              : static_cast<float>(2 - row) * cell;
    if (levelUpEffect_) levelUpEffect_->play(vg::Vec2(0.84f * getPanelSize().width * play->uiScale, y * play->uiScale));
}

// A second call restarts the wait: the old timer is stopped by its tag, so it cannot hide the
// overlay early, and other actions on the container run on.
void PanelAncientLayer::StartProgress() {
    busy_->setVisible(true);
    getContainer()->stopActionByTag(kBusyAction);
    vg::Action* hide = vg::Sequence::create({vg::DelayTime::create(kBusySeconds), vg::CallFunc::create([this] { StopProgress(); })});
    hide->setTag(kBusyAction);
    getContainer()->runAction(hide);
}

// Hiding the overlay is enough to let presses on the list through again, because isBusy reads its
// visibility.
void PanelAncientLayer::StopProgress() { busy_->setVisible(false); }
