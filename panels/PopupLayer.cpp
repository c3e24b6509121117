#include "panels/PopupLayer.h"

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "battle/TreasuresLayer.h"
#include "model/base/BigNumbers.h"
#include "model/base/RecordAccess.h"
#include "panels/kit/VStack.h"
#include "platform/base/Array.h"
#include "platform/base/Dictionary.h"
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
constexpr float kStackGap = 20;

vg::Label* findLine(const vg::Node* node, const std::string& name) {
    if (!node) return nullptr;
    for (const auto& child : node->getChildren()) {
        if (child->getName() == name)
            if (auto* label = dynamic_cast<vg::Label*>(child.get())) return label;
        if (vg::Label* found = findLine(child.get(), name)) return found;
    }
    return nullptr;
}
}  // namespace

int PopupLayer::heroLevel(int heroId) const {
    // The shown heroes (the box hero among them once called), then every
    // hero of the table; a hero found in neither has no level.
    for (vg::Array* heroes : {scene_->heroInfos.get(), scene_->engine->getGildedInfos()}) {
        if (!heroes) continue;
        for (const auto& item : heroes->items())
            if (const vg::Dictionary* hero = asDict(item.get()); hero && intOf(hero, "id") == heroId)
                return intOf(hero, "level");
    }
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
    openFrame(scene, style);
    kind_ = scene->infoPopupKind;
    index_ = scene->infoPopupIndex;
    switch (kind_) {
    case kUpgrade: showUpgrade(); break;
    case kAchievement: showAchievement(); break;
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
    made->setAnchorPoint(vg::Vec2(0, 0.5f));
    made->setPosition(at(kLineX, y));
    made->setName(name);
    return made;
}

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
    const bool zonesMissing = ascension && (!zones || static_cast<int>(zones->count()) < kAscensionZones);
    const bool levelMissing = heroLevel(heroId) < levelNeeded;
    const bool affordable = bigNumbers::atLeast(scene_->currentGold, cost);

    // The texts take the board above the buy button (lowered a little for
    // them); what does not fit scrolls.
    constexpr float kBuyY = 0.15f;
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
        stack.add(wrapped("name", upgradeName_, 34, 0.85f, gamestyle::green()));
        return stack;
    };
    VStack stack = build(1);
    if (stack.height() > viewHeight) stack = build(kSmallerType);
    stack.fitScrollView(scroll_, size.width);

    if (owned) return;
    vg::MenuItem* buyButton = addCaptionButton(text("PopupLayer_cpp_4"), kBuyTag, vg::Vec2(0.5f, kBuyY));
    if (!affordable || levelMissing || zonesMissing) disableButton(buyButton);
}

void PopupLayer::showAchievement() {
    Engine& engine = *scene_->engine;
    engine.setAchievementDescriptions();
    const vg::Dictionary* achievement = dictAt(engine.getAchievementInfos(), index_);
    if (!achievement) return;
    const vg::Color4B brown = gamestyle::bodyText();
    addLine("name", textOf(achievement, "name"), 34, vg::Size(0.8f, 0.2f), 0.78f, gamestyle::green());
    addLine("description", textOf(achievement, "description"), 26, vg::Size(0.8f, 0.15f), 0.66f, brown);
    const std::string reward = textOf(achievement, "rewardText");
    if (!reward.empty()) addLine("reward", reward, 28, vg::Size(0.8f, 0.15f), 0.54f, brown);
    const std::string progress = textOf(achievement, "progress");
    if (!progress.empty()) addLine("progress", progress, 28, vg::Size(0.8f, 0.15f), 0.42f, brown);
    const std::string flavour = textOf(achievement, "flavorText");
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
    if (!owned) addLine("lock", textOf(skill, "lockDescription"), 28, vg::Size(0.75f, 0.2f), 0.6f, kLockRed);
    std::string description = textOf(skill, "description");
    if (index_ == kDpsSkill) {
        // The text is a format from the data file: checked, never trusted.
        description = vg::formatText(description, static_cast<int>((engine.getDpsCoefficient() - 1.0) * 100));
    }
    addLine("description", description, 26, vg::Size(0.75f, 0.3f), owned ? 0.5f : 0.4f, brown);
}

void PopupLayer::showAncientsBonus() {
    Engine& engine = *scene_->engine;
    const vg::Color4B brown = gamestyle::bodyText();
    vg::Label* souls =
        addLabel(vg::formatText(text("PopupLayer_cpp_8"), scene_->bigText(bigNumbers::big(scene_->heroSouls))), 28,
                 brown, vg::Vec2(kLineX, 0.82f));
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

void PopupLayer::onButton(int tag) {
    if (tag == kBuyTag && kind_ == kUpgrade) {
        buy();
    } else if (tag == kOkTag) {
        close();
    }
}

void PopupLayer::buy() {
    // Copied first: closing lets go of the popup.
    GamePlay* scene = scene_;
    const int index = index_;
    const int id = upgradeId_;
    const std::string name = upgradeName_;
    if (scene->engine->setUpgradeLevelUp(index)) {
        if (Engine::getAsecensionState(id)) {
            scene->popups().open(PopupRequest::of(PopupKind::Ascension));
        } else {
            scene->changedHeroIndex = -1;
            scene->RefreshAfterModelChange();
            scene->UpdateSkillButtons();
            scene->ShowAlertMessage(vg::formatText(text("PopupLayer_cpp_3"), name));
            if (scene->treasuresLayer) {
                if (id == kRandomBoxUpgrade) scene->treasuresLayer->forceRandomBox = true;
                if (id == kFlyingChestUpgrade) scene->treasuresLayer->forceFlyChest = true;
            }
        }
    }
    close();
}
