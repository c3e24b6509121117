/*
 * Keeps a scrolling list of rows, placed by hand, in step with the mercenaries of taskLogic and
 * routes taps on it. Positions count from the bottom of the content while rows_ runs from top to
 * bottom, so adding or removing a row shifts the ones above it and changes listHeight_, after
 * which updateScrollView must run. The row buttons are filed with the tap tracker, and onTaps
 * finds the row by the id it reports. A hire goes from the header button through ShowHireBox to
 * hireSpend_ and ends in serverDealCallBack.
 */
#include "panels/TaskLayer.h"

#include <algorithm>

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "model/StoreItemHandle.h"
#include "model/base/RecordAccess.h"
#include "model/taskLogic.h"
#include "panels/CheckTaskMsg.h"
#include "panels/DeleteMercenaryBox.h"
#include "panels/ShowHireBox.h"
#include "panels/TaskPrefabUI.h"
#include "panels/showTaskBox.h"
#include "platform/base/Array.h"
#include "platform/base/Dictionary.h"
#include "platform/base/TextFormat.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/widgets/ScrollView.h"

using gamestyle::text;

namespace {
// The rows are a little narrower than the page, so they fit inside its border.
constexpr float kRowScale = 0.92f;

ListPanel::Layout taskLayout() {
    ListPanel::Layout layout;
    layout.panelIndex = TaskLayer::kPanelIndex;
    layout.activeBarX = 0.88f;
    layout.boardAt = vg::Vec2(0.5f, 0.87f);
    // The panel's own table gets no area, since the rows live in the scroll view made in
    // initWithSuperScene.
    layout.table = vg::Rect(0, 0, 0, 0);
    layout.distanceTest = true;
    return layout;
}
}  // namespace

TaskLayer::TaskLayer() {
    // The kinds are added in the order of ItemKind, the index under which fileButtons later files
    // a row's buttons: action first, dismiss second.
    tracker().addKind(TapTracker::buyKind("gilded_button.png", "gilded_button_click.png"));
    tracker().addKind(TapTracker::buyKind("setting_close_button.png", "setting_close_button_click.png"));
}

TaskLayer::~TaskLayer() {
    // The rows are reference-counted and can outlive the page they were created with, so they are
    // told to let go of it first.
    for (const auto& row : rows_) row->detachPage();
}

bool TaskLayer::initWithSuperScene(GamePlay* scene, vg::Node* parent) {
    // The portraits come from the mercenary sheet.
    portraits_ = SheetLease("mercenary.plist");
    if (!initPanel(scene, parent, taskLayout())) return false;
    // Made only after the panel is set up; until then hireMercenary returns at once and isHiring
    // is false.
    hireSpend_ = std::make_unique<DiamondSpend>(DiamondSpend::purchase(*scene, kHireItem));
    const float W = getPanelSize().width;
    const float H = getPanelSize().height;

    lockLabel_ = gamestyle::boxedLabel(vg::formatText(text("TaskLayer_cpp_3"), kUnlockZones), 30,
                                       vg::Size(0.8f * W, 0.5f * H), gamestyle::bodyText());
    lockLabel_->setPosition(0.5f * W, 0.5f * H);
    getBackground()->addChild(lockLabel_, 3);

    vg::Sprite* board = getHeaderBoard();
    const vg::Size boardSize = board->getContentSize();
    vg::Label* caption = gamestyle::boxedLabel(text("TaskLayer_cpp_2"), 18,
                                               vg::Size(0.6f * boardSize.width, 0.8f * boardSize.height),
                                               gamestyle::white(), true);
    caption->setAnchorPoint(vg::Vec2(0, 0.5f));
    caption->setPosition(0.03f * boardSize.width, 0.5f * boardSize.height);
    board->addChild(caption, 1);
    hireButton_ = vg::MenuItemImage::create("gilded_button.png", "gilded_button_click.png",
                                            [this](vg::Ref*) { hireButtonCallback(); });
    vg::Label* hireCaption = gamestyle::label(text("TaskLayer_cpp_1"), 24, gamestyle::white());
    const vg::Size buttonSize = hireButton_->getContentSize();
    hireCaption->setPosition(0.53f * buttonSize.width, 0.5f * buttonSize.height);
    gamestyle::fitLabel(hireCaption, 0.85f * buttonSize.width);
    hireButton_->addChild(hireCaption, 1);
    hireButton_->setPosition(0.85f * boardSize.width, 0.5f * boardSize.height);
    vg::Menu* menu = vg::Menu::createWithArray({hireButton_});
    menu->setPosition(0, 0);
    board->addChild(menu, 2);

    // The list takes 0.92 of the width with 0.04 left on either side. Its height of 0.75 from 0.04
    // up ends at 0.79, under the header board centred at 0.87.
    list_ = vg::ScrollView::create(vg::Size(0.92f * W, 0.75f * H));
    list_->setDirection(vg::ScrollView::Direction::Vertical);
    list_->setBounceable(true);
    list_->setPosition(0.04f * W, 0.04f * H);
    list_->setContentOffset(vg::Vec2(0, 0));
    getBackground()->addChild(list_, 2);

    updateTaskLayer();
    return true;
}

// Strictly more: 150 open zones keep the page locked, 151 unlock it.
bool TaskLayer::isUnlocked() const { return scene()->unlockedZoneCount > kUnlockZones; }

float TaskLayer::rowPitch() const {
    vg::Sprite* board = getHeaderBoard();
    // The distance from one row's position to the next, with the row scale already in it: a header
    // board 100 high gives 0.92 * 150 + 15 = 153.
    return kRowScale * 1.5f * board->getContentSize().height + kRowGap;
}

void TaskLayer::updateTaskLayer() {
    // The rows are made even while the page is locked (a new run below the
    // zone), hidden: their tasks keep counting down.
    if (!rowsBuilt_) {
        rowsBuilt_ = true;
        initTaskUI();
    }
    const bool unlocked = isUnlocked();
    lockLabel_->setVisible(!unlocked);
    list_->setVisible(unlocked);
}

TaskPrefabUI* TaskLayer::makeRow(vg::Dictionary* record) {
    TaskPrefabUI* row = TaskPrefabUI::create(scene(), this);
    // Scaled before the callers take the bounding box, so the size they place the row by is the
    // scaled one.
    row->setScale(kRowScale);
    row->setShowData(record);
    list_->getContainer()->addChild(row);
    // rows_ takes its own reference and the new row goes to the end, the lowest place, so the
    // order in rows_ matches the order on screen.
    rows_.emplace_back(row);
    fileButtons(row);
    return row;
}

void TaskLayer::initTaskUI() {
    vg::Array* records = taskLogic::getInstance()->getTaskServerData();
    const int n = taskLogic::getInstance()->getMercenaryCount();
    const float pitch = rowPitch();
    int k = 0;
    for (const auto& item : records->items()) {
        auto* record = dynamic_cast<vg::Dictionary*>(item.get());
        // Entries that are no dictionary or have no nameId get no row and use up no place.
        if (!record || !recordAccess::holds(record, "nameId")) continue;
        ++k;
        listHeight_ += pitch;
        TaskPrefabUI* row = makeRow(record);
        const vg::Size size = row->getBoundingBox().size;
        // The first record goes highest. With three mercenaries and a pitch of 153 the rows start
        // at 306, 153 and 0, plus half a row's height as they are placed by their centre. This
        // needs n to equal the number of records that pass the test above, or the last row would
        // not end at the bottom.
        row->setPosition(0.5f * size.width, static_cast<float>(n - k) * pitch + 0.5f * size.height);
    }
    updateScrollView();
}

// Does nothing for a null record or before the first build, which reads the whole list from the
// model anyway.
void TaskLayer::addOneMercenaryUI(vg::Dictionary* record) {
    if (!record || !rowsBuilt_) return;
    const float pitch = rowPitch();
    // The new row takes the bottom place, so the others move up by one pitch first; the loop must
    // run before makeRow adds the new row to rows_.
    for (const auto& row : rows_) row->setPositionY(row->getPositionY() + pitch);
    listHeight_ += pitch;
    TaskPrefabUI* row = makeRow(record);
    const vg::Size size = row->getBoundingBox().size;
    row->setPosition(0.5f * size.width, 0.5f * size.height);
    updateScrollView();
}

void TaskLayer::deleteOneMercenaryUI(TaskPrefabUI* row) {
    // A row the page does not hold changes nothing, so a second call for the same row does not
    // shrink the list again.
    const auto found = std::find_if(rows_.begin(), rows_.end(), [row](const auto& held) { return held.get() == row; });
    if (found == rows_.end()) return;
    listHeight_ = std::max(0.0f, listHeight_ - rowPitch());
    const float pitch = rowPitch();
    // The rows above it close the gap.
    for (auto above = rows_.begin(); above != found; ++above) (*above)->setPositionY((*above)->getPositionY() - pitch);
    // Holds the row past its removal from rows_, which may drop the last other reference while
    // this method is still using it.
    vg::RefPtr<TaskPrefabUI> keep(row);
    rows_.erase(found);
    // Comes after the erase, because the buttons are filed again from what is left in rows_.
    forgetButtons(row);
    updateScrollView();
}

void TaskLayer::updateScrollView() {
    const float W = 0.92f * getPanelSize().width;
    list_->setContentSize(vg::Size(W, listHeight_));
    // Lines up the top of the content with the top of the view. A view 600 high with 765 of rows
    // gets an offset of -165; with 306 of rows it gets 294, so a short list also starts at the
    // top. A position the player had scrolled to is given up.
    list_->setContentOffset(vg::Vec2(0, list_->getViewSize().height - listHeight_));
}

void TaskLayer::serverDealCallBack() {
    taskLogic* tasks = taskLogic::getInstance();
    // The server holds the limit; a hire confirmed past it adds no sixth.
    if (tasks->getMercenaryCount() >= kMaxMercenaries) return;
    // The model adds the mercenary first and the row is made from the record it returns; a null
    // record adds no row.
    addOneMercenaryUI(tasks->addOneMercenary());
}

void TaskLayer::fileButtons(TaskPrefabUI* row) {
    tracker().keep(kActionButtons, row->getActionButton());
    tracker().keep(kDismissButtons, row->getDismissButton());
}

void TaskLayer::forgetButtons(TaskPrefabUI*) {
    // The tracker is emptied as a whole and refilled from the rows still held, so the argument is
    // not needed.
    tracker().clearItems();
    for (const auto& row : rows_) fileButtons(row.get());
}

TaskPrefabUI* TaskLayer::rowWithId(int id) const {
    for (const auto& row : rows_)
        if (row->rowId() == id) return row.get();
    return nullptr;
}

bool TaskLayer::pressesAt(vg::Vec2 world) const {
    // The view's rectangle is tested as well as its visibility, since a row scrolled out of view
    // still has buttons in the tracker.
    return list_ && list_->isVisibleInTree() && list_->getViewRectInWorld().containsPoint(world);
}

void TaskLayer::onTaps(const TapTracker::Taps& taps, vg::Vec2) {
    if (!taps.withinSlop()) return;
    // The action button is looked up first and ends the handling, so one touch never sets off both
    // buttons. An id that belongs to no row gives null and is passed over.
    if (TaskPrefabUI* row = rowWithId(taps.tapped(kActionButtons))) {
        taskButtonCallback(row);
        return;
    }
    if (TaskPrefabUI* row = rowWithId(taps.tapped(kDismissButtons))) dismissButtonCallback(row);
}

void TaskLayer::taskButtonCallback(TaskPrefabUI* row) {
    // What the one button does depends on the row: an idle one opens the task choice, a running
    // one the check box, and a finished one takes its reward without asking.
    switch (row->state()) {
    case TaskPrefabUI::kIdle: showTaskBox::create(scene(), row); break;
    case TaskPrefabUI::kRunning: CheckTaskMsg::create(scene(), row); break;
    case TaskPrefabUI::kReady: row->acceptReward(); break;
    default: break;
    }
}

void TaskLayer::dismissButtonCallback(TaskPrefabUI* row) { DeleteMercenaryBox::create(scene(), row); }

void TaskLayer::hireButtonCallback() {
    GamePlay* play = scene();
    if (!isListening()) return;
    // A locked page still answers the button, with the same text that covers the list, and opens
    // no box.
    if (!isUnlocked()) {
        play->ShowAlertMessage(vg::formatText(text("TaskLayer_cpp_3"), kUnlockZones));
        return;
    }
    ShowHireBox::create(play, this);
}

int TaskLayer::hirePrice() const {
    // Adding 0.5 before the cut rounds to the nearest whole number: 19.99 becomes 20, where the
    // cast alone would give 19.
    return static_cast<int>(StoreItemHandle::getInstance()->getStoreCurPrice(kHireItem) + 0.5f);
}

void TaskLayer::hireMercenary() {
    if (!hireSpend_) return;
    // Tested before the trade starts, so a full party spends nothing. serverDealCallBack tests
    // again, because the confirmation comes later and the count may have changed by then.
    if (taskLogic::getInstance()->getMercenaryCount() >= kMaxMercenaries) {
        scene()->ShowAlertMessage(vg::formatText(text("ShowHireBox_cpp_2"), kMaxMercenaries));
        return;
    }
    // Confirmed: the model calls serverDealCallBack through the scene.
    hireSpend_->press();
}

ConfirmDialog::Options TaskLayer::boxOptions(PopupKind kind, std::string message) {
    ConfirmDialog::Options options;
    options.kind = kind;
    // The left button confirms and the right one cancels; a caller supplies only the kind and the
    // message, and may still change the returned options before opening its box.
    options.variant = PopupFrame::Variant::SelfAdding;
    options.message = std::move(message);
    options.messageSize = 30;
    options.messageAt = vg::Vec2(0.5f, 0.6f);
    options.confirmCaption = text("PopupLayer_cpp_24");
    options.cancelCaption = text("AncientResetLayer_cpp_3");
    options.confirmAt = vg::Vec2(0.3f, 0.2f);
    options.cancelAt = vg::Vec2(0.7f, 0.2f);
    options.captionSize = 26;
    return options;
}
