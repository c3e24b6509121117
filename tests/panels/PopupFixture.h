#pragma once

#include <string>
#include <vector>

#include "battle/BattleFixture.h"
#include "battle/GameStyle.h"
#include "model/base/ConfigData.h"
#include "panels/kit/PopupFrame.h"
#include "platform/base/Dictionary.h"
#include "platform/base/String.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/scene/Label.h"

// The battle scene of BattleFixture with the helpers the popup tests share:
// taps on a popup's buttons, the texts it shows, the zones open and the
// equipment feature (restored after each test).
class PopupFixture : public BattleFixture {
public:
    void TearDown() override {
        setEquipFeature(true);
        BattleFixture::TearDown();
    }

    bool touchEnabled() const { return play_->touchListener->isEnabled(); }
    void press(const PopupFrame* popup, int tag) { driver_.tap(popup->buttonPoint(tag)); }
    // The open popup of that kind, the last one opened; null when none is.
    PopupFrame* openOfKind(PopupKind kind) const {
        PopupFrame* found = nullptr;
        for (PopupFrame* popup : PopupFrame::openOn(play_))
            if (popup->kind() == kind) found = popup;
        return found;
    }
    PopupFrame* openThrough(PopupKind kind) {
        play_->popups().open(PopupRequest::of(kind));
        return openOfKind(kind);
    }
    // The texts of the labels under the node, depth first.
    static std::vector<std::string> texts(const vg::Node* node) {
        std::vector<std::string> found;
        collect(node, found);
        return found;
    }
    static bool shows(const vg::Node* node, const std::string& text) {
        for (const std::string& shown : texts(node))
            if (shown == text) return true;
        return false;
    }
    // The model's zone list grown to that many zones, and the scene told.
    void openZones(int zones) {
        Engine& engine = *play_->engine;
        for (int zone = static_cast<int>(engine.getZoneList()->count()); zone < zones; ++zone) engine.addZoneList(zone);
        play_->UpdateGameInfosFromEngineData();
    }
    static void setEquipFeature(bool on) {
        vg::Dictionary* config = vg::Dictionary::create();
        config->setObject(vg::String::create(on ? "true" : "false"), "equipfunction");
        ConfigData::getInstance()->UpdataConfigData(0, config);
    }
    static std::string text(const std::string& key) { return gamestyle::text(key); }

private:
    static void collect(const vg::Node* node, std::vector<std::string>& found) {
        if (!node) return;
        if (auto* label = dynamic_cast<const vg::Label*>(node); label && label->isVisible()) found.push_back(label->getString());
        for (const auto& child : node->getChildren()) collect(child.get(), found);
    }
};
