#include "services/screens/GameSkillPopups.h"

#include "battle/GamePlay.h"
#include "model/base/RecordAccess.h"
#include "panels/kit/StandInPopup.h"
#include "platform/base/TextFormat.h"
#include "services/screens/PromptLayer.h"
#include "battle/GameStyle.h"

using namespace recordAccess;

namespace {
constexpr int kSkillKind = 6;
// The skill whose description shows the DPS bonus gained so far.
constexpr int kDpsSkill = 5;
}  // namespace

std::string GameSkillPopups::infoText(const GamePlay& scene) {
    if (scene.infoPopupKind != kSkillKind || !scene.engine) return std::string();
    const vg::Dictionary* skill = dictAt(scene.engine->getSkillInfos(), scene.infoPopupIndex);
    if (!skill) return std::string();
    std::string description = textOf(skill, "description");
    if (scene.infoPopupIndex == kDpsSkill) {
        // The text is a format from the data file: checked, never trusted.
        description = vg::formatText(description, static_cast<int>((scene.engine->getDpsCoefficient() - 1.0) * 100));
    }
    std::string shown = textOf(skill, "name");
    if (!flagOf(skill, "owned")) shown += "\n" + textOf(skill, "lockDescription");
    return shown + "\n" + description;
}

void GameSkillPopups::openInfoPopup(GamePlay& scene) {
    // The frame keeps itself alive and holds popupOpen until it closes.
    const int serial = ++open_->serial;
    std::shared_ptr<Open> open = open_;
    open_->popup = StandInPopup::open(&scene, PopupFrame::Variant::SecondLevel, "setting_background.png",
                                      infoText(scene), [open, serial] {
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
