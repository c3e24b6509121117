/*
 * Opens the skill info popup and a one-button prompt over the battle scene. The open info popup is
 * remembered in a record shared with its closing hook.
 */
#include "services/screens/GameSkillPopups.h"

#include "battle/GamePlay.h"
#include "panels/PopupLayer.h"
#include "services/screens/PromptLayer.h"
#include "battle/GameStyle.h"

void GameSkillPopups::openInfoPopup(GamePlay& scene) {
    // The popup keeps itself alive and holds popupOpen until it closes.
    const int serial = ++open_->serial;
    std::shared_ptr<Open> open = open_;
    open_->popup = PopupLayer::open(&scene);
    open_->popup->whenClosed([open, serial] {
        // If popup 1 closes after popup 2 has opened, its serial 1 no longer matches 2, so the
        // pointer to popup 2 is kept.
        if (open->serial == serial) open->popup = nullptr;
    });
}

void GameSkillPopups::confirm(GamePlay& scene, const std::string& textKey, const std::string& confirmKey,
                              std::function<void()> onConfirm) {
    PromptLayer* prompt = PromptLayer::create();
    if (!prompt) return;
    prompt->SetPromptContent(gamestyle::text(textKey));
    prompt->SetBgScale(scene.uiScale * 0.8f);
    prompt->SetConfirmBtnText(gamestyle::text(confirmKey));
    prompt->SetConfirmBtnCallBack(std::move(onConfirm), true);
    prompt->isNeedCloseBtn(false);
    scene.addChild(prompt, 10);
}
