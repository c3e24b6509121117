/*
 * Gives relic tests a scene they can fill with chosen items and drive by touch. Items are written
 * as JSON text, parsed by JsonReadWrite and handed to the RelicItemHandle singleton; only then is
 * the panel refreshed and the scene stepped. Drags are played as separate touch events, and
 * levels() reads the outcome from the singleton's lists rather than from what the panel draws.
 */
#pragma once

#include <string>
#include <vector>

#include "model/RelicItemHandle.h"
#include "model/base/JsonReadWrite.h"
#include "model/base/SpecialCalc.h"
#include "panels/LeftPanelLayer.h"
#include "panels/PanelRelicItemLayer.h"
#include "panels/PopupFixture.h"
#include "platform/base/Log.h"
#include "platform/base/TextFormat.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/widgets/TableView.h"
#include "platform/widgets/TableViewCell.h"

// The battle scene with the relic page open and relic items loaded from a
// save text, each item known by its level; log lines are recorded.
class RelicFixture : public PopupFixture {
public:
    void SetUp() override {
        PopupFixture::SetUp();
        // The sink captures this fixture, so it must not stay installed longer than the fixture
        // lives.
        vg::Log::setSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        // Taken out before the base teardown, so lines logged from here on no longer reach
        // logLines.
        vg::Log::setSink({});
        PopupFixture::TearDown();
    }

    LeftPanelLayer* left() const { return dynamic_cast<LeftPanelLayer*>(play_->leftPanel); }
    PanelRelicItemLayer* panel() const { return left() ? left()->getRelicPanel() : nullptr; }
    static RelicItemHandle& relics() { return *RelicItemHandle::getInstance(); }

    void openPage() {
        driver_.tap(left()->getTab(2));
        ASSERT_EQ(play_->openPanelIndex, PanelRelicItemLayer::kPanelIndex);
    }
    // One saved item: its level names it; type and rarity as given.
    static std::string item(int level, bool equipped, int type = -1, int rarity = -1) {
        // Minus one asks for a value derived from the level: level 21 gives type 1 and rarity 6.
        // An explicit 0 is kept, so a test can save a rarity of 0.
        const int t = type >= 0 ? type : level % 5;
        const int r = rarity >= 0 ? rarity : 1 + level % 8;
        return "{\"itemtype\":" + std::to_string(t) + ",\"level\":" + std::to_string(level) +
               ",\"rarities\":" + std::to_string(r) + ",\"isequip\":" + (equipped ? "true" : "false") +
               ",\"property\":[{\"propertyid\":1,\"level\":" + std::to_string(level) + "}]}";
    }
    // Equipped items of levels 10, 11, ... and bag items of levels 20, 21, ...
    void loadRelics(int equipped, int bagged, const std::string& points = "0", std::vector<std::string> extra = {}) {
        std::vector<std::string> items;
        for (int i = 0; i < equipped; ++i) items.push_back(item(10 + i, true));
        for (int i = 0; i < bagged; ++i) items.push_back(item(20 + i, false));
        for (std::string& more : extra) items.push_back(std::move(more));
        loadSave(items, points);
    }
    void loadSave(const std::vector<std::string>& items, const std::string& points) {
        std::string text = "{\"droplevel\":0,\"isdrop\":false,\"salvagePoints\":\"" + points + "\",\"relicitems\":[";
        // The comma goes before each item but the first, so an empty list still gives valid JSON.
        for (std::size_t i = 0; i < items.size(); ++i) text += (i ? "," : "") + items[i];
        text += "]}";
        vg::RefPtr<vg::Dictionary> save(JsonReadWrite().readJsonDataFromString(text));
        relics().setRelicItemByJsonString(save.get());
        if (panel()) panel()->updateRelicItemLayer();
        driver_.step();
    }
    // Keeps the order of the list, so comparing the result checks positions as well as membership.
    static std::vector<int> levels(bool equipped) {
        std::vector<int> found;
        for (const auto& held : equipped ? relics().getEquipItems() : relics().getUnEquipItems())
            found.push_back(held->getLevel());
        return found;
    }
    // A whole drag with touch 0, ending at the target.
    void drag(vg::Vec2 from, vg::Vec2 to) {
        driver_.touchBegan(0, from);
        driver_.step();
        driver_.touchMoved(0, from + (to - from) * 0.5f);
        driver_.step();
        driver_.touchMoved(0, to);
        driver_.step();
        driver_.touchEnded(0, to);
        driver_.step();
    }
    static vg::Vec2 pointOf(const vg::Node* node) {
        // A position is relative to the parent, so the parent converts it; the node must have one.
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    void closeAll() {
        // The bound keeps a popup that reopens from looping forever.
        for (int n = 0; n < 10 && play_->popups().closeTop(); ++n) {}
        driver_.step();
    }

    std::vector<std::string> logLines;
};
