/*
 * Offers a review with two buttons and records when the offer was closed. create() builds the
 * popup on the scene, and onButton() leads to reviewCallBack() or closeCallBack(). Both end in
 * close(), and onClose() then writes the time under the player's own key.
 */
#include "popups/ReviewLayer.h"

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "model/base/ConfigData.h"
#include "platform/base/TextFormat.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Label.h"
#include "platform/system/UserDefault.h"
#include "services/bridge/SocialSupport.h"

using gamestyle::text;

namespace {
// A button without a caption label is left as it is.
void outlineCaption(vg::MenuItemImage* button) {
    if (auto* caption = dynamic_cast<vg::Label*>(button->getChildByName("caption")))
        caption->enableOutline(vg::Color4B(0, 0, 0, 255), 1);
}
}  // namespace

// One key for each player, so accounts on the same device do not share the pause: user 7 gets
// "reviewTime7".
std::string ReviewLayer::timeKey(int userId) { return vg::formatText("reviewTime%d", userId); }

ReviewLayer* ReviewLayer::create(GamePlay* scene) {
    if (!scene) return nullptr;
    vg::RefPtr<ReviewLayer> popup = vg::RefPtr<ReviewLayer>::adopt(new ReviewLayer());
    Style style;
    style.variant = Variant::SelfAdding;
    style.kind = PopupKind::Review;
    style.background = "comment_background.png";
    style.closeTag = kCloseTag;
    popup->openFrame(scene, style);
    popup->addBoxedLabel(text("ReviewLayer_cpp_1"), 28, vg::Size(0.8f, 0.4f), gamestyle::bodyText(),
                         vg::Vec2(0.5f, 0.6f));
    outlineCaption(popup->addCaptionButton(text("ReviewLayer_cpp_2"), kReviewTag, vg::Vec2(0.3f, 0.23f), 24));
    outlineCaption(popup->addCaptionButton(text("ReviewLayer_cpp_3"), kLaterTag, vg::Vec2(0.69f, 0.23f), 24));
    // The scene holds it from here until it closes.
    return popup.get();
}

void ReviewLayer::onButton(int tag) {
    if (tag == kReviewTag) {
        reviewCallBack();
    } else if (tag == kLaterTag) {
        closeCallBack();
    }
}

// Once the popup is closed, a further call does nothing, so one popup cannot ask for the reward
// twice. Closing comes last because the steps before it still use scene_.
void ReviewLayer::reviewCallBack() {
    if (!isOpen() || !scene_) return;
    const char* page = ConfigData::getInstance()->isHDVersion() ? kHdStorePage : kStorePage;
    Singleton<SocialSupport>::instance()->goToShareApp("appstore", page);
    scene_->engine->setCurrenStep(10000);
    // The reward trade runs on the scene, whatever becomes of the popup.
    scene_->ReviewAddDiamond();
    closeCallBack();
}

void ReviewLayer::closeCallBack() { close(); }

// Without an engine there is no user id to build the key from, so nothing is stored.
void ReviewLayer::onClose() {
    // Every way out stores the time, the close button too.
    if (!scene_ || !scene_->engine) return;
    vg::UserDefault& settings = vg::UserDefault::getInstance();
    settings.setDoubleForKey(timeKey(scene_->engine->getUserId()), Engine::makeTimeValue());
    // Writes the time out at once, so it is kept even if the app ends soon after.
    settings.flush();
}
