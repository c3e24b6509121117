/*
 * Shows a full page with one randomly picked share text and hands that same text to the social SDK
 * on send. Opening checks the channel, leases the picture sheet, builds the page and only then
 * sets the channel, because the title label must exist by that time. Both cancel and a completed
 * send call end by closing the page.
 */
#include "popups/ShareSendLayer.h"

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "model/base/ConfigData.h"
#include "platform/base/TextFormat.h"
#include "platform/scene/ColorLayer.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/system/FileUtils.h"
#include "platform/system/Random.h"
#include "popups/ShareLayer.h"
#include "services/bridge/SocialSupport.h"

using gamestyle::text;

namespace {
// One picture for two uses: drawn on the page and sent as file bytes.
constexpr const char* kLogo = "sharelogo.png";
const vg::Color4B kBlack(0, 0, 0, 255);
const vg::Color4B kLink(23, 115, 222, 255);
}  // namespace

// The empty result doubles as the test for an unknown channel, in open as well as before sending.
std::string ShareSendLayer::targetOf(int channel) {
    if (channel == ShareLayer::kWechatChannel) return "wechat_first";
    if (channel == ShareLayer::kWeiboChannel) return "sina";
    return {};
}

ShareSendLayer* ShareSendLayer::open(GamePlay* scene, int channel) {
    if (!scene || targetOf(channel).empty()) return nullptr;
    vg::RefPtr<ShareSendLayer> sheet = vg::RefPtr<ShareSendLayer>::adopt(new ShareSendLayer());
    sheet->sheet_ = SheetLease("share.plist");
    Style style;
    style.variant = Variant::SelfAdding;
    style.kind = PopupKind::ShareMessage;
    style.background = "sharesendbg.png";
    // The cancel text takes the place of the frame's close button.
    style.closeButton = false;
    style.tag = channel;
    style.zOrder = kZOrder;
    style.silentTags = {kCancelTag, kSendTag};
    sheet->openFrame(scene, style);
    sheet->build();
    sheet->updateShare(channel);
    // The scene holds it from here until it closes.
    return sheet.get();
}

void ShareSendLayer::build() {
    // The page covers the screen.
    getDimmer()->setOpacity(255);
    vg::Sprite* page = getBackground();
    const vg::Size& size = getBackgroundSize();
    const float wide = visibleSize_.height > 0 ? visibleSize_.width / visibleSize_.height : 1.5f;
    // Screens wider than 3:2 scale by height, the rest by width: 1280 by 720 gives 720 / 640 =
    // 1.125, 1024 by 768 gives 1024 / 960, about 1.07. Without a height the ratio counts as 1.5,
    // so the width decides.
    page->setScale(wide > 1.5f ? visibleSize_.height / 640.0f : visibleSize_.width / 960.0f);

    vg::Sprite* bar = gamestyle::sprite("cell_1.png");
    bar->setColor(vg::Color3B(0, 0, 0));
    bar->setAnchorPoint(vg::Vec2(0, 0));
    // Stretched to the page's full width; a picture of no width is left unscaled, which avoids a
    // division by zero.
    if (bar->getContentSize().width > 0) bar->setScaleX(size.width / bar->getContentSize().width);
    bar->setPosition(at(0, 0.75f));
    page->addChild(bar, 1);

    vg::Sprite* logo = gamestyle::sprite(kLogo);
    if (logo->getContentSize().width > 0) logo->setScale(0.25f * size.width / logo->getContentSize().width);
    logo->setPosition(at(0.83f, 0.5f));
    page->addChild(logo, 1);

    addTextButton(text("ShareSendLayer_cpp_1"), 40, kLink, kCancelTag, vg::Vec2(0.13f, 0.87f));
    addTextButton(text("ShareSendLayer_cpp_2"), 40, kLink, kSendTag, vg::Vec2(0.87f, 0.87f));
    title_ = addLabel("", 40, kBlack, vg::Vec2(0.5f, 0.87f));

    const int pick = static_cast<int>(vg::Random::below(kShareTexts)) + 1;
    // Kept in a member so that the text sent is the one the player read.
    shareText_ = text(vg::formatText("ShareLayer_cpp_msg_%d", pick));
    addBoxedLabel(shareText_, 30, vg::Size(0.65f, 0.65f), kBlack, vg::Vec2(0.37f, 0.38f), true)
        ->setVerticalAlignment(vg::TextVAlign::Top);
}

void ShareSendLayer::updateShare(int channel) {
    channel_ = channel;
    title_->setString(text(channel == ShareLayer::kWechatChannel ? "ShareSendLayer_cpp_3" : "ShareSendLayer_cpp_4"));
    gamestyle::fitLabel(title_, 0.5f * getBackgroundSize().width);
    setTag(channel);
}

void ShareSendLayer::onButton(int tag) {
    if (tag == kCancelTag) CloseCallBack();
    if (tag == kSendTag) ShareCallBack();
}

bool ShareSendLayer::ShareCallBack() {
    const std::string target = targetOf(channel_);
    // A closed sheet sends nothing, so a second send after closing returns false.
    if (!isOpen() || target.empty()) return false;
    std::string logo;
    // A missing logo still shares the text.
    vg::FileUtils::getInstance().readFile(kLogo, logo);
    const std::string url = ConfigData::getInstance()->getSdkShareUrl();
    // The length goes along because picture bytes may contain zeros. The pointers refer to locals
    // and to shareText_, so the call comes before close().
    Singleton<SocialSupport>::instance()->share(target.c_str(), url.c_str(), shareText_.c_str(), shareText_.c_str(),
                                                static_cast<int>(logo.size()), logo.data());
    close();
    return true;
}
