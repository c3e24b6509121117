/*
 * Builds a scrolling grid of achievement icons and offers diamonds as the share owned passes fixed
 * milestones. initWithSuperScene lays out the nodes once; UpdateAchievements then recolours the
 * icons from the engine's records, works out the percentage and hands over to CheckAchieveReward,
 * which sets the milestone line, reward button and tab badge. A claim runs that last step again,
 * both right after the press and when its outcome arrives. percent_, offeredItem_ and spend_ carry
 * the state between these calls. Icon taps go a separate way, through onTaps to openInfo.
 */
#include "panels/PanelAchievementLayer.h"

#include <sstream>

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "panels/PopupLayer.h"
#include "panels/kit/PopupFrame.h"
#include "model/base/RecordAccess.h"
#include "platform/actions/CallFunc.h"
#include "platform/actions/DelayTime.h"
#include "platform/actions/Sequence.h"
#include "platform/base/Array.h"
#include "platform/base/TextFormat.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Label.h"
#include "platform/scene/Layer.h"
#include "platform/scene/ProgressBar.h"
#include "platform/scene/Sprite.h"
#include "platform/widgets/ScrollView.h"

using namespace recordAccess;
using gamestyle::text;

namespace {
const vg::Color3B kGrey(90, 90, 90);
const vg::Color3B kWhite(255, 255, 255);
constexpr int kMarkerTag = 505;
constexpr int kHighlightTag = 506;
// The widest the bar and the reward button may be, as fractions of W.
constexpr float kBarRoom = 0.6f;
constexpr float kButtonRoom = 0.34f;

// Shrinks but never enlarges: a picture 500 wide in a room of 300 gets 0.6, one of 200 keeps 1. A
// zero width also gives 1, which avoids a division by zero.
float fitScale(float width, float room) { return width > room && width > 0 ? room / width : 1.0f; }

ListPanel::Layout achievementLayout() {
    ListPanel::Layout layout;
    layout.panelIndex = PanelAchievementLayer::kPanelIndex;
    layout.activeBarX = 0.328f;
    layout.headerBoard = false;
    layout.table = vg::Rect(0, 0, 0, 0);
    // A drag of the grid is a scroll, not a tap.
    layout.distanceTest = true;
    return layout;
}

// Compares whole comma-separated entries, so item 41 is not found in "141,410" as a plain
// substring search would find it. An empty list gives false.
bool claimed(const std::string& boughtItems, int itemId) {
    std::stringstream items(boughtItems);
    std::string entry;
    while (std::getline(items, entry, ','))
        if (!entry.empty() && entry == std::to_string(itemId)) return true;
    return false;
}
}  // namespace

// The rows must stay in rising order of percent: offerFor and nextMilestone stop at the first
// match, and CheckAchieveReward takes the last row as its fallback.
const std::vector<PanelAchievementLayer::Milestone>& PanelAchievementLayer::milestones() {
    static const std::vector<Milestone> table = {{25, 25, 41}, {50, 50, 42},   {70, 100, 43},
                                                 {80, 125, 44}, {90, 150, 45}, {100, 300, 46}};
    return table;
}

// Rewards come up in table order, so a later one waits until those before it are claimed. With 60
// % and "41" in the list, the 25 % row is skipped and the 50 % row is claimable; with 20 % and an
// empty list the 25 % row is offered but not claimable.
PanelAchievementLayer::Offer PanelAchievementLayer::offerFor(int percent, const std::string& boughtItems) {
    Offer offer;
    for (const Milestone& row : milestones()) {
        if (claimed(boughtItems, row.itemId)) continue;
        offer.milestone = row;
        offer.claimable = percent >= row.percent;
        return offer;
    }
    return offer;
}

// Looks at the share alone, not at claims: at exactly 50 it gives 70, even while the 50 % reward
// is still unclaimed.
int PanelAchievementLayer::nextMilestone(int percent) {
    for (const Milestone& row : milestones())
        if (row.percent > percent) return row.percent;
    return 0;
}

PanelAchievementLayer::PanelAchievementLayer() { tracker().addKind(TapTracker::plainKind()); }

PanelAchievementLayer::~PanelAchievementLayer() = default;

bool PanelAchievementLayer::initWithSuperScene(GamePlay* scene, vg::Node* parent, std::function<void(bool)> badge) {
    badge_ = std::move(badge);
    if (!initPanel(scene, parent, achievementLayout())) return false;
    const float W = getPanelSize().width;
    const float H = getPanelSize().height;
    vg::Sprite* background = getBackground();

    barFrame_ = gamestyle::sprite("lifebar_container.png");
    barFrame_->setPosition(0.35f * W, 0.86f * H);
    // The art's frame may be wider than its place left of the reward button.
    const float barScale = fitScale(barFrame_->getContentSize().width, kBarRoom * W);
    barFrame_->setScale(barScale);
    background->addChild(barFrame_, 1);
    bar_ = vg::ProgressBar::create(gamestyle::sprite("lifebar_progress.png"));
    bar_->setType(vg::ProgressBar::Type::Bar);
    bar_->setMidpoint(vg::Vec2(0, 1));
    bar_->setBarChangeRate(vg::Vec2(1, 0));
    bar_->setPosition(barFrame_->getPosition());
    // The fill takes the frame's scale and position, so the two stay aligned when the frame is
    // shrunk.
    bar_->setScale(barScale);
    background->addChild(bar_, 2);
    percentLabel_ = gamestyle::label("0%", 20, vg::Color4B(252, 214, 139, 255));
    percentLabel_->setPosition(barFrame_->getPosition());
    background->addChild(percentLabel_, 3);

    scroll_ = vg::ScrollView::create(vg::Size(0.88f * W, 0.73f * H));
    scroll_->setDirection(vg::ScrollView::Direction::Vertical);
    scroll_->setPosition(0.06f * W, 0.08f * H);
    background->addChild(scroll_, 1);
    vg::Array* achievements = scene->engine->getAchievementInfos();
    // A null list counts as empty: the loop is skipped, cell keeps its zero size and the content
    // height becomes 0.
    const int n = achievements ? static_cast<int>(achievements->count()) : 0;
    vg::Size cell;
    for (int i = 0; i < n; ++i) {
        const vg::Dictionary* achievement = dictAt(achievements, i);
        vg::Sprite* icon = gamestyle::sprite(vg::formatText("%s.png", textOf(achievement, "fileName")));
        // Six to a row within the view, whatever the art's size.
        const float iconScale = fitScale(icon->getContentSize().width * (1.04f * (kPerRow - 1) + 1.3f), 0.88f * W);
        // The factor passed to fitScale is 1.04 * 5 + 1.3 = 6.5 icon widths: five steps between
        // six centres, plus a margin at both ends. With W at 1000 the room is 880, so an icon 200
        // wide would need 1300 and is scaled to about 0.68.
        icon->setScale(iconScale);
        const vg::Size size(icon->getContentSize().width * iconScale, icon->getContentSize().height * iconScale);
        cell = size;
        // y grows upwards, so the row number is turned round to put the first icons on top. With
        // 14 icons, icon 0 lies 2.5 row steps up and icon 13, in the last row, 0.5 steps up.
        icon->setPosition(0.65f * size.width + 1.04f * size.width * static_cast<float>(i % kPerRow),
                          1.04f * size.height * (static_cast<float>((n - 1) / kPerRow - i / kPerRow) + 0.5f));
        // The tag is the index into the engine's achievement list; UpdateAchievements looks the
        // record up by it, and the info popup is opened with it.
        icon->setTag(i);
        scroll_->getContainer()->addChild(icon);
        tracker().keep(kIcons, icon);
    }
    // Rows top-down; the content starts at its top.
    const float rows = static_cast<float>((n + kPerRow - 1) / kPerRow);
    // The row count is rounded up, so 14 icons give 3 rows. The step of 1.04 must match the one
    // used to place the icons, or the content would be too short or too tall for them.
    const float height = 1.04f * cell.height * rows;
    scroll_->setContentSize(vg::Size(0.88f * W, height));
    // Lines the top of the content up with the top of the view: a view 730 high with content of
    // 1000 gets an offset of -270. An offset of 0 would show the bottom rows first.
    scroll_->setContentOffset(vg::Vec2(0, scroll_->getViewSize().height - height));

    vg::Sprite* more = gamestyle::sprite("hero_tbl_more.png");
    more->setPosition(0.5f * W, 0.06f * H);
    background->addChild(more, 2);

    milestoneLabel_ = gamestyle::label("", 20, gamestyle::bodyText());
    milestoneLabel_->setAnchorPoint(vg::Vec2(0, 0.5f));
    milestoneLabel_->setPosition(0.08f * W, 0.935f * H);
    background->addChild(milestoneLabel_, 3);
    rewardButton_ = vg::MenuItemImage::create("store_button_container.png", "store_button_click_container.png",
                                              [this](vg::Ref*) { rewardBtnCallBack(); });
    rewardButton_->setPosition(0.8f * W, 0.875f * H);
    rewardButton_->setScale(fitScale(rewardButton_->getContentSize().width, kButtonRoom * W));
    // The width left for the milestone line. The line starts at 0.08 W, and taking 0.1 W off the
    // button's left edge leaves a gap of 0.02 W before it. This has to follow setScale, since it
    // uses the button's drawn width.
    milestoneRoom_ = 0.8f * W - 0.5f * rewardButton_->getContentSize().width * rewardButton_->getScale() - 0.1f * W;
    const vg::Size buttonSize = rewardButton_->getContentSize();
    vg::Sprite* diamond = gamestyle::sprite("smallDiamond.png");
    diamond->setPosition(0.3f * buttonSize.width, buttonSize.height);
    rewardButton_->addChild(diamond, 1);
    rewardLabel_ = gamestyle::label("", 22, gamestyle::white());
    rewardLabel_->enableOutline(vg::Color4B(0, 0, 0, 255), 1);
    rewardLabel_->setAnchorPoint(vg::Vec2(0, 0.5f));
    rewardLabel_->setPosition(diamond->getPositionX() + 0.5f * diamond->getContentSize().width + 2, buttonSize.height);
    rewardButton_->addChild(rewardLabel_, 1);
    vg::Label* caption = gamestyle::label(text("rankingLayer_cpp_9"), 26, gamestyle::white());
    caption->setPosition(0.5f * buttonSize.width, 0.5f * buttonSize.height);
    gamestyle::fitLabel(caption, 0.9f * buttonSize.width);
    // CheckAchieveReward finds the caption by this name to grey it along with the button.
    rewardButton_->addChild(caption, 1, "caption");
    vg::Menu* menu = vg::Menu::createWithArray({rewardButton_});
    menu->setPosition(0, 0);
    background->addChild(menu, 3);

    // Comes last because it writes to the bar, the labels and the reward button, all of which must
    // exist by now.
    UpdateAchievements();
    return true;
}

// Counts over the icons built at the start, with ownership read afresh from the engine.
void PanelAchievementLayer::UpdateAchievements() {
    vg::Array* achievements = scene()->engine->getAchievementInfos();
    int owned = 0;
    for (const vg::RefPtr<vg::Node>& icon : icons()) {
        const bool has = flagOf(dictAt(achievements, icon->getTag()), "owned");
        icon->setColor(has ? kWhite : kGrey);
        if (has) ++owned;
    }
    const std::size_t n = icons().size();
    // The share is cut down, not rounded: 29 of 30 gives 96, so the 100 % milestone is reached
    // only with all of them owned. No icons gives 0 instead of a division by zero.
    percent_ = n ? static_cast<int>(static_cast<double>(owned) / static_cast<double>(n) * 100.0) : 0;
    bar_->setPercentage(static_cast<float>(percent_));
    percentLabel_->setString(vg::formatText("%d%%", percent_));
    CheckAchieveReward();
}

bool PanelAchievementLayer::CheckAchieveReward() {
    const int next = nextMilestone(percent_);
    if (next > 0) {
        milestoneLabel_->setString(vg::formatText(text("PanelAchievementLayer_cpp_1"), next));
        // Back to full scale before fitting, so that a shrink made for an earlier, longer text
        // does not carry over.
        milestoneLabel_->setScale(1);
        gamestyle::fitLabel(milestoneLabel_, milestoneRoom_);
        // Created at the first need and just moved on later calls, so repeated refreshes do not
        // stack up markers.
        if (!marker_) {
            marker_ = gamestyle::sprite("smallDiamond.png");
            marker_->setScale(0.6f);
            // On the bar: above it the milestone line has no room for it.
            getBackground()->addChild(marker_, 3, kMarkerTag);
        }
        // Measures from the frame's left edge in drawn width. A frame 300 wide centred at 175
        // starts at 25, so the 50 % milestone puts the marker at 175.
        const float width = barFrame_->getContentSize().width * barFrame_->getScale();
        marker_->setPosition(barFrame_->getPositionX() - 0.5f * width + width * static_cast<float>(next) / 100.0f,
                             barFrame_->getPositionY());
    } else {
        milestoneLabel_->setString(text("PanelAchievementLayer_cpp_2"));
        milestoneLabel_->setScale(1);
        gamestyle::fitLabel(milestoneLabel_, milestoneRoom_);
    }
    const Offer offer = offerFor(percent_, scene()->engine->boughtItems);
    // With all rewards claimed the button still shows the last row's diamonds, but claimable is
    // false then and it stays disabled.
    const Milestone shown = offer.milestone ? *offer.milestone : milestones().back();
    rewardLabel_->setString(vg::formatText(text("CallNewHeroLayer_cpp_3"), shown.diamonds));
    // Zero means there is nothing to claim, which rewardBtnCallBack checks before it starts a
    // trade.
    offeredItem_ = offer.claimable ? shown.itemId : 0;
    const bool usable = offer.claimable && !isClaiming();
    rewardButton_->setEnabled(usable);
    rewardButton_->setColor(usable ? kWhite : kGrey);
    if (vg::Node* caption = rewardButton_->getChildByName("caption")) caption->setColor(usable ? kWhite : kGrey);
    // The badge follows claimable, not usable, so it stays lit while a claim is waiting even
    // though the button is greyed.
    if (badge_) badge_(offer.claimable);
    return offer.claimable;
}

void PanelAchievementLayer::rewardBtnCallBack() {
    // One claim at a time: a press while one waits sends nothing.
    if (offeredItem_ == 0 || isClaiming()) return;
    scene()->playEffect(1);
    // emplace destroys the previous trade object; the isClaiming check above ensures that it is
    // not one still waiting.
    spend_.emplace(DiamondSpend::grant(*scene(), offeredItem_));
    spend_->press([this](DiamondSpend::Outcome) {
        // Confirmed: the model has the claim; else the button works again.
        CheckAchieveReward();
    });
    // Greys the button at once if the trade is now waiting, without holding on for the outcome.
    CheckAchieveReward();
}

// Limits presses to the grid's window, because icons scrolled out of sight still have positions
// beyond its edges.
bool PanelAchievementLayer::pressesAt(vg::Vec2 world) const {
    return scroll_ && scroll_->isVisibleInTree() && scroll_->getViewRectInWorld().containsPoint(world);
}

void PanelAchievementLayer::onTaps(const TapTracker::Taps& taps, vg::Vec2) {
    scene()->longPressPending = false;
    if (taps.tapped(kIcons) != TapTracker::kNone) openInfo(taps.tapped(kIcons));
}

void PanelAchievementLayer::openInfo(int index) {
    vg::Node* icon = tracker().find(kIcons, index);
    if (!icon) return;
    GamePlay* play = scene();
    play->infoPopupKind = PopupLayer::kAchievement;
    play->infoPopupIndex = index;
    // A second tap during the delay would otherwise lay another highlight over the first.
    icon->removeChildByTag(kHighlightTag);
    vg::Sprite* highlight = gamestyle::sprite("sel_mask_button.png");
    highlight->setScale(0.9f);
    highlight->setPosition(0.5f * icon->getContentSize().width, 0.5f * icon->getContentSize().height);
    icon->addChild(highlight, 1, kHighlightTag);
    // The reference keeps the icon alive until the delayed callback has used it, even if the grid
    // lets go of it.
    vg::RefPtr<vg::Node> held(icon);
    // Drops the popup still pending from an earlier tap, so two quick taps open just the later
    // one. This stops whatever else runs on the container too.
    getContainer()->stopAllActions();
    getContainer()->runAction(vg::Sequence::create({vg::DelayTime::create(kHighlightSeconds), vg::CallFunc::create([play, held, index] {
        held->removeChildByTag(kHighlightTag);
        if (play->popupOpen) return;
        // Set again because these fields are shared through GamePlay and may have been overwritten
        // during the delay.
        play->infoPopupKind = PopupLayer::kAchievement;
        play->infoPopupIndex = index;
        play->popups().open(PopupRequest::of(PopupKind::Info));
    })}));
}

// Brings icons, percentage and reward up to date on showing, as ownership may have changed while
// the page was hidden.
void PanelAchievementLayer::onShown(bool show) {
    if (show) UpdateAchievements();
}
