/*
 * Builds a scrolling list of 25 names and values with a hero-soul bonus line, and fills it from
 * the scene and the engine's history record. createList and updateRows are static and share
 * nothing but the Rows they pass, so the list can be put on another background as well. The list
 * has to be created before it is updated. A row is known only by its position, so the order in
 * nameKey and in updateRows must agree.
 */
#include "panels/PanelRecordLayer.h"

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "model/base/RecordAccess.h"
#include "model/base/SpecialCalc.h"
#include "platform/base/Dictionary.h"
#include "platform/base/TextFormat.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/widgets/ScrollView.h"

using namespace recordAccess;
using gamestyle::text;

namespace {
ListPanel::Layout recordLayout() {
    ListPanel::Layout layout;
    layout.panelIndex = PanelRecordLayer::kPanelIndex;
    layout.activeBarX = 0.523f;
    layout.headerBoard = false;
    // The base panel's table is left without an area, because the rows here are plain labels in a
    // scroll view of their own.
    layout.table = vg::Rect(0, 0, 0, 0);
    return layout;
}

// Between a row's name and its value.
constexpr float kValueGap = 6;

std::string key(int n) { return vg::formatText("PanelRecordLayer_cpp_%d", n); }
}  // namespace

// Rows 0 to 23 use keys 1 to 24. Key 25 belongs to the bonus line, so row 24 jumps to key 36.
std::string PanelRecordLayer::nameKey(int row) { return key(row < 24 ? row + 1 : 36); }

// Picks the largest unit that fits and cuts off the rest; the four unit texts have consecutive
// keys from firstKey. With firstKey 27, 7322 seconds uses key 29 and shows 2 hours. A negative or
// NaN time counts as 0 seconds.
std::string PanelRecordLayer::timeText(double seconds, int firstKey) {
    const long s = seconds > 0 ? static_cast<long>(seconds) : 0;
    if (s <= 59) return vg::formatText(text(key(firstKey)), static_cast<int>(s));
    if (s <= 3599) return vg::formatText(text(key(firstKey + 1)), static_cast<int>(s / 60));
    if (s <= 86399) return vg::formatText(text(key(firstKey + 2)), static_cast<int>(s / 3600));
    return vg::formatText(text(key(firstKey + 3)), static_cast<int>(s / 86400));
}

PanelRecordLayer::PanelRecordLayer() = default;
PanelRecordLayer::~PanelRecordLayer() = default;

bool PanelRecordLayer::initWithSuperScene(GamePlay* scene, vg::Node* parent) {
    if (!initPanel(scene, parent, recordLayout())) return false;
    // Needs the background and size that initPanel sets up, and must come before the first update.
    rows_ = createList(getBackground(), getPanelSize());
    updateRecordPanel();
    return true;
}

// Before the list exists this has no effect, as the empty Rows fails the size check in updateRows.
void PanelRecordLayer::updateRecordPanel() { updateRows(scene(), rows_); }

PanelRecordLayer::Rows PanelRecordLayer::createList(vg::Node* background, const vg::Size& size) {
    const float W = size.width;
    const float H = size.height;
    vg::Sprite* more = gamestyle::sprite("hero_tbl_more.png");
    more->setPosition(0.5f * W, 0.06f * H);
    background->addChild(more, 2);
    // The board stretched under the whole list, whatever the art's size.
    vg::Sprite* board = gamestyle::sprite("rewardBg.png");
    board->setPosition(0.5f * W, 0.505f * H);
    const vg::Size boardSize = board->getContentSize();
    // Art without a size would lead to a division by zero, so it is left unscaled. Otherwise art
    // 200 wide on a panel of 600 is stretched by 588 / 200 = 2.94.
    if (boardSize.width > 0 && boardSize.height > 0) {
        board->setScaleX(0.98f * W / boardSize.width);
        board->setScaleY(0.9f * H / boardSize.height);
    }
    background->addChild(board, 1);
    vg::ScrollView* scroll = vg::ScrollView::create(vg::Size(0.9f * W, 0.81f * H));
    scroll->setDirection(vg::ScrollView::Direction::Vertical);
    scroll->setPosition(0.05f * W, 0.1f * H);
    background->addChild(scroll, 2);

    Rows rows;
    const vg::Size view = scroll->getViewSize();
    const vg::Color4B brown = gamestyle::bodyText();
    for (int i = 0; i < kRows; ++i) {
        // Heights count upwards, so row 0 is the highest at 25 * 0.07 + 0.1 = 1.85 view heights
        // and row 24 the lowest at 0.17. The bonus line sits below them at 0.05.
        const float y = view.height * (static_cast<float>(kRows - i) * 0.07f + 0.1f);
        vg::Label* name = gamestyle::label(text(nameKey(i)), 20, brown);
        name->setAnchorPoint(vg::Vec2(0, 0.5f));
        name->setPosition(0, y);
        scroll->getContainer()->addChild(name);
        vg::Label* value = gamestyle::label("0", 20, brown);
        value->setAnchorPoint(vg::Vec2(0, 0.5f));
        // The value starts after the measured width of its name, so names of different lengths in
        // other languages do not run into it.
        value->setPosition(name->getContentSize().width + kValueGap, y);
        scroll->getContainer()->addChild(value);
        rows.values.push_back(value);
    }
    rows.bonus = gamestyle::label(text("PanelRecordLayer_cpp_25"), 20, brown);
    rows.bonus->setAnchorPoint(vg::Vec2(0, 0.5f));
    rows.bonus->setPosition(0, 0.05f * view.height);
    scroll->getContainer()->addChild(rows.bonus);
    // Comes to 1.9 view heights, a little above the first row. The offset set below is then -0.9
    // view heights, which opens the list at its top.
    const float height = view.height * (static_cast<float>(kRows) * 0.07f + 0.15f);
    scroll->setContentSize(vg::Size(view.width, height));
    scroll->setContentOffset(vg::Vec2(0, view.height - height));
    return rows;
}

void PanelRecordLayer::updateRows(GamePlay* play, const Rows& rows) {
    // Leaves the labels as they are when there is no scene or engine, or when the Rows did not
    // come from createList.
    if (!play || !play->engine || rows.values.size() != static_cast<std::size_t>(kRows) || !rows.bonus) return;
    // The reference keeps the record alive while the plain pointer and the two helpers below read
    // from it.
    const vg::RefPtr<vg::Dictionary> history = play->engine->getHistoryInfos();
    const vg::Dictionary* h = history.get();
    auto big = [&](const char* field) { return play->bigText(bigOf(h, field)); };
    auto whole = [&](const char* field) { return vg::formatText("%d", intOf(h, field)); };
    // The entries must stay in the order of nameKey. An entry too few would still compile and
    // leave the last row blank. The division by 2000 is a whole one, so 4500 hero levels show 2.
    // The two play times use keys 27 to 30 and 31 to 34.
    const std::string shown[kRows] = {
        " " + play->bigText(play->currentDps),
        play->bigText(play->clickDamage),
        " " + play->bigText(play->currentGold),
        whole("totalClick"),
        whole("mostClickPerSec"),
        whole("totalMonsterKill"),
        whole("totalBossKill"),
        whole("treasureChests"),
        big("totalGold"),
        whole("totalHeroLevels"),
        vg::formatText(text("PanelRecordLayer_cpp_26"), intOf(h, "totalHeroLevels") / 2000),
        whole("upgradePurchased"),
        whole("highestZone"),
        vg::formatText("%d%%", intOf(h, "criticalClickChance")),
        vg::formatText("%dx", intOf(h, "criticalClickMultiplier")),
        whole("totalCriticalClicks"),
        whole("mostCriticalClickPerSec"),
        whole("worldAscensions"),
        big("goldSacrificedInWA"),
        big("dpsSacrificedInWA"),
        " " + big("goldGainedLast60Sec"),
        timeText(numberOf(h, "timePlaySinceFirstClick"), 27),
        timeText(numberOf(h, "timePlaySinceLastAScension"), 31),
        big("heroSouls"),
        vg::formatText("%d", play->getCardCount()),
    };
    for (int i = 0; i < kRows; ++i) rows.values[static_cast<std::size_t>(i)]->setString(shown[i]);
    // Cut to a whole number just to decide whether the line shows: a bonus of 0.9 hides it. The
    // text itself is made from the full value.
    const int bonus = static_cast<int>(numberOf(h, "heroSoulBonus"));
    rows.bonus->setVisible(bonus >= 1);
    if (bonus >= 1) rows.bonus->setString(vg::formatText(text("PanelRecordLayer_cpp_35"), play->bigText(bigOf(h, "heroSoulBonus"))));
}
