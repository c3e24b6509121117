/*
 * Fills a popup frame with one of six pages: an upgrade, an achievement, a relic item, an ancient,
 * a skill or the souls bonus. The scene's infoPopupKind and infoPopupIndex choose the page and
 * must be set before opening, because they are copied once during the build. A page whose record
 * is missing leaves the frame empty. Presses come back through onButton, which changes the model
 * and refreshes the scene; buying and equipping then close the popup, while levelling an ancient
 * keeps it open and redraws it.
 */
#include "panels/PopupLayer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "battle/TreasuresLayer.h"
#include "model/RelicItemHandle.h"
#include "model/base/BigNumbers.h"
#include "model/base/RecordAccess.h"
#include "panels/RecoverEquipItemLayer.h"
#include "panels/kit/ConfirmDialog.h"
#include "panels/kit/RarityColor.h"
#include "panels/kit/VStack.h"
#include "platform/base/Array.h"
#include "platform/base/Dictionary.h"
#include "platform/base/Log.h"
#include "platform/base/TextFormat.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/widgets/ScrollView.h"

using namespace recordAccess;
using gamestyle::text;

namespace {
const vg::Color4B kRed(245, 51, 1, 255);
const vg::Color4B kLockRed(255, 51, 1, 255);
const vg::Color4B kLightYellow(255, 255, 1, 255);
const vg::Color4B kBlack(0, 0, 0, 255);
constexpr float kLineX = 0.1f;

// Searches depth first, so lines inside a scroll view's container are found too. Where several
// share a name, as the relic properties do, the first one met is returned; a node with the right
// name that is no label is searched like any other.
vg::Label* findLine(const vg::Node* node, const std::string& name) {
    if (!node) return nullptr;
    for (const auto& child : node->getChildren()) {
        if (child->getName() == name)
            if (auto* label = dynamic_cast<vg::Label*>(child.get())) return label;
        if (vg::Label* found = findLine(child.get(), name)) return found;
    }
    return nullptr;
}

// A format from the data or the text table with its values: when it does
// not take exactly those, the text shows unformatted and the log says so.
std::string checkedText(const char* what, const std::string& format, const std::vector<vg::FormatArg>& values) {
    // The what argument names the text in the log only; it never reaches the popup.
    std::string shown;
    if (!vg::TextFormat::formatExactly(format, values, shown))
        vg::Log::print("PopupLayer: the %s text does not take its values; shown unformatted", what);
    return shown;
}

// A relic property's rate for its description: an integer conversion
// gets the rate rounded up, any other the rate itself.
std::string propertyText(const std::string& format, float rate) {
    std::vector<vg::FormatArg::Kind> kinds;
    // Whole only when the format takes exactly one value and that value is an integer. A format
    // that cannot be read, or takes two, goes on with the plain rate and is left to checkedText to
    // refuse.
    const bool whole = vg::TextFormat::argumentKinds(format, kinds) && kinds.size() == 1 &&
                       kinds.front() == vg::FormatArg::Kind::Integer;
    if (!whole) return checkedText("relic property", format, {static_cast<double>(rate)});
    // A rate of 2.3 becomes 3 here. A rate that is not a number has no ceiling and no place in the
    // clamp below, so it counts as 0.
    const double up = std::isnan(rate) ? 0.0 : std::ceil(static_cast<double>(rate));
    // Casting a double outside the range of int is undefined, so the value is limited before the
    // cast.
    const double limit = static_cast<double>(std::numeric_limits<int>::max());
    return checkedText("relic property", format, {static_cast<int>(std::clamp(up, -limit, limit))});
}

const vg::Color4B kRelicLevel(252, 214, 139, 255);
const vg::Color4B kYellow(255, 255, 0, 255);
const vg::Color3B kGrey(90, 90, 90);
constexpr int kGreyedOpacity = 250;
constexpr int kHundredLevels = 100;
constexpr int kThousandLevels = 1000;

// The levels a press may buy: count, or fewer below a maximum level.
int levelsOffered(const vg::Dictionary* ancient, int count) {
    // A maximum of 0 or less means no limit. With a maximum of 150 and level 100, a press for 100
    // offers 50; at level 150 or beyond it offers 0, never a negative count.
    const int maxLevel = intOf(ancient, "maxLevel");
    if (maxLevel <= 0) return count;
    return std::clamp(maxLevel - intOf(ancient, "level"), 0, count);
}

// A white caption with a black outline, centred on the button.
void captionButton(vg::MenuItem* button, const std::string& caption, float size) {
    vg::Label* shown = gamestyle::label(caption, size, gamestyle::white());
    shown->enableOutline(kBlack, 1);
    const vg::Size box = button->getContentSize();
    shown->setPosition(0.5f * box.width, 0.5f * box.height);
    gamestyle::fitLabel(shown, 0.92f * box.width);
    // As a child of the button the caption moves along when the relic page sets its two buttons
    // apart.
    button->addChild(shown, 1, "caption");
}
}  // namespace

int PopupLayer::heroLevel(int heroId) const {
    // The shown heroes (the box hero among them once called), then every
    // hero of the table; a hero found in neither has no level.
    for (vg::Array* heroes : {scene_->heroInfos.get(), scene_->engine->getGildedInfos()}) {
        // Either list may be absent; the search then goes on with the other. The first match wins,
        // so a shown hero's level is preferred to the one in the table.
        if (!heroes) continue;
        for (const auto& item : heroes->items())
            if (const vg::Dictionary* hero = asDict(item.get()); hero && intOf(hero, "id") == heroId)
                return intOf(hero, "level");
    }
    // Level 0 makes an upgrade that needs level 1 or more count as locked.
    return 0;
}

vg::RefPtr<PopupLayer> PopupLayer::create() { return vg::RefPtr<PopupLayer>::adopt(new PopupLayer()); }

PopupLayer* PopupLayer::open(GamePlay* scene) {
    vg::RefPtr<PopupLayer> popup = create();
    popup->initWithSuperScene(scene);
    return popup.get();
}

bool PopupLayer::initWithSuperScene(GamePlay* scene) {
    Style style;
    style.variant = Variant::SecondLevel;
    style.kind = PopupKind::Info;
    // The pages measure the background and add their nodes to it, so the frame has to be open
    // before one of them runs.
    openFrame(scene, style);
    // Kept in the popup, so a later change of the scene's fields does not turn its buttons to
    // another record.
    kind_ = scene->infoPopupKind;
    index_ = scene->infoPopupIndex;
    switch (kind_) {
    case kUpgrade: showUpgrade(); break;
    case kAchievement: showAchievement(); break;
    case kRelicItem: showRelicItem(); break;
    case kAncient: showAncient(); break;
    case kSkill: showSkill(); break;
    case kAncientsBonus: showAncientsBonus(); break;
    default: break;
    }
    return true;
}

vg::Label* PopupLayer::line(const std::string& name) const { return findLine(getBackground(), name); }

vg::Label* PopupLayer::addLine(const std::string& name, const std::string& shown, float size, vg::Size box, float y,
                               const vg::Color4B& color) {
    vg::Label* made = addBoxedLabel(shown, size, box, color, vg::Vec2(kLineX, y), true);
    // From here y is the height of the line's middle, however many rows the text wraps to.
    made->setAnchorPoint(vg::Vec2(0, 0.5f));
    made->setPosition(at(kLineX, y));
    made->setName(name);
    return made;
}

// Works out first what stands in the way of buying (gold, hero level, zones), then stacks the
// texts in a scroll view and colours the unmet conditions red, and last adds the buy button unless
// the upgrade is owned already.
void PopupLayer::showUpgrade() {
    Engine& engine = *scene_->engine;
    vg::Dictionary* upgrade = engine.getUpgradeInfoByIndex(index_);
    if (!upgrade) return;
    const vg::Size& size = getBackgroundSize();
    const bool owned = flagOf(upgrade, "owned");
    const clickerNum cost = bigOf(upgrade, "cost");
    const int levelNeeded = intOf(upgrade, "level");
    const int heroId = intOf(upgrade, "heroId");
    upgradeName_ = textOf(upgrade, "name");
    upgradeId_ = intOf(upgrade, "id");
    const bool ascension = Engine::getAsecensionState(upgradeId_);
    vg::Array* zones = engine.getZoneList();
    // A missing zone list counts as too few zones. Upgrades that are no ascension skip this
    // condition altogether.
    const bool zonesMissing = ascension && (!zones || static_cast<int>(zones->count()) < kAscensionZones);
    const bool levelMissing = heroLevel(heroId) < levelNeeded;
    const bool affordable = bigNumbers::atLeast(scene_->currentGold, cost);

    // The texts take the board above the buy button (lowered a little for
    // them); what does not fit scrolls.
    constexpr float kBuyY = 0.15f;
    // An owned upgrade has no buy button, so its texts may start at 0.05 and take 0.9 of the
    // board; otherwise they start at 0.24 and take 0.71.
    const float viewBottom = owned ? 0.05f : 0.24f;
    const float viewHeight = (0.95f - viewBottom) * size.height;
    scroll_ = vg::ScrollView::create(vg::Size(size.width, viewHeight));
    scroll_->setDirection(vg::ScrollView::Direction::Vertical);
    scroll_->setPosition(0, viewBottom * size.height);
    getBackground()->addChild(scroll_, 1);

    // Bottom up: description, flavour, level, cost, ascension, name. A stack
    // taller than the view is made again in smaller type; what still does
    // not fit scrolls.
    constexpr float kUpgradeGap = 8;
    constexpr float kSmallerType = 0.8f;
    const std::string description = textOf(upgrade, "description");
    const std::string flavour = textOf(upgrade, "flavorText");
    // Makes the whole stack at one type size. It may run twice, so it empties the container first;
    // without that the second set of labels would lie over the first.
    auto build = [&](float type) {
        scroll_->getContainer()->removeAllChildren();
        VStack stack(scroll_->getContainer(), kLineX * size.width, kUpgradeGap);
        auto wrapped = [&](const std::string& name, const std::string& shown, float fontSize, float width,
                           const vg::Color4B& color) {
            vg::Label* made = gamestyle::label(shown, fontSize * type, color);
            made->setMaxLineWidth(width * size.width);
            made->setHorizontalAlignment(vg::TextHAlign::Left);
            made->setName(name);
            return made;
        };
        if (!description.empty()) stack.add(wrapped("description", description, 26, 0.85f, gamestyle::bodyText()));
        if (!flavour.empty()) stack.add(wrapped("flavour", flavour, 28, 0.83f, gamestyle::bodyText()));
        // The level line appears only while the level is missing, whereas the cost and ascension
        // lines stay and change colour.
        if (levelMissing)
            stack.add(wrapped("level", vg::formatText(text("PopupLayer_cpp_2"), levelNeeded), 28, 0.85f, kRed));
        if (!owned) {
            stack.add(wrapped("cost", vg::formatText(text("PopupLayer_cpp_1"), scene_->bigText(cost)), 28, 0.85f,
                              affordable ? kLightYellow : kRed));
        }
        if (ascension) {
            vg::Label* needed = wrapped("ascension", vg::formatText(text("PopupLayer_cpp_27"), kAscensionZones), 28,
                                        0.85f, zonesMissing ? kRed : kLightYellow);
            needed->enableOutline(kBlack, 1);
            stack.add(needed);
        }
        // Added last in a stack that grows upwards, so the name ends on top.
        stack.add(wrapped("name", upgradeName_, 34, 0.85f, gamestyle::green()));
        return stack;
    };
    VStack stack = build(1);
    // In a view 710 high, a stack of 800 is built again at 0.8: the 26 point description becomes
    // 20.8 and the 34 point name 27.2. Smaller type also wraps into fewer rows, so the height can
    // shrink by more than a fifth.
    if (stack.height() > viewHeight) stack = build(kSmallerType);
    // This has to be the stack built last, since the labels of an earlier one have been removed
    // from the container.
    stack.fitScrollView(scroll_, size.width);

    if (owned) return;
    vg::MenuItem* buyButton = addCaptionButton(text("PopupLayer_cpp_4"), kBuyTag, vg::Vec2(0.5f, kBuyY));
    // One unmet condition is enough to disable the button; the red lines above tell which it is.
    if (!affordable || levelMissing || zonesMissing) disableButton(buyButton);
}

void PopupLayer::showAchievement() {
    Engine& engine = *scene_->engine;
    // Called before the record is read, so the texts taken below are those it has just set.
    engine.setAchievementDescriptions();
    const vg::Dictionary* achievement = dictAt(engine.getAchievementInfos(), index_);
    if (!achievement) return;
    const vg::Color4B brown = gamestyle::bodyText();
    addLine("name", textOf(achievement, "name"), 34, vg::Size(0.8f, 0.2f), 0.78f, gamestyle::green());
    addLine("description", textOf(achievement, "description"), 26, vg::Size(0.8f, 0.15f), 0.66f, brown);
    // Reward, progress and flavour are optional. Name, description, reward and progress have fixed
    // heights, so an empty text leaves its row blank and the others do not move up.
    const std::string reward = textOf(achievement, "rewardText");
    if (!reward.empty()) addLine("reward", reward, 28, vg::Size(0.8f, 0.15f), 0.54f, brown);
    const std::string progress = textOf(achievement, "progress");
    if (!progress.empty()) addLine("progress", progress, 28, vg::Size(0.8f, 0.15f), 0.42f, brown);
    const std::string flavour = textOf(achievement, "flavorText");
    // Without a progress line at 0.42 there is more room, and the flavour text is centred at 0.25
    // instead of 0.15.
    if (!flavour.empty())
        addLine("flavour", flavour, 24, vg::Size(0.8f, 0.35f), progress.empty() ? 0.25f : 0.15f, brown);
}

void PopupLayer::showSkill() {
    Engine& engine = *scene_->engine;
    const vg::Dictionary* skill = dictAt(engine.getSkillInfos(), index_);
    if (!skill) return;
    const vg::Color4B brown = gamestyle::bodyText();
    const bool owned = flagOf(skill, "owned");
    addLine("name", textOf(skill, "name"), 34, vg::Size(0.75f, 0.2f), 0.75f, brown);
    // Only a locked skill has this line; the description further down then moves from 0.5 to 0.4
    // to clear it.
    if (!owned) addLine("lock", textOf(skill, "lockDescription"), 28, vg::Size(0.75f, 0.2f), 0.6f, kLockRed);
    std::string description = textOf(skill, "description");
    // This skill's description takes a value worked out now: a coefficient of 1.25 shows as 25,
    // and the cast cuts off any fraction.
    if (index_ == kDpsSkill) {
        // The text is a format from the data file: checked, never trusted.
        description = vg::formatText(description, static_cast<int>((engine.getDpsCoefficient() - 1.0) * 100));
    }
    addLine("description", description, 26, vg::Size(0.75f, 0.3f), owned ? 0.5f : 0.4f, brown);
}

// Needs no index: the souls, the bonus and the ascension count come straight from the scene and
// the engine.
void PopupLayer::showAncientsBonus() {
    Engine& engine = *scene_->engine;
    const vg::Color4B brown = gamestyle::bodyText();
    vg::Label* souls =
        addLabel(vg::formatText(text("PopupLayer_cpp_8"), scene_->bigText(bigNumbers::big(scene_->heroSouls))), 28,
                 brown, vg::Vec2(kLineX, 0.82f));
    // Anchored at the left middle like the lines from addLine, so its left edge meets theirs at
    // kLineX.
    souls->setAnchorPoint(vg::Vec2(0, 0.5f));
    souls->setName("souls");
    addLine("bonus",
            vg::formatText(text("PopupLayer_cpp_15"), scene_->bigText(bigNumbers::big(engine.getHistoryBonus()))), 28,
            vg::Size(0.85f, 0.2f), 0.68f, brown);
    addLine("ascend", vg::formatText(text("PopupLayer_cpp_23"), scene_->ascendCount), 28, vg::Size(0.85f, 0.4f), 0.43f,
            brown);
    vg::MenuItem* ok = addButton("gilded_button.png", "gilded_button_click.png", kOkTag, vg::Vec2(0.5f, 0.18f));
    vg::Label* caption = gamestyle::label(text("PopupLayer_cpp_24"), 28, gamestyle::white());
    caption->setPosition(0.5f * ok->getContentSize().width, 0.5f * ok->getContentSize().height);
    ok->addChild(caption, 1, "caption");
}

// Apart from the OK button, a tag counts only together with the page that makes its button, so a
// tag arriving on another page is ignored.
void PopupLayer::onButton(int tag) {
    if (tag == kBuyTag && kind_ == kUpgrade) {
        buy();
    } else if (tag == kOkTag) {
        close();
    } else if (kind_ == kRelicItem && tag == kEquipTag) {
        equipItem();
    } else if (kind_ == kRelicItem && tag == kSalvageTag) {
        // The question salvages the item shown and closes this popup too.
        RecoverEquipItemLayer::create(scene_, this);
    } else if (kind_ == kAncient && (tag == kLevel100Tag || tag == kLevel1000Tag)) {
        levelUpAncient(tag == kLevel1000Tag ? kThousandLevels : kHundredLevels);
    }
}

// Buys the shown upgrade and closes whether or not the engine accepts the purchase. An ascension
// goes on to its own popup; any other upgrade refreshes the scene and reports its name.
void PopupLayer::buy() {
    // Copied first: closing lets go of the popup.
    GamePlay* scene = scene_;
    const int index = index_;
    const int id = upgradeId_;
    const std::string name = upgradeName_;
    // False means nothing was bought: no refresh and no message follow, and the popup just closes.
    if (scene->engine->setUpgradeLevelUp(index)) {
        if (Engine::getAsecensionState(id)) {
            scene->popups().open(PopupRequest::of(PopupKind::Ascension));
        } else {
            scene->changedHeroIndex = -1;
            scene->RefreshAfterModelChange();
            scene->UpdateSkillButtons();
            scene->ShowAlertMessage(vg::formatText(text("PopupLayer_cpp_3"), name));
            // The treasures layer may not exist; the purchase stands without it and only the
            // forced box or chest is left out.
            if (scene->treasuresLayer) {
                if (id == kRandomBoxUpgrade) scene->treasuresLayer->forceRandomBox = true;
                if (id == kFlyingChestUpgrade) scene->treasuresLayer->forceFlyChest = true;
            }
        }
    }
    close();
}

void PopupLayer::showRelicItem() {
    RelicItemHandle* relics = RelicItemHandle::getInstance();
    // The popup keeps the item itself and not just its index, so that equipItem can tell whether
    // the selection still names it.
    item_ = relics->getSelectRelicItem();
    itemEquipped_ = relics->getSelectIsEquip();
    if (!item_) {
        vg::Log::print("PopupLayer: the relic selection (%d, %s) names no item; nothing shown",
                       relics->getSelectIndex(), itemEquipped_ ? "equipped" : "bag");
        return;
    }
    const vg::Size& size = getBackgroundSize();
    // From just above the buttons to the board's top edge.
    scroll_ = vg::ScrollView::create(vg::Size(size.width, 0.71f * size.height));
    scroll_->setDirection(vg::ScrollView::Direction::Vertical);
    scroll_->setPosition(0, 0.22f * size.height);
    getBackground()->addChild(scroll_, 1);
    vg::Node* content = scroll_->getContainer();

    // Bottom up, each line left-middle on its row: the properties, the
    // level, the name; the icon hangs from the name's top.
    float y = 0;
    auto place = [&](vg::Label* line, const char* name, float x) {
        line->setAnchorPoint(vg::Vec2(0, 0.5f));
        line->setPosition(x * size.width, y + 0.5f * line->getContentSize().height);
        line->setName(name);
        content->addChild(line, 1);
        return line->getContentSize().height;
    };
    int undefined = 0;
    for (const RelicProperty& property : item_->getProperties()) {
        const vg::Dictionary* definition = relics->getPropertyDic(property.getPropertyId());
        if (!definition) {
            // Counted here and logged once after the loop, so an item with several unknown
            // properties gives one log line. A skipped property takes no room.
            ++undefined;
            continue;
        }
        vg::Label* line = gamestyle::label(propertyText(textOf(definition, "effectDescription"), property.getRate()),
                                           24, gamestyle::white());
        line->enableOutline(kBlack, 1);
        // The width must be set before place() runs, since wrapping decides the height that
        // place() returns.
        line->setMaxLineWidth(0.8f * size.width);
        line->setHorizontalAlignment(vg::TextHAlign::Left);
        y += place(line, "property", kLineX) + 10;
    }
    if (undefined > 0) vg::Log::print("PopupLayer: %d relic properties have no definition; not shown", undefined);
    y += 20;
    vg::Label* level =
        gamestyle::label(checkedText("relic level", text("PopupLayer_cpp_31"), {item_->getLevel()}), 30, kRelicLevel);
    level->enableOutline(kBlack, 1);
    y += place(level, "level", 0.4f) + 20;
    vg::Label* name = gamestyle::label(item_->getName(), 30, gamestyle::white());
    name->enableOutline(kBlack, 1);
    // The name starts at 0.4 of the width, so 0.55 lets it reach 0.95 before it wraps.
    name->setMaxLineWidth(0.55f * size.width);
    name->setHorizontalAlignment(vg::TextHAlign::Left);
    // The upper edge of the text column; the icon is hung from this height by its top middle.
    const float nameTop = y + place(name, "name", 0.4f);

    vg::Sprite* frame = gamestyle::sprite("onelevel_container.png");
    frame->setAnchorPoint(vg::Vec2(0.5f, 1));
    frame->setPosition(0.2f * size.width, nameTop);
    frame->setName("icon");
    content->addChild(frame, 1);
    const vg::Vec2 middle(0.5f * frame->getContentSize().width, 0.5f * frame->getContentSize().height);
    vg::Sprite* rarity = gamestyle::sprite("onelevel_container_bg.png");
    rarity->setPosition(middle);
    frame->addChild(rarity);
    vg::Sprite* picture = gamestyle::sprite(item_->getTypeName() + ".png");
    picture->setPosition(middle);
    frame->addChild(picture, 1);
    // A colour that cannot be parsed leaves the rarity picture and the name in their own colours.
    if (const auto tint = RarityColor::parse(relics->getRelicItemTypeColor(item_->getRarity()))) {
        rarity->setColor(*tint);
        name->setColor(*tint);
    }

    // An icon taller than the lines would hang below the content: all go up.
    const float below = std::max(0.0f, frame->getContentSize().height - nameTop);
    if (below > 0)
        for (const auto& child : content->getChildren()) child->setPositionY(child->getPositionY() + below);
    const float height = std::max(nameTop, frame->getContentSize().height) + below + 20;
    scroll_->setContentSize(vg::Size(size.width, height));
    // Puts the content's top at the view's top. A view of 400 over content of 500 needs an offset
    // of -100; content of 300 needs +100, so a short item also starts at the top.
    scroll_->setContentOffset(vg::Vec2(0, scroll_->getViewSize().height - height));

    // In view-only mode the popup ends here, without either button.
    if (relics->getSelectFromPopup()) return;
    // A bag item with every slot taken can only be salvaged.
    const bool equipOffered = itemEquipped_ || relics->getEquipCount() < RelicItemHandle::kMaxCountedEquips;
    vg::MenuItem* salvage =
        addButton("gilded_button.png", "gilded_button_click.png", kSalvageTag, vg::Vec2(0.5f, 0.15f));
    captionButton(salvage, text("PopupLayer_cpp_29"), 28);
    if (!equipOffered) return;
    // Both buttons are made at the middle. Moving each by a full button width puts their centres
    // two widths apart and leaves a gap of one width; a salvage button on its own has returned
    // above and stays centred.
    const float w = salvage->getContentSize().width;
    vg::MenuItem* equip = addButton("gilded_button.png", "gilded_button_click.png", kEquipTag, vg::Vec2(0.5f, 0.15f));
    captionButton(equip, text(itemEquipped_ ? "PanelRelicItemLayer_cpp_3" : "PanelRelicItemLayer_cpp_2"), 28);
    equip->setPositionX(equip->getPositionX() - w);
    salvage->setPositionX(salvage->getPositionX() + w);
}

void PopupLayer::equipItem() {
    GamePlay* scene = scene_;
    RelicItemHandle* relics = RelicItemHandle::getInstance();
    // Only the item shown moves, whatever changed the selection since.
    if (relics->getSelectRelicItem() == item_ && item_) {
        // Acts on the handle's current selection and takes no item, which is why the selection is
        // compared with item_ first.
        relics->ChangeEquipSelectRelicItem();
        // The engine takes in the new equipment before the scene reads its values again.
        scene->engine->changeEquipRelicItem(nullptr);
        scene->RefreshAfterModelChange();
        scene->UpdateSkillButtons();
    } else {
        vg::Log::print("PopupLayer: the relic selection changed; nothing equipped");
    }
    close();
}

void PopupLayer::showAncient() {
    // Held for the whole method, because ancient points to a record inside this array.
    vg::RefPtr<vg::Array> ancients = scene_->engine->getAncientInfos();
    const vg::Dictionary* ancient = dictAt(ancients.get(), index_);
    if (!ancient) {
        vg::Log::print("PopupLayer: no ancient in row %d; nothing shown", index_);
        return;
    }
    const vg::Size& size = getBackgroundSize();
    scroll_ = vg::ScrollView::create(vg::Size(size.width, 0.67f * size.height));
    scroll_->setDirection(vg::ScrollView::Direction::Vertical);
    scroll_->setPosition(0, 0.26f * size.height);
    getBackground()->addChild(scroll_, 1);
    // Remembered beside the row, so UpdateAncient can notice when the row comes to hold a
    // different ancient.
    ancientId_ = intOf(ancient, "id");

    const vg::Color4B brown = gamestyle::bodyText();
    auto line = [&](const char* name, const std::string& shown, float fontSize, const vg::Color4B& color) {
        vg::Label* made = gamestyle::label(shown, fontSize, color);
        made->setMaxLineWidth(0.8f * size.width);
        made->setHorizontalAlignment(vg::TextHAlign::Left);
        made->setAnchorPoint(vg::Vec2(0, 0.5f));
        made->setName(name);
        scroll_->getContainer()->addChild(made, 1);
        // Inserted at the front: the lines are made from the name down, while the stack is filled
        // from the bottom up, so the vector ends with the name and begins with the flavour text.
        ancientLines_.insert(ancientLines_.begin(), made);
        return made;
    };
    line("name", textOf(ancient, "name"), 30, brown);
    currentEffect_ = line("current", textOf(ancient, "currentDescription"), 24, gamestyle::green());
    // At the maximum level the line is not made at all and nextLevel_ stays null, which
    // UpdateAncient has to allow for.
    if (!flagOf(ancient, "maxLevelState")) {
        nextLevel_ =
            line("next", checkedText("next level", text("PopupLayer_cpp_5"), {textOf(ancient, "nextDescription")}), 24,
                 brown);
    }
    const int maxLevel = intOf(ancient, "maxLevel");
    line("maxLevel",
         maxLevel > 0 ? checkedText("maximum level", text("PopupLayer_cpp_6"), {maxLevel}) : text("PopupLayer_cpp_7"),
         24, brown);
    line("flavour", textOf(ancient, "flavorText"), 24, brown);

    vg::MenuItem* hundred = addLevelButton(kLevel100Tag, vg::Vec2(0.5f, 0.14f));
    if (ancientId_ == kThousandLevelsAncient) {
        // Side by side about the middle, both within the board.
        vg::MenuItem* thousand = addLevelButton(kLevel1000Tag, vg::Vec2(0.5f, 0.14f));
        // Each button moves 0.6 of its width, so the centres are 1.2 widths apart and a gap of 0.2
        // remains.
        const float apart = 0.6f * hundred->getContentSize().width;
        hundred->setPositionX(hundred->getPositionX() - apart);
        thousand->setPositionX(thousand->getPositionX() + apart);
    }
    // The buttons were made with empty labels and the lines without positions; this call fills and
    // places them. It must follow addLevelButton, because it returns at once while the first
    // button is missing.
    UpdateAncient();
}

void PopupLayer::stackAncientLines() {
    // Top down from the name, the scroll view showing the top; lines the
    // popup hides take no room.
    const vg::Size& size = getBackgroundSize();
    // No parent is given, since the labels already hang in the scroll view's container and only
    // need positions.
    VStack stack(nullptr, kLineX * size.width, 0.03f * size.height);
    // Leaves a margin below the lowest line.
    stack.skip(0.02f * size.height);
    for (vg::Label* shown : ancientLines_)
        if (shown->isVisible()) stack.add(shown);
    stack.fitScrollView(scroll_, size.width);
}

// Makes the button's parts but leaves its texts empty and the icon and cost unplaced: their
// positions depend on the width of the cost, which setLevelButton knows. It finds the three
// children again by the tags given here.
vg::MenuItem* PopupLayer::addLevelButton(int tag, vg::Vec2 fraction) {
    vg::MenuItem* made = addButton("ancient_update_button.png", "ancient_update_button_click.png", tag, fraction);
    const vg::Size box = made->getContentSize();
    vg::Sprite* icon = gamestyle::sprite("hero_soul.png");
    icon->setScale(0.8f);
    made->addChild(icon, 1, kSoulIconTag);
    vg::Label* cost = gamestyle::label("", 20, gamestyle::white());
    cost->enableOutline(kBlack, 1);
    cost->setAnchorPoint(vg::Vec2(0, 0.5f));
    made->addChild(cost, 1, kCostTag);
    vg::Label* levels = gamestyle::label("", 24, gamestyle::white());
    levels->enableOutline(kBlack, 1);
    levels->setPosition(0.5f * box.width, 0.47f * box.height);
    made->addChild(levels, 1, kLevelsTag);
    return made;
}

void PopupLayer::setLevelButton(int tag, int levels, int cost, bool shown, bool allowed) {
    vg::MenuItem* item = button(tag);
    // The second button exists for one ancient only, so callers may set both tags and the absent
    // one is passed over.
    if (!item) return;
    auto* icon = item->getChildByTag(kSoulIconTag);
    auto* costLabel = dynamic_cast<vg::Label*>(item->getChildByTag(kCostTag));
    auto* levelsLabel = dynamic_cast<vg::Label*>(item->getChildByTag(kLevelsTag));
    if (!icon || !costLabel || !levelsLabel) return;
    levelsLabel->setString(checkedText("levels", text("PopupLayer_cpp_25"), {levels}));
    // Set before the positions are worked out, because they use the width of the finished text.
    costLabel->setString(std::to_string(cost));
    // Icon and cost together centred on the button's top edge.
    const vg::Size box = item->getContentSize();
    // For a button 200 wide, a cost 40 wide and an icon drawn 30 wide, the icon's centre is 100 -
    // 20 - 0.5 = 79.5 and the cost starts at 95.5. Together they span 64.5 to 135.5, which is
    // centred on 100.
    const float iconX = 0.5f * box.width - 0.5f * costLabel->getContentSize().width - 0.5f;
    icon->setPosition(iconX, 0.95f * box.height);
    // The bounding box includes the icon's scale of 0.8; its content size would push the cost too
    // far right.
    costLabel->setPosition(iconX + 0.5f * icon->getBoundingBox().size.width + 1, 0.95f * box.height);

    // A button that is shown but not allowed stays visible in grey and takes no press; one that is
    // not shown disappears.
    const bool active = shown && allowed;
    item->setVisible(shown);
    item->setEnabled(active);
    item->setOpacity(active ? 255 : kGreyedOpacity);
    item->setColor(active ? vg::Color3B::white() : kGrey);
    // Short of souls the press still buys what they pay for.
    const bool shortOfSouls = active && scene_->engine->getHeroSouls() < cost;
    levelsLabel->setTextColor(shortOfSouls ? kYellow : gamestyle::white());
    costLabel->setTextColor(shortOfSouls ? kYellow : gamestyle::white());
}

void PopupLayer::UpdateAncient() {
    // Does nothing on the other pages, nor before showAncient has made its first button. Past this
    // test the lines exist as well, since they are made before the buttons.
    if (kind_ != kAncient || !button(kLevel100Tag)) return;
    vg::RefPtr<vg::Array> ancients = scene_->engine->getAncientInfos();
    const vg::Dictionary* ancient = dictAt(ancients.get(), index_);
    // The row may be gone or may hold another ancient by now. Hiding both buttons keeps a press
    // from levelling an ancient other than the one described.
    if (!ancient || intOf(ancient, "id") != ancientId_) {
        vg::Log::print("PopupLayer: ancient %d left row %d; its buttons are hidden", ancientId_, index_);
        setLevelButton(kLevel100Tag, 0, 0, false, false);
        setLevelButton(kLevel1000Tag, 0, 0, false, false);
        return;
    }
    const bool atMaximum = flagOf(ancient, "maxLevelState");
    const bool allowed = flagOf(ancient, "levelUpState");
    currentEffect_->setString(textOf(ancient, "currentDescription"));
    if (nextLevel_) {
        nextLevel_->setString(
            checkedText("next level", text("PopupLayer_cpp_5"), {textOf(ancient, "nextDescription")}));
        // A line made below the maximum is hidden once the maximum is reached, not removed, so the
        // pointer stays good for later updates.
        nextLevel_->setVisible(!atMaximum);
    }
    // Comes after the texts and the visibility are set: new texts may wrap to another height, and
    // hidden lines are left out of the stack.
    stackAncientLines();
    // The caption can offer fewer than 100 levels near the maximum; the cost is read ready-made
    // from the record, while the one for 1000 levels is calculated below.
    setLevelButton(kLevel100Tag, levelsOffered(ancient, kHundredLevels), intOf(ancient, "next100Cost"), !atMaximum,
                   allowed);
    // Worked out for every ancient, although setLevelButton drops it where the second button was
    // not made.
    const int thousand = levelsOffered(ancient, kThousandLevels);
    setLevelButton(kLevel1000Tag, thousand,
                   Engine::calculateAncientLevelCost(ancientId_, intOf(ancient, "maxLevel"), intOf(ancient, "level"),
                                                     kThousandLevels),
                   !atMaximum, allowed);
}

void PopupLayer::levelUpAncient(int levels) {
    GamePlay* scene = scene_;
    // Names the ancient by its id and not by its row, so a change in the list's order cannot
    // redirect the levels.
    scene->engine->setAncientLevelUp(ancientId_, levels);
    scene->RefreshAfterModelChange();
    scene->UpdateSkillButtons();
    // The popup stays open for further presses, so its texts, costs and buttons are brought up to
    // date after the engine and the scene.
    UpdateAncient();
}
