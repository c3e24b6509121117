#pragma once

#include <string>
#include <vector>

#include "model/RelicItem.h"
#include "panels/kit/PopupFrame.h"

namespace vg {
class Dictionary;
class ScrollView;
}  // namespace vg

// The info popup of the battle scene: the details of the object the scene's
// infoPopupKind and infoPopupIndex select. Kind 0 is a hero upgrade with
// its buy button, 1 an achievement, 3 the relic item the relic handle has
// selected with its equip and salvage buttons, 4 an ancient of the model's
// ancient list with its level-up buttons, 6 a skill and 7 the ancients
// bonus summary with an OK button; any other kind is only the frame. It
// reads the model once when it opens; kind 4 reads it again after each
// level-up. Formats from the data and the text table must take exactly the
// values given: one that does not is shown unformatted and logged.
class PopupLayer : public PopupFrame {
public:
    enum Kind { kUpgrade = 0, kAchievement = 1, kRelicItem = 3, kAncient = 4, kSkill = 6, kAncientsBonus = 7 };
    static constexpr int kCloseTag = 0;
    static constexpr int kBuyTag = 1;
    static constexpr int kOkTag = 3;
    // Kind 3's buttons.
    static constexpr int kEquipTag = 4;
    static constexpr int kSalvageTag = 5;
    // Kind 4's buttons: 100 levels, and 1000 for one ancient.
    static constexpr int kLevel100Tag = 1;
    static constexpr int kLevel1000Tag = 2;
    static constexpr int kThousandLevelsAncient = 14;
    // The children of a level-up button.
    static constexpr int kSoulIconTag = 63233;
    static constexpr int kCostTag = 63232;
    static constexpr int kLevelsTag = 46453;
    // The skill whose description shows the DPS bonus gained so far.
    static constexpr int kDpsSkill = 5;
    // The ascension upgrade needs this many zones in the zone list.
    static constexpr int kAscensionZones = 100;
    // The upgrades that bring a random treasure box and a flying chest.
    static constexpr int kRandomBoxUpgrade = 128;
    static constexpr int kFlyingChestUpgrade = 131;

    static vg::RefPtr<PopupLayer> create();
    bool initWithSuperScene(GamePlay* scene);
    // Made and opened over the scene; it holds itself until it closes.
    static PopupLayer* open(GamePlay* scene);

    int shownKind() const { return kind_; }
    // The line of that name ("name", "description", "flavour", "level",
    // "cost", "ascension", "lock", "reward", "progress", "souls", "bonus",
    // "ascend"); null when the popup does not show it.
    vg::Label* line(const std::string& name) const;
    // Kind 0: the scroll view of its lines and its buy button (null when
    // the upgrade is owned or missing).
    vg::ScrollView* getScrollView() const { return scroll_; }
    vg::MenuItem* getBuyButton() const { return kind_ == kUpgrade ? button(kBuyTag) : nullptr; }

    // Kind 3: the item shown (null when the selection named none) and its
    // buttons (null when not offered).
    RelicItem* shownItem() const { return item_.get(); }
    vg::MenuItem* getEquipButton() const { return button(kEquipTag); }
    vg::MenuItem* getSalvageButton() const { return button(kSalvageTag); }

    // Kind 4: the ancient's id (0 when none shows) and its level-up buttons
    // (null when it has none).
    int ancientId() const { return ancientId_; }
    vg::MenuItem* getLevelButton(int tag) const { return kind_ == kAncient ? button(tag) : nullptr; }
    // The model read again after a level-up: the effect lines, the levels
    // and costs of the buttons and their states.
    void UpdateAncient();

private:
    PopupLayer() = default;
    void onButton(int tag) override;
    void showUpgrade();
    void showAchievement();
    void showSkill();
    void showAncientsBonus();
    // A left-middle line at (0.1 W, y H) wrapped in a box of those fractions.
    vg::Label* addLine(const std::string& name, const std::string& text, float size, vg::Size box, float y,
                       const vg::Color4B& color);
    void buy();
    // The level of the hero with that id (0 when there is none).
    int heroLevel(int heroId) const;

    void showRelicItem();
    void equipItem();
    void askSalvage();
    // The salvage confirmed: the item shown goes for those points.
    void salvage(int points);
    void showAncient();
    void stackAncientLines();
    // A level-up button with its soul icon, cost and levels texts.
    vg::MenuItem* addLevelButton(int tag, vg::Vec2 at);
    // Its cost and levels texts, the icon and cost centred on its top edge,
    // and its state: hidden, greyed, or active with yellow texts while the
    // souls fall short of the cost.
    void setLevelButton(int tag, int levels, int cost, bool shown, bool allowed);
    void levelUpAncient(int levels);

    int kind_ = -1;
    int index_ = 0;
    vg::ScrollView* scroll_ = nullptr;
    // What the buy button needs, copied when the popup opens.
    std::string upgradeName_;
    int upgradeId_ = 0;
    // Kind 3: the item as selected when the popup opened.
    vg::RefPtr<RelicItem> item_;
    bool itemEquipped_ = false;
    // Kind 4.
    int ancientId_ = 0;
    vg::Label* currentEffect_ = nullptr;
    vg::Label* nextLevel_ = nullptr;
    // Its lines, bottom first.
    std::vector<vg::Label*> ancientLines_;
};
