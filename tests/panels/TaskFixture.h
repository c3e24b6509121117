#pragma once

// The battle scene with the tasks page of the real left panel, the real
// model and data, and trades answered through the real reply handler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/TradingFixture.h"
#include "model/base/ConfigData.h"
#include "model/base/CurrentLanguage.h"
#include "model/base/RecordAccess.h"
#include "model/taskLogic.h"
#include "panels/LeftPanelLayer.h"
#include "panels/TaskLayer.h"
#include "panels/TaskPrefabUI.h"
#include "panels/kit/PopupFrame.h"
#include "platform/base/Dictionary.h"
#include "platform/base/TextFormat.h"
#include "platform/base/String.h"
#include "platform/scene/Label.h"

class TaskFixture : public tradingfixture::TradingFixture {
protected:
    void TearDown() override {
        setTaskFeature(true);
        TradingFixture::TearDown();
    }

    static void setTaskFeature(bool on) {
        vg::Dictionary* config = vg::Dictionary::create();
        config->setObject(vg::String::create(on ? "true" : "false"), "taskfunction");
        ConfigData::getInstance()->UpdataConfigData(0, config);
    }
    LeftPanelLayer* leftPanel() const { return dynamic_cast<LeftPanelLayer*>(play_->getLeftPanel()); }
    TaskLayer* page() const { return leftPanel() ? leftPanel()->getTaskPanel() : nullptr; }
    void openZones(int zones) {
        Engine& engine = *play_->engine;
        for (int zone = static_cast<int>(engine.getZoneList()->count()); zone < zones; ++zone) engine.addZoneList(zone);
        play_->UpdateGameInfosFromEngineData();
    }
    // A mercenary in the model (the page's rows are made when it is);
    // `extra` adds or replaces texts of its record.
    static vg::Dictionary* hire(const std::vector<std::pair<std::string, std::string>>& extra = {}) {
        vg::Dictionary* record = taskLogic::getInstance()->addOneMercenary();
        for (const auto& [key, value] : extra) recordAccess::setText(record, key, value);
        return record;
    }
    // The scene with a balance, `zones` open and the tasks tab pressed.
    void openPage(int diamonds, int zones = TaskLayer::kUnlockZones + 1, int mercenaries = 0) {
        startTrading(diamonds);
        openZones(zones);
        for (int i = 0; i < mercenaries; ++i) page()->addOneMercenaryUI(hire());
        leftPanel()->menuButtonsCallback(4);
        settleZoneGrants(diamonds);
    }
    // The boss-diamond grants the opened zones sent, refused (the balance
    // stays), so the trades a test sends are the only ones waiting.
    void settleZoneGrants(int diamonds) {
        for (std::size_t i = 0; i < server_->requests.size(); ++i) {
            if (server_->requests[i] != "saveBuyDiamondToServer") continue;
            const std::vector<std::string>& sent = server_->arguments[i];
            answer(vg::HttpResponse{true, 200,
                                    tradereplies::signedTradeReply(sent[1], std::stoi(sent[4]), diamonds,
                                                                   play_->engine->getUserId(), 1, "1", true)});
        }
        server_->requests.clear();
        server_->arguments.clear();
    }
    TaskPrefabUI* row(std::size_t index) const {
        return page() && index < page()->rows().size() ? page()->rows()[index].get() : nullptr;
    }
    PopupFrame* openOfKind(PopupKind kind) const {
        PopupFrame* found = nullptr;
        for (PopupFrame* popup : PopupFrame::openOn(play_))
            if (popup->kind() == kind) found = popup;
        return found;
    }
    void press(const PopupFrame* popup, int tag) { driver_.tap(popup->buttonPoint(tag)); }
    static std::string text(const std::string& key) { return CurrentLanguage::getInstance()->getStringForKey(key); }
    bool alerted(const std::string& message) const {
        for (const std::string& queued : play_->alertQueue)
            if (queued == message) return true;
        return false;
    }
    // Lets the first countdown tick come after one whole second more.
    void settle() { advance(0.05); }
    void tick() { advance(1.0); }
};
