/*
 * Picks a reminder text by zone and mode and shows it over a picture. The frame is opened before
 * the sprites are made because they are placed on the board it provides. A zone without a text
 * still opens the popup, with empty words.
 */
#include "popups/PopUpDiamondReminder.h"

#include "battle/GameStyle.h"
#include "platform/base/TextFormat.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"

std::string PopUpDiamondReminder::reminderText(int zone, int mode) {
    // Tested before the zones, so zone 36 in mode 2 gets this general text, with its number filled
    // in twice, and not its own. Other modes fall through to the zone list.
    if (mode == 2) return vg::formatText(gamestyle::text("PopupLayer_cpp_12"), zone, zone);
    switch (zone) {
    case 36: return gamestyle::text("PopupLayer_cpp_9");
    case 71: return gamestyle::text("PopupLayer_cpp_10");
    case 102: return gamestyle::text("PopupLayer_cpp_11");
    default: return "";
    }
}

PopUpDiamondReminder* PopUpDiamondReminder::open(GamePlay* scene, int zone, int mode) {
    if (!scene) return nullptr;
    vg::RefPtr<PopUpDiamondReminder> popup = vg::RefPtr<PopUpDiamondReminder>::adopt(new PopUpDiamondReminder());
    popup->zone_ = zone;
    popup->mode_ = mode;
    popup->request_ = PopupRequest::diamondReminder(zone, mode);
    Style style;
    style.variant = Variant::Standard;
    style.kind = PopupKind::DiamondReminder;
    style.closeTag = kCloseTag;
    popup->openFrame(scene, style);

    vg::Sprite* board = popup->getBackground();
    vg::Sprite* picture = gamestyle::sprite("remindDiamondBg.png");
    picture->setPosition(popup->at(0.5f, 0.5f));
    board->addChild(picture, 1);
    vg::Sprite* frame = gamestyle::sprite("remindDiamondFrame.png");
    frame->setPosition(popup->at(0.5f, 0.35f));
    board->addChild(frame, 1);

    const vg::Size room = frame->getContentSize();
    vg::Label* words = gamestyle::boxedLabel(reminderText(zone, mode), 23, vg::Size(0.9f * room.width, room.height),
                                             gamestyle::white(), true);
    words->enableOutline(vg::Color4B(0, 0, 0, 255), 1);
    // The words are a child of the board and not of the frame, so they copy its position, and
    // their z-order 2 puts them above both sprites.
    words->setPosition(frame->getPosition());
    board->addChild(words, 2);
    return popup.get();
}
