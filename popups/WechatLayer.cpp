/*
 * Shows a popup with a QR code and an account name, and offers to copy the name or open the app.
 * create loads the picture sheet, opens the frame and then fills it; presses arrive in onButton
 * and go on to the host bridge.
 */
#include "popups/WechatLayer.h"

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "services/bridge/HostActivity.h"
#include "services/bridge/SocialSupport.h"

using gamestyle::text;

namespace {
// One key serves both the name on screen and the text that is copied, so the two always match.
constexpr const char* kAccountKey = "WechatLayer_cpp_6";

constexpr float kCodeScale = 1.6f;

// The buttons' pictures carry an icon in their middle: the caption stands right of it.
void caption(vg::MenuItemImage* button, const std::string& shown, const vg::Color4B& color) {
    // On a button 200 wide the centre is at 156 and the words get at most 72, so they stay between
    // 120 and 192.
    vg::Label* label = gamestyle::label(shown, 22, color);
    const vg::Size area = button->getContentSize();
    label->setPosition(0.78f * area.width, 0.5f * area.height);
    gamestyle::fitLabel(label, 0.36f * area.width);
    button->addChild(label, 1, "caption");
}
}  // namespace

WechatLayer* WechatLayer::create(GamePlay* scene) {
    if (!scene) return nullptr;
    vg::RefPtr<WechatLayer> popup = vg::RefPtr<WechatLayer>::adopt(new WechatLayer());
    // Loaded before the frame: its pictures are frames of the sheet.
    popup->sheet_ = SheetLease("wechat.plist");
    Style style;
    style.variant = Variant::SelfAdding;
    style.kind = PopupKind::Wechat;
    style.background = "wechat_bg.png";
    style.hold = Hold::TouchGate;
    style.closeTag = kCloseTag;
    style.silentTags = {kCloseTag, kCopyTag, kOpenTag};
    popup->openFrame(scene, style);
    popup->build();
    // The scene holds it from here until it closes.
    return popup.get();
}

void WechatLayer::build() {
    vg::Sprite* panel = getBackground();
    // The frame is added first so the code is drawn over it. Both share scale and position and
    // must change together.
    for (const char* picture : {"wechat_qrcode_frame.png", "wechat_qrcode.png"}) {
        vg::Sprite* code = gamestyle::sprite(picture);
        code->setScale(kCodeScale);
        code->setPosition(at(0.85f, 0.45f));
        panel->addChild(code, 1);
    }

    // Caption and name read as one line, meeting at 0.4 of the width.
    vg::Label* title = addLabel(text("WechatLayer_cpp_3"), 26, gamestyle::bodyText(), vg::Vec2(0.4f, 0.8f));
    title->setAnchorPoint(vg::Vec2(1, 0.5f));
    vg::Label* name = addLabel(text(kAccountKey), 26, gamestyle::bodyText(), vg::Vec2(0.4f, 0.8f));
    name->setAnchorPoint(vg::Vec2(0, 0.5f));
    // The name starts at 0.4 of the width and may take 0.55, so it ends by 0.95, inside the panel.
    gamestyle::fitLabel(name, 0.55f * getBackgroundSize().width);

    vg::Label* explained = addBoxedLabel(text("WechatLayer_cpp_4"), 23, vg::Size(0.58f, 0.32f), gamestyle::bodyText(),
                                         vg::Vec2(0.4f, 0.4f), true);
    explained->setLineHeight(30);

    caption(addButton("wechat_open_btn_up.png", "wechat_open_btn_down.png", kOpenTag, vg::Vec2(0.5f, 0.14f)),
            text("WechatLayer_cpp_1"), gamestyle::white());
    caption(addButton("wechat_copy_btn_up.png", "wechat_copy_btn_down.png", kCopyTag, vg::Vec2(0.56f, 0.64f)),
            text("WechatLayer_cpp_2"), gamestyle::bodyText());
}

void WechatLayer::onButton(int tag) {
    if (tag == kCopyTag) copyWechatCallBack();
    if (tag == kOpenTag) openWechatCallBack();
}

// The message appears only after the host reports a successful copy; a closed popup or a failed
// copy returns false without one.
bool WechatLayer::copyWechatCallBack() {
    if (!isOpen() || !HostActivity::instance()->copyWechatAccount(text(kAccountKey))) return false;
    if (scene_) scene_->ShowAlertMessage(text("WechatLayer_cpp_5"));
    return true;
}

void WechatLayer::openWechatCallBack() {
    if (isOpen()) Singleton<SocialSupport>::instance()->goToShareApp("wechat");
}
