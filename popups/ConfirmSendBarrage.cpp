/*
 * Tells the player what the next barrage costs, then sends it, trades diamonds for it or leads to
 * the shop. build works out the price once, at opening, while confirm also asks the composer for
 * its paid state at the moment of the press. composer_ is a plain pointer, so forgetComposer has
 * to run before the composer goes.
 */
#include "popups/ConfirmSendBarrage.h"

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "platform/base/TextFormat.h"
#include "platform/scene/Label.h"
#include "platform/system/UserDefault.h"
#include "popups/PopUpSendMsgLayer.h"

using gamestyle::text;

// Nothing stored counts as 0 sent, which leaves all the free ones.
int ConfirmSendBarrage::sentToday() { return vg::UserDefault::getInstance().getIntegerForKey("sendCoolTime", 0); }

ConfirmSendBarrage* ConfirmSendBarrage::open(GamePlay* scene, PopUpSendMsgLayer* composer) {
    if (!scene || !scene->engine || !composer) return nullptr;
    vg::RefPtr<ConfirmSendBarrage> popup = vg::RefPtr<ConfirmSendBarrage>::adopt(new ConfirmSendBarrage());
    popup->composer_ = composer;
    Style style;
    style.kind = PopupKind::Confirm;
    style.closeTag = kCloseTag;
    popup->openFrame(scene, style);
    popup->build();
    return popup.get();
}

void ConfirmSendBarrage::build() {
    // With 2 sent the price is 0 and one free barrage is left; with 3 sent the price is 5 and none
    // is left.
    const int sent = sentToday();
    // A barrage whose trade went through costs nothing more.
    price_ = composer_->isPaid() ? 0 : priceFor(sent);
    freeLeft_ = freeLeft(sent);
    priceLine_ = addBoxedLabel(vg::formatText(text("ConfirmSendBarrage_1"), price_), 32, vg::Size(0.7f, 0.25f),
                               gamestyle::bodyText(), vg::Vec2(0.5f, 0.66f));
    freeLine_ = addBoxedLabel(vg::formatText(text("ConfirmSendBarrage_2"), freeLeft_), 32, vg::Size(0.7f, 0.25f),
                              gamestyle::green(), vg::Vec2(0.5f, 0.46f));
    addCaptionButton(text("PopupLayer_cpp_24"), kConfirmTag, vg::Vec2(0.3f, 0.2f));
    addCaptionButton(text("BuySoulLayer_cpp_3"), kCancelTag, vg::Vec2(0.7f, 0.2f));
}

void ConfirmSendBarrage::onButton(int tag) {
    if (tag == kConfirmTag) {
        confirm();
    } else if (tag == kCancelTag) {
        close();
    }
}

void ConfirmSendBarrage::confirm() {
    if (!isOpen() || !composer_) return;
    // Sending or closing may let go of the popup's last holder; this keeps it alive until confirm
    // returns.
    vg::RefPtr<ConfirmSendBarrage> keep(this);
    // The paid state is asked again because a trade may have gone through since price_ was set,
    // and a second press must not trade twice.
    if (price_ < 1 || composer_->isPaid()) {
        composer_->saveBarrageDataToServer();
        return;
    }
    if (scene_->getTotalDiamond() < price_) {
        // Taken before close, so that opening the shop does not depend on the closed popup's
        // scene_.
        GamePlay* scene = scene_;
        close();
        scene->OpenStroeDiamond();
        return;
    }
    // The composer sends once the server has confirmed the trade; a refused
    // or failed trade leaves both open for another try.
    PopUpSendMsgLayer* composer = composer_;
    const DiamondSpend::Press press = composer->barrageSpend().press([composer](DiamondSpend::Outcome outcome) {
        if (outcome == DiamondSpend::Outcome::Confirmed) composer->payBarrage();
    });
    if (press == DiamondSpend::Press::ShopOpened) close();
}
