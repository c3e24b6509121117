#include "panels/StandInPopup.h"

#include "battle/BattleStyle.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"

StandInPopup* StandInPopup::open(GamePlay* scene, Variant variant, const std::string& background,
                                 const std::string& title, std::function<void()> closed) {
    vg::RefPtr<StandInPopup> popup = vg::RefPtr<StandInPopup>::adopt(new StandInPopup());
    popup->title_ = title;
    popup->closed_ = std::move(closed);
    popup->openFrame(scene, variant, background);
    const vg::Size size = popup->getBackgroundSize();
    vg::Label* shown = battlestyle::boxedLabel(title, 30, vg::Size(0.9f * size.width, 0.8f * size.height),
                                               vg::Color4B(61, 26, 0, 255));
    shown->setPosition(0.5f * size.width, 0.5f * size.height);
    popup->getBackground()->addChild(shown);
    popup->addCloseButton();
    return popup.get();
}

void StandInPopup::onClose() {
    if (closed_) closed_();
}
