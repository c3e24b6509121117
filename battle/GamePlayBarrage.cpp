// The barrage of a barrage zone: the list per zone, its replay and the
// player's own barrage.
#include "battle/BarrageShow.h"
#include "battle/GameStyle.h"
#include "battle/GamePlay.h"
#include "battle/SceneButtons.h"
#include "platform/base/TextFormat.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/system/Random.h"
#include "platform/system/UserDefault.h"

void GamePlay::updateBarrageBtnState() {
    if (!sceneButtons) return;
    vg::MenuItemImage* button = sceneButtons->button(SceneButtons::Barrage);
    button->setVisible(false);
    if (BarrageShow::isBarrageZone(currentZone)) {
        barrageZone = currentZone;
        button->setVisible(true);
    }
}

void GamePlay::enterBarrageZone() {
    updateBarrageBtnState();
    if (!barrage) return;
    barrage->removeBarrageLabels();
    if (!BarrageShow::isBarrageZone(currentZone)) return;
    if (barrageListZone != currentZone) {
        barragePlayPending = true;
        barrageListZone = currentZone;
        engine->requestBarrageData(currentZone);
    } else {
        barrage->playBarrageText();
    }
}

void GamePlay::updateBarrageData() {
    if (barrage) barrage->updateBarrageData(engine->getBarrageText());
}

void GamePlay::playBarrageText() {
    // A list that arrives after the player left its zone waits for the return.
    if (barrage && BarrageShow::isBarrageZone(currentZone) && barrageListZone == currentZone)
        barrage->playBarrageText();
}

void GamePlay::saveBarrageResult() {
    ShowAlertMessage(gamestyle::text("PopUpSendMsgLayer_4"));
    RemoveProgressLayer();
    if (!popups().isOpen(PopupKind::Composer) || !barrage) return;
    const std::string words = sendMsgText;
    if (barrageListZone == barrageZone) {
        barrage->appendEntry({words, sendMsgColour});
    } else {
        barrage->labelAction(words, sendMsgColour, static_cast<int>(vg::Random::below(7)));
    }
    // What the composer records when it closes after a send: today's date
    // and one more barrage on it, from which the cool-down starts.
    vg::UserDefault& settings = vg::UserDefault::getInstance();
    settings.setStringForKey(vg::formatText("sendBarrageTime%d", engine->getUserId()), Engine::GetTodayDate());
    settings.setIntegerForKey("sendCoolTime", settings.getIntegerForKey("sendCoolTime", 0) + 1);
    popups().close(PopupKind::Composer);
    barrageCoolDownRunning = calcaluteCoolTime();
}

void GamePlay::sendMsgSaveBarrageDataToServer() {
    // Trade 93 was confirmed: the open composer's barrage is paid. Its own
    // spend sends it when the trade reports, so it goes out once.
    PopupRequest paid = PopupRequest::composer(3);
    paid.page = true;
    popups().update(paid);
}

bool GamePlay::calcaluteCoolTime() {
    return ::barrageCoolDown(engine->getUserId(), Engine::GetTodayDate(), barrageCoolDown);
}

void GamePlay::updateBarrageVisbile(bool show) {
    hideBarrageImage = show;
    if (barrage) barrage->updateBarrageVisbile(show);
}
