// The info popup's relic item (kind 3) and ancient (kind 4) with the real
// model, data and art: equip, unequip and salvage; the 100- and 1000-level
// buttons with and without the souls; selections, records and formats that
// do not fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/RelicItemHandle.h"
#include "model/base/JsonReadWrite.h"
#include "model/base/RecordAccess.h"
#include "model/base/SpecialCalc.h"
#include "panels/LeftPanelLayer.h"
#include "panels/PanelAncientLayer.h"
#include "panels/PopupFixture.h"
#include "panels/PopupLayer.h"
#include "panels/kit/ConfirmDialog.h"
#include "platform/base/Array.h"
#include "platform/base/Log.h"
#include "platform/base/TextFormat.h"
#include "platform/menu/MenuItem.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/widgets/ScrollView.h"

using namespace recordAccess;

namespace {

// Adds to the popup fixture a capture of the log, relic states built from short lists, and
// ancients and souls set straight in the model. The log matters because bad data must leave
// exactly one line behind while the popup still opens.
class RelicAncientInfoTest : public PopupFixture {
protected:
    void SetUp() override {
        PopupFixture::SetUp();
        // Installed after the base set-up, so what that logs is not captured.
        vg::Log::setSink([this](const std::string& line) { logged_.push_back(line); });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it must go before the fixture does.
        vg::Log::setSink({});
        PopupFixture::TearDown();
    }

    // The kind and the index go through scene fields that have to be set before opening. For a
    // relic item the index stays 0, since the item is picked by the selection in the relic
    // handler.
    PopupLayer* openInfo(int kind, int index = 0) {
        play_->infoPopupKind = kind;
        play_->infoPopupIndex = index;
        return dynamic_cast<PopupLayer*>(openThrough(PopupKind::Info));
    }
    static RelicItemHandle& relics() { return *RelicItemHandle::getInstance(); }
    // A relic state as a save gives it: each item (type, level, rarity,
    // equipped) with properties given as (id, level).
    struct Item {
        int rarity;
        bool equipped;
        std::vector<std::pair<int, int>> properties;
    };
    // Writes the save text by hand and loads it. The item {3, true, {{1, 5}}} becomes rarity 3,
    // equipped, with property 1 at level 5; type 2 and level 12 are the same for all items.
    static void loadRelics(const std::vector<Item>& items) {
        std::string json = R"({"droplevel":0,"isdrop":false,"salvagePoints":"0","relicitems":[)";
        for (std::size_t i = 0; i < items.size(); ++i) {
            // The comma goes in front of every item but the first, so none is left over at the
            // end.
            json += i ? "," : "";
            json += R"({"itemtype":2,"level":12,"rarities":)" + std::to_string(items[i].rarity) + R"(,"isequip":)" +
                    (items[i].equipped ? "true" : "false") + R"(,"property":[)";
            for (std::size_t k = 0; k < items[i].properties.size(); ++k) {
                json += k ? "," : "";
                json += R"({"propertyid":)" + std::to_string(items[i].properties[k].first) + R"(,"level":)" +
                        std::to_string(items[i].properties[k].second) + "}";
            }
            json += "]}";
        }
        json += "]}";
        // Loading replaces the earlier items and puts the salvage points back to 0; tests that
        // load more than once count on both.
        relics().setRelicItemByJsonString(JsonReadWrite().readJsonDataFromString(json));
    }
    PopupLayer* openItem(int index, bool equipped, bool viewOnly = false) {
        // The index counts within one list, the equipped items or the bag, as the flag says. Index
        // 0 therefore names a different item for true and for false.
        relics().setSelection(index, equipped);
        // Written on each opening, so that a view-only opening does not carry over to the next.
        relics().setSelectFromPopup(viewOnly);
        return openInfo(PopupLayer::kRelicItem);
    }
    // The texts of the property labels in the scroll view, in tree order. A popup without a scroll
    // view gives an empty list.
    static std::vector<std::string> propertyLines(const PopupLayer* popup) {
        std::vector<std::string> lines;
        collect(popup->getScrollView(), lines);
        return lines;
    }
    static void collect(const vg::Node* node, std::vector<std::string>& lines) {
        if (!node) return;
        for (const auto& child : node->getChildren()) {
            // Property lines are told from other labels by their node name, and a node of that
            // name has to be a label.
            if (child->getName() == "property") lines.push_back(dynamic_cast<vg::Label*>(child.get())->getString());
            collect(child.get(), lines);
        }
    }
    // Counts the captured lines that contain the text. Tests clear the capture just before opening
    // a popup, so the count belongs to that one opening.
    int logsAbout(const std::string& part) const {
        return static_cast<int>(std::count_if(logged_.begin(), logged_.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        }));
    }
    // The text on a button, or an empty string when it has no caption label.
    static std::string caption(const vg::MenuItem* button) {
        auto* label = dynamic_cast<vg::Label*>(button->getChildByName("caption"));
        return label ? label->getString() : std::string();
    }
    bool alertQueued(const std::string& message) const {
        return std::find(play_->alertQueue.begin(), play_->alertQueue.end(), message) != play_->alertQueue.end();
    }

    // The ancient with that id summoned at that level; its row in the model's list.
    int ownAncient(int id, int level) {
        Engine& engine = *play_->engine;
        for (const auto& item : engine.ancientTable->items()) {
            vg::Dictionary* ancient = asDict(item.get());
            if (intOf(ancient, "id") != id) continue;
            // Summoned by writing the fields directly, without a purchase, so the costs that go
            // with the level have to be written too. Calling it again for the same ancient resets
            // the level and these costs.
            setFlag(ancient, "owned", true);
            setNumber(ancient, "level", level);
            setNumber(ancient, "order", id);
            // The price of the single level after this one: at level 1, what level 2 costs.
            setNumber(ancient, "nextCost", Engine::currentLevelCost(id, level + 1));
            setNumber(ancient, "next100Cost",
                      Engine::calculateAncientLevelCost(id, intOf(ancient, "maxLevel"), level, 100));
        }
        // The row is looked up in the model's list of owned ancients, not in the full table,
        // because that is the index the popup takes.
        vg::RefPtr<vg::Array> owned = engine.getAncientInfos();
        for (std::size_t row = 0; row < owned->count(); ++row)
            if (intOf(dictAt(owned.get(), static_cast<long>(row)), "id") == id) return static_cast<int>(row);
        return -1;
    }
    // Read from the model's table and not from the popup, so it shows what was really bought; -1
    // for an unknown id.
    int ancientLevel(int id) const {
        for (const auto& item : play_->engine->ancientTable->items())
            if (intOf(asDict(item.get()), "id") == id) return intOf(asDict(item.get()), "level");
        return -1;
    }
    void setSouls(int souls) {
        Engine& engine = *play_->engine;
        // addHerosoul takes a change, not a total: with 12 souls held and 5 wanted it gets -7. The
        // scene is refreshed next, or it would keep showing the old count.
        engine.addHerosoul(souls - engine.getHeroSouls());
        play_->UpdateGameInfosFromEngineData();
    }
    static const vg::Label* child(const vg::MenuItem* button, int tag) {
        return dynamic_cast<const vg::Label*>(button->getChildByTag(tag));
    }
    // Yellow is red and green without blue, so it is enough that both labels have no blue. The
    // button must carry both labels.
    static bool yellow(const vg::MenuItem* button) {
        return child(button, PopupLayer::kLevelsTag)->getTextColor().b == 0 &&
               child(button, PopupLayer::kCostTag)->getTextColor().b == 0;
    }

    std::vector<std::string> logged_;
};

TEST_F(RelicAncientInfoTest, ARelicShowsItsPropertiesLevelAndNameAndItsButtonsByPlace) {
    ASSERT_NE(start(), nullptr);
    // An equipped item, a bag item with a free slot, then a bag item with
    // every slot taken.
    loadRelics({{3, true, {{1, 5}, {17, 4}}}, {2, false, {{2, 3}}}});
    PopupLayer* equipped = openItem(0, true);
    ASSERT_NE(equipped, nullptr);
    ASSERT_NE(equipped->shownItem(), nullptr);
    const RelicItem& item = *equipped->shownItem();
    const std::vector<std::string> lines = propertyLines(equipped);
    ASSERT_EQ(lines.size(), 2u);
    // "%d" takes the rate rounded up, "%.1f" the rate itself.
    const auto rate = [&](int k) { return item.getProperties()[static_cast<std::size_t>(k)].getRate(); };
    EXPECT_EQ(lines[0], vg::formatText(textOf(relics().getPropertyDic(1), "effectDescription"),
                                       static_cast<int>(std::ceil(rate(0)))));
    EXPECT_EQ(lines[1],
              vg::formatText(textOf(relics().getPropertyDic(17), "effectDescription"), static_cast<double>(rate(1))));
    EXPECT_EQ(equipped->line("level")->getString(), vg::formatText(text("PopupLayer_cpp_31"), 12));
    EXPECT_EQ(equipped->line("name")->getString(), item.getName());
    // Positions grow upwards, so the level stands below the name.
    EXPECT_LT(equipped->line("level")->getPositionY(), equipped->line("name")->getPositionY());
    ASSERT_NE(equipped->getEquipButton(), nullptr);
    ASSERT_NE(equipped->getSalvageButton(), nullptr);
    EXPECT_EQ(caption(equipped->getEquipButton()), text("PanelRelicItemLayer_cpp_3"));
    // With both buttons there, equip is on the left and salvage on the right.
    EXPECT_LT(equipped->getEquipButton()->getPositionX(), equipped->getSalvageButton()->getPositionX());
    play_->popups().close(PopupKind::Info);

    PopupLayer* bagged = openItem(0, false);
    ASSERT_NE(bagged->getEquipButton(), nullptr);
    // The same button carries another caption for a bag item, which is how equip and unequip are
    // told apart.
    EXPECT_EQ(caption(bagged->getEquipButton()), text("PanelRelicItemLayer_cpp_2"));
    play_->popups().close(PopupKind::Info);

    loadRelics(
        {{1, true, {{1, 1}}}, {1, true, {{1, 1}}}, {1, true, {{1, 1}}}, {1, true, {{1, 1}}}, {1, false, {{2, 1}}}});
    // The four equipped items take up all the slots, so the bag item loses its equip button and
    // salvage moves to the middle: 300 on a board 600 wide.
    PopupLayer* full = openItem(0, false);
    EXPECT_EQ(full->getEquipButton(), nullptr);
    ASSERT_NE(full->getSalvageButton(), nullptr);
    EXPECT_FLOAT_EQ(full->getSalvageButton()->getPositionX(), 0.5f * full->getBackgroundSize().width);
    play_->popups().close(PopupKind::Info);

    // Items just obtained are only looked at.
    PopupLayer* viewed = openItem(0, true, true);
    EXPECT_NE(viewed->line("name"), nullptr);
    // The equipped item would normally have both buttons, so it is the view-only flag that takes
    // them away.
    EXPECT_EQ(viewed->getEquipButton(), nullptr);
    EXPECT_EQ(viewed->getSalvageButton(), nullptr);
}

TEST_F(RelicAncientInfoTest, EquipMovesTheItemShownAndClosesAndUnequipBagsIt) {
    ASSERT_NE(start(), nullptr);
    loadRelics({{3, true, {{2, 5}}}, {2, false, {{2, 8}}}});
    // The rate with just the level 5 item equipped. The bag item has the same property, so
    // equipping it must raise this rate and bagging it again must bring it back.
    const float clickBefore = relics().getPropertyRate(2);
    // Held so that the later comparisons are by object: the very same item has to change lists,
    // not a new one like it.
    const vg::RefPtr<RelicItem> bagItem = relics().getRelicItem(0, false);
    PopupLayer* popup = openItem(0, false);
    press(popup, PopupLayer::kEquipTag);
    EXPECT_EQ(openOfKind(PopupKind::Info), nullptr);
    EXPECT_FALSE(play_->popupOpen);
    EXPECT_EQ(relics().getEquipCount(), 2);
    EXPECT_EQ(relics().getUnEquipCount(), 0);
    // The item joins the end of the equipped list, behind the one already there, hence index 1.
    EXPECT_EQ(relics().getRelicItem(1, true), bagItem);
    EXPECT_GT(relics().getPropertyRate(2), clickBefore) << "the equipped property counts";

    // Moving the item has left the old selection pointing at an empty bag, so the item is selected
    // again at its new place.
    relics().setSelection(1, true);
    press(openInfo(PopupLayer::kRelicItem), PopupLayer::kEquipTag);
    EXPECT_EQ(relics().getEquipCount(), 1);
    EXPECT_EQ(relics().getRelicItem(0, false), bagItem);
    EXPECT_FLOAT_EQ(relics().getPropertyRate(2), clickBefore);
}

TEST_F(RelicAncientInfoTest, SalvageAsksFirstThenTakesTheItemForItsPointsAndClosesBoth) {
    ASSERT_NE(start(), nullptr);
    for (bool equipped : {true, false}) {
        loadRelics({{3, true, {{2, 5}}}, {2, false, {{2, 8}}}});
        // The item of the other list, which must survive: the bag item when the equipped one is
        // salvaged, and the other way round.
        const vg::RefPtr<RelicItem> kept = relics().getRelicItem(0, !equipped);
        // Read before the salvage, while the item is still in its list.
        const int points = relics().getRelicItem(0, equipped)->getSalvagePoints();
        ASSERT_GT(points, 0);

        // Cancel keeps everything.
        PopupLayer* popup = openItem(0, equipped);
        press(popup, PopupLayer::kSalvageTag);
        auto* ask = dynamic_cast<ConfirmDialog*>(openOfKind(PopupKind::Confirm));
        ASSERT_NE(ask, nullptr) << equipped;
        EXPECT_EQ(ask->getMessage()->getString(), vg::formatText(text("RecoverAllUnEquipItemLayer_cpp_2"), points));
        press(ask, ConfirmDialog::kCancelTag);
        // Cancel closes the question alone. The info popup stays open, which is why the same
        // pointer can take the second press on salvage.
        EXPECT_NE(openOfKind(PopupKind::Info), nullptr) << equipped;
        EXPECT_EQ(relics().getEquipCount() + relics().getUnEquipCount(), 2) << equipped;

        press(popup, PopupLayer::kSalvageTag);
        press(openOfKind(PopupKind::Confirm), ConfirmDialog::kConfirmTag);
        EXPECT_EQ(openOfKind(PopupKind::Confirm), nullptr) << equipped;
        EXPECT_EQ(openOfKind(PopupKind::Info), nullptr) << equipped;
        EXPECT_FALSE(play_->popupOpen);
        // Both lists start with one item and only the one salvaged from shrinks: salvaging the
        // equipped item leaves 0 equipped and 1 in the bag.
        EXPECT_EQ(relics().getEquipCount(), equipped ? 0 : 1) << equipped;
        EXPECT_EQ(relics().getUnEquipCount(), equipped ? 1 : 0) << equipped;
        EXPECT_EQ(relics().getRelicItem(0, !equipped), kept) << "only the item shown goes";
        // The loaded state starts at 0 points, so the total is exactly what this one item brought.
        EXPECT_DOUBLE_EQ(SpecialCalc::toDouble(relics().getSalvagePoints()), points) << equipped;
        EXPECT_TRUE(alertQueued(vg::formatText(text("PopupLayer_cpp_28"), std::to_string(points)))) << equipped;
    }
}

TEST_F(RelicAncientInfoTest, ASelectionOrARecordOutOfRangeShowsNothingOfItAndLogsOnce) {
    ASSERT_NE(start(), nullptr);
    loadRelics({{3, true, {{2, 5}}}});
    const struct {
        int index;
        bool equipped;
    } selections[] = {{-1, false}, {1, true}, {0, false}, {99, false}};
    // One item is equipped and the bag is empty. The selections are a negative index, the first
    // index past the equipped item, index 0 of the empty bag and one far outside.
    for (const auto& s : selections) {
        // Emptied for each selection, so that a count of 1 means one line for this opening.
        logged_.clear();
        PopupLayer* popup = openItem(s.index, s.equipped);
        ASSERT_NE(popup, nullptr) << s.index;
        EXPECT_EQ(popup->shownItem(), nullptr) << s.index;
        EXPECT_EQ(popup->line("name"), nullptr) << s.index;
        EXPECT_EQ(popup->getEquipButton(), nullptr) << s.index;
        EXPECT_EQ(popup->getSalvageButton(), nullptr) << s.index;
        EXPECT_EQ(logsAbout("names no item"), 1) << s.index;
        press(popup, PopupLayer::kCloseTag);
        EXPECT_EQ(openOfKind(PopupKind::Info), nullptr) << s.index;
    }
    // A property without a definition and a rarity outside the table: the
    // other lines show, the name stays untinted.
    loadRelics({{42, true, {{99, 3}, {2, 5}}}});
    logged_.clear();
    PopupLayer* popup = openItem(0, true);
    // Of the two properties the one with id 99 has no definition and is left out, and the one with
    // id 2 still shows.
    EXPECT_EQ(propertyLines(popup).size(), 1u);
    EXPECT_EQ(logsAbout("no definition"), 1);
    EXPECT_EQ(popup->line("name")->getColor(), vg::Color3B::white());
    EXPECT_NE(popup->getSalvageButton(), nullptr);
}

TEST_F(RelicAncientInfoTest, APropertyFormatThatDoesNotTakeTheRateShowsUnformattedAndIsLogged) {
    ASSERT_NE(start(), nullptr);
    loadRelics({{3, true, {{2, 5}}}});
    // The definition belongs to the shared relic data, so a changed text would last beyond this
    // test.
    vg::Dictionary* definition = relics().getPropertyDic(2);
    // The data's own text comes back however the test ends.
    struct Restore {
        vg::Dictionary* definition;
        std::string text;
        // A failing ASSERT returns from the test at once; a destructor runs on that path too,
        // where a plain line at the end would be skipped.
        ~Restore() { setText(definition, "effectDescription", text); }
    } restore{definition, textOf(definition, "effectDescription")};
    // The three formats ask for a string, for a second number, and for something after a lone
    // percent sign at the end. The rate alone fits none of them.
    for (const char* format : {"+%s click damage", "%d and %d", "+%d%% and %"}) {
        setText(definition, "effectDescription", format);
        logged_.clear();
        PopupLayer* popup = openItem(0, true);
        ASSERT_EQ(propertyLines(popup).size(), 1u) << format;
        // The text comes out exactly as written: in the last format even the doubled percent sign
        // stays doubled.
        EXPECT_EQ(propertyLines(popup).front(), format);
        EXPECT_EQ(logsAbout("relic property text does not take its values"), 1) << format;
        play_->popups().close(PopupKind::Info);
    }
}

TEST_F(RelicAncientInfoTest, TheHundredButtonLevelsAsFarAsTheSoulsPay) {
    ASSERT_NE(start(), nullptr);
    // Ancient 2 has no maximum; level n costs n souls.
    const int row = ownAncient(2, 1);
    ASSERT_GE(row, 0);
    // The sum for levels 2 to 101, which is 5150 souls; the 0 stands for no maximum.
    const int hundredCost = Engine::calculateAncientLevelCost(2, 0, 1, 100);
    struct Case {
        int souls;
        int level;
        bool yellow;
    } cases[] = {{hundredCost, 101, false}, {hundredCost + 7, 101, false}, {5, 3, true}, {2 + 3 + 4, 4, true}};
    // With 5 souls the levels 2 and 3 are paid (2 + 3) and it stops at 3. With 9 level 4 is paid
    // as well. The full price gives level 101, and 7 souls more stay unspent, since one press
    // takes at most a hundred levels.
    for (const Case& c : cases) {
        // The round before left the ancient at a higher level, so it goes back to level 1 before
        // the souls are set.
        ownAncient(2, 1);
        setSouls(c.souls);
        PopupLayer* popup = openInfo(PopupLayer::kAncient, row);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->ancientId(), 2);
        vg::MenuItem* hundred = popup->getLevelButton(PopupLayer::kLevel100Tag);
        ASSERT_NE(hundred, nullptr);
        EXPECT_EQ(popup->getLevelButton(PopupLayer::kLevel1000Tag), nullptr);
        EXPECT_FLOAT_EQ(hundred->getPositionX(), 0.5f * popup->getBackgroundSize().width);
        EXPECT_TRUE(hundred->isEnabled()) << c.souls;
        // Yellow means that the press will buy, but fewer levels than the button names.
        EXPECT_EQ(yellow(hundred), c.yellow) << c.souls;
        // The button shows the price of the full hundred even when the souls cover less.
        EXPECT_EQ(child(hundred, PopupLayer::kCostTag)->getString(), std::to_string(hundredCost));
        EXPECT_EQ(child(hundred, PopupLayer::kLevelsTag)->getString(), vg::formatText(text("PopupLayer_cpp_25"), 100));
        EXPECT_EQ(popup->line("maxLevel")->getString(), text("PopupLayer_cpp_7"));

        press(popup, PopupLayer::kLevel100Tag);
        EXPECT_EQ(ancientLevel(2), c.level) << c.souls;
        // What is gone is the price of the levels gained and no more: reaching level 4 from 1
        // takes three levels, 9 souls.
        EXPECT_EQ(play_->engine->getHeroSouls(), c.souls - Engine::calculateAncientLevelCost(2, 0, 1, c.level - 1));
        // It stays open and shows the model as it is now.
        ASSERT_EQ(openOfKind(PopupKind::Info), popup);
        // The price moves on with the level. From level 3 the next hundred runs from 4 to 103 and
        // costs 5350.
        EXPECT_EQ(child(hundred, PopupLayer::kCostTag)->getString(),
                  std::to_string(Engine::calculateAncientLevelCost(2, 0, c.level, 100)));
        // The row is read again after the purchase, so the lines are compared with the
        // descriptions of the new level.
        const vg::Dictionary* now = dictAt(play_->engine->getAncientInfos().get(), row);
        EXPECT_EQ(popup->line("current")->getString(), textOf(now, "currentDescription"));
        EXPECT_EQ(popup->line("next")->getString(),
                  vg::formatText(text("PopupLayer_cpp_5"), textOf(now, "nextDescription")));
        EXPECT_EQ(play_->heroSouls, play_->engine->getHeroSouls()) << "the scene is refreshed";
        play_->popups().close(PopupKind::Info);
    }
    // Not even the next level paid: greyed and inactive.
    ownAncient(2, 1);
    setSouls(0);
    PopupLayer* popup = openInfo(PopupLayer::kAncient, row);
    vg::MenuItem* hundred = popup->getLevelButton(PopupLayer::kLevel100Tag);
    EXPECT_FALSE(hundred->isEnabled());
    // The greyed look of the button includes this slightly lowered opacity; the labels must not be
    // yellow, as that would promise a partial buy.
    EXPECT_EQ(hundred->getOpacity(), 250);
    EXPECT_FALSE(yellow(hundred));
    // A tap on the inactive button has to leave the level alone, even though the popup is still
    // open under it.
    press(popup, PopupLayer::kLevel100Tag);
    EXPECT_EQ(ancientLevel(2), 1);
}

TEST_F(RelicAncientInfoTest, TheThousandButtonOfItsAncientIsYellowBelowAThousandSouls) {
    ASSERT_NE(start(), nullptr);
    const int row = ownAncient(PopupLayer::kThousandLevelsAncient, 1);
    // One soul short of the full step, exactly enough, and more than enough.
    for (int souls : {999, 1000, 1500}) {
        ownAncient(PopupLayer::kThousandLevelsAncient, 1);
        setSouls(souls);
        PopupLayer* popup = openInfo(PopupLayer::kAncient, row);
        vg::MenuItem* hundred = popup->getLevelButton(PopupLayer::kLevel100Tag);
        vg::MenuItem* thousand = popup->getLevelButton(PopupLayer::kLevel1000Tag);
        ASSERT_NE(thousand, nullptr);
        // Side by side about the middle.
        EXPECT_FLOAT_EQ(hundred->getPositionX() + thousand->getPositionX(), popup->getBackgroundSize().width);
        EXPECT_LT(hundred->getPositionX(), thousand->getPositionX());
        EXPECT_EQ(child(thousand, PopupLayer::kCostTag)->getString(), "1000");
        EXPECT_EQ(child(thousand, PopupLayer::kLevelsTag)->getString(),
                  vg::formatText(text("PopupLayer_cpp_25"), 1000));
        EXPECT_EQ(yellow(thousand), souls < 1000) << souls;
        // All three amounts cover a hundred levels at one soul each, so this button stays plain
        // while the other may be yellow.
        EXPECT_FALSE(yellow(hundred)) << souls;
        press(popup, PopupLayer::kLevel1000Tag);
        // One soul a level: as many levels as souls, at most a thousand.
        EXPECT_EQ(ancientLevel(PopupLayer::kThousandLevelsAncient), 1 + std::min(souls, 1000)) << souls;
        // The souls left over are 0, 0 and 500 for 999, 1000 and 1500.
        EXPECT_EQ(play_->engine->getHeroSouls(), souls - std::min(souls, 1000)) << souls;
        // Souls left but short of the next thousand: yellow; none left: greyed.
        const int left = souls - std::min(souls, 1000);
        // Only the last round has souls left: 500 keep the button enabled and yellow, while the
        // other two rounds end with it disabled.
        EXPECT_EQ(yellow(thousand), left > 0 && left < 1000) << souls;
        EXPECT_EQ(thousand->isEnabled(), left > 0) << souls;
        play_->popups().close(PopupKind::Info);
    }
}

TEST_F(RelicAncientInfoTest, BelowItsMaximumTheButtonOffersWhatIsLeftAndHidesOnceReached) {
    ASSERT_NE(start(), nullptr);
    // Ancient 10 stops at level 100.
    const int row = ownAncient(10, 70);
    // Far more souls than needed, so that the maximum level sets the limit and not the price.
    setSouls(1000000);
    PopupLayer* popup = openInfo(PopupLayer::kAncient, row);
    vg::MenuItem* hundred = popup->getLevelButton(PopupLayer::kLevel100Tag);
    // From 70 to the maximum of 100 there are 30 levels left, and the button names those and not a
    // hundred.
    EXPECT_EQ(child(hundred, PopupLayer::kLevelsTag)->getString(), vg::formatText(text("PopupLayer_cpp_25"), 30));
    EXPECT_EQ(popup->line("maxLevel")->getString(), vg::formatText(text("PopupLayer_cpp_6"), 100));
    ASSERT_NE(popup->line("next"), nullptr);
    press(popup, PopupLayer::kLevel100Tag);
    EXPECT_EQ(ancientLevel(10), 100);
    EXPECT_EQ(openOfKind(PopupKind::Info), popup);
    // At the maximum the open popup hides the button and the next-level line but keeps them, so
    // the pointers taken before the press can still be read.
    EXPECT_FALSE(hundred->isVisible());
    EXPECT_FALSE(hundred->isEnabled());
    EXPECT_FALSE(popup->line("next")->isVisible());
    play_->popups().close(PopupKind::Info);

    // Opened at the maximum: no next-level line, no button to see.
    PopupLayer* top = openInfo(PopupLayer::kAncient, row);
    // A popup that opens at the maximum never makes this line, while the button is made and kept
    // hidden. The two cases therefore need different checks.
    EXPECT_EQ(top->line("next"), nullptr);
    EXPECT_FALSE(top->getLevelButton(PopupLayer::kLevel100Tag)->isVisible());
}

TEST_F(RelicAncientInfoTest, AnAncientRowOutOfRangeShowsOnlyTheFrameAndLogsOnce) {
    ASSERT_NE(start(), nullptr);
    ownAncient(2, 1);
    // One ancient is owned, so row 0 is the only valid one; 1 is the first row past the end.
    for (int row : {-1, 1, 31}) {
        logged_.clear();
        PopupLayer* popup = openInfo(PopupLayer::kAncient, row);
        ASSERT_NE(popup, nullptr);
        // An id of 0 means that no ancient is shown.
        EXPECT_EQ(popup->ancientId(), 0);
        EXPECT_EQ(popup->line("name"), nullptr);
        EXPECT_EQ(popup->getLevelButton(PopupLayer::kLevel100Tag), nullptr);
        EXPECT_EQ(logsAbout("no ancient in row"), 1) << row;
        press(popup, PopupLayer::kCloseTag);
    }
    EXPECT_FALSE(play_->popupOpen);
}

TEST_F(RelicAncientInfoTest, TheAncientsPageOpensTheInfoOfTheIconTapped) {
    ASSERT_NE(start(), nullptr);
    // Two ancients, so that the tap can aim at the second icon and a popup that just showed the
    // first row would be noticed.
    ownAncient(2, 1);
    ownAncient(5, 3);
    auto* left = dynamic_cast<LeftPanelLayer*>(play_->leftPanel);
    setSouls(1);
    play_->leftPanel->checkIsOpenAncient();
    driver_.tap(left->getTab(3));
    // The first visit to the tab can open the help, which would lie over the icons and take the
    // tap meant for them.
    play_->popups().close(PopupKind::Help);
    PanelAncientLayer* page = left->getAncientPanel();
    ASSERT_NE(page, nullptr);
    // Refreshes the page so that its icons match the two ancients before they are counted.
    play_->UpdateLeftPanel(false);
    ASSERT_EQ(page->icons().size(), 2u);
    const vg::Node* icon = page->icons()[1].get();
    // The icon's position is relative to its parent, while the tap needs a point in the world, so
    // the parent converts it.
    driver_.tap(icon->getParent()->convertToWorldSpace(icon->getPosition()));
    auto* popup = dynamic_cast<PopupLayer*>(openOfKind(PopupKind::Info));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->shownKind(), PopupLayer::kAncient);
    // The expected id comes from row 1 of the page's own list, which ties the icon tapped to the
    // ancient shown.
    EXPECT_EQ(popup->ancientId(), intOf(dictAt(page->ancients(), 1), "id"));
}

}  // namespace
