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
constexpr const char* kAccountKey = "WechatLayer_cpp_6";

void caption(vg::MenuItemImage* button, const std::string& shown, float size, const vg::Color4B& color) {
    vg::Label* label = gamestyle::label(shown, size, color);
    const vg::Size area = button->getContentSize();
    label->setPosition(0.5f * area.width, 0.5f * area.height);
    gamestyle::fitLabel(label, 0.9f * area.width);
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
    vg::Sprite* frame = gamestyle::sprite("wechat_qrcode_frame.png");
    frame->setPosition(at(0.85f, 0.7f));
    panel->addChild(frame, 1);
    vg::Sprite* code = gamestyle::sprite("wechat_qrcode.png");
    code->setPosition(at(0.85f, 0.7f));
    panel->addChild(code, 2);

    // Caption and name read as one line, meeting at 0.4 of the width.
    vg::Label* title = addLabel(text("WechatLayer_cpp_3"), 26, gamestyle::white(), vg::Vec2(0.4f, 0.66f));
    title->setAnchorPoint(vg::Vec2(1, 0.5f));
    vg::Label* name = addLabel(text(kAccountKey), 26, gamestyle::white(), vg::Vec2(0.4f, 0.66f));
    name->setAnchorPoint(vg::Vec2(0, 0.5f));

    vg::Label* explained = addBoxedLabel(text("WechatLayer_cpp_4"), 23, vg::Size(0.6f, 0.2f), gamestyle::bodyText(),
                                         vg::Vec2(0.5f, 0.4f), true);
    explained->setLineHeight(30);

    caption(addButton("wechat_open_btn_up.png", "wechat_open_btn_down.png", kOpenTag, vg::Vec2(0.5f, 0.14f)),
            text("WechatLayer_cpp_1"), 22, gamestyle::white());
    caption(addButton("wechat_copy_btn_up.png", "wechat_copy_btn_down.png", kCopyTag, vg::Vec2(0.67f, 0.66f)),
            text("WechatLayer_cpp_2"), 22, gamestyle::bodyText());
}

void WechatLayer::onButton(int tag) {
    if (tag == kCopyTag) copyWechatCallBack();
    if (tag == kOpenTag) openWechatCallBack();
}

bool WechatLayer::copyWechatCallBack() {
    if (!isOpen() || !HostActivity::instance()->copyWechatAccount(text(kAccountKey))) return false;
    if (scene_) scene_->ShowAlertMessage(text("WechatLayer_cpp_5"));
    return true;
}

void WechatLayer::openWechatCallBack() {
    if (isOpen()) Singleton<SocialSupport>::instance()->goToShareApp("wechat");
}
