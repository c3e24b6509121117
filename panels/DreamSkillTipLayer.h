#pragma once

#include "panels/kit/PopupFrame.h"
#include "panels/kit/SheetLease.h"

// The one-time tip on ascending, shown when the player first fails a boss
// late in the game: the ascension skill's pictures and a text with the hero
// souls the next ascension grants on "TipBg.png". It adds itself to the
// scene and frees its sheet and its loose pictures when it closes.
class DreamSkillTipLayer : public PopupFrame {
public:
    static constexpr int kCloseTag = 0;
    static constexpr int kOkTag = 1;
    // The pictures it loads outside any sheet.
    static constexpr const char* kLoosePictures[] = {"skill_tip1.png", "skill_tip2.png"};

    static DreamSkillTipLayer* create(GamePlay* scene);
    void closeCallBack() { close(); }

    vg::Label* getText() const { return text_; }

private:
    DreamSkillTipLayer() = default;
    void onButton(int tag) override;
    void onClose() override;

    SheetLease sheet_;
    vg::Label* text_ = nullptr;
};
