#include "popups/ExChangeLayer.h"

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "panels/kit/LinkLabel.h"
#include "panels/kit/TextEntry.h"
#include "panels/kit/TextLimit.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/system/UserDefault.h"

using gamestyle::text;

namespace {
std::string trimmed(const std::string& text) {
    const char* space = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

TextLimit codeLimit() {
    return TextLimit(ExChangeLayer::kMaxCodeChars, TextLimit::Unit::Characters, TextLimit::Overflow::Refuse);
}
}  // namespace

std::optional<std::string> ExChangeLayer::tradeNumberOf(const std::string& typed) {
    const std::string code = trimmed(typed);
    // A line break inside is no code (the field lets line feeds through to close the keyboard).
    if (code.empty() || code.find('\n') != std::string::npos) return std::nullopt;
    const TextLimit limit = codeLimit();
    if (TextLimit::measure(code, limit.unit()) > limit.max() || !limit.allows(code)) return std::nullopt;
    return code;
}

ExChangeLayer* ExChangeLayer::create(GamePlay* scene) {
    if (!scene || !scene->engine) return nullptr;
    vg::RefPtr<ExChangeLayer> popup = vg::RefPtr<ExChangeLayer>::adopt(new ExChangeLayer());
    Style style;
    style.variant = Variant::SelfAdding;
    style.kind = PopupKind::ExChange;
    style.closeTag = kCloseTag;
    popup->openFrame(scene, style);
    popup->build();
    // The scene holds it from here until it closes.
    return popup.get();
}

void ExChangeLayer::build() {
    addLabel(text("ExChangeLayer_cpp_1"), 34, gamestyle::bodyText(), vg::Vec2(0.5f, 0.72f));
    board_ = gamestyle::sprite("store_top_board.png");
    board_->setPosition(at(0.5f, 0.5f));
    getBackground()->addChild(board_, 0);

    TextEntry::Style look;
    look.fontSize = 24;
    look.color = gamestyle::bodyText();
    look.caretSize = 24;
    entry_ = TextEntry::create(look, codeLimit());
    entry_->setPosition(vg::Vec2(board_->getPositionX() - 0.45f * board_->getContentSize().width, at(0, 0.5f).y));
    entry_->shiftWithKeyboard(getBackground());
    getBackground()->addChild(entry_, 10);

    addCaptionButton(text("ExChangeLayer_cpp_2"), kRedeemTag, vg::Vec2(0.5f, 0.25f), 24);
    if (!vg::UserDefault::getInstance().getBoolForKey("isUCAndxiaomiplatform", false)) {
        GamePlay* scene = scene_;
        link_ = LinkLabel::create(text("ExChangeLayer_cpp_3"), 26, [scene] {
            scene->popups().open(PopupRequest::of(PopupKind::Wechat));
        });
        // Under the redeem button: beside it, its underline would run into the button.
        link_->setPosition(at(0.5f, 0.11f));
        gamestyle::fitLabel(link_, 0.5f * getBackgroundSize().width);
        getBackground()->addChild(link_, 3);
    }
}

void ExChangeLayer::touchBegan(vg::Vec2 point) {
    // A touch on the board takes the keyboard.
    const vg::Vec2 local = getBackground()->convertToNodeSpace(point);
    if (board_->getBoundingBox().containsPoint(local)) entry_->open();
}

void ExChangeLayer::onButton(int tag) {
    if (tag == kRedeemTag) exChangeCallBack();
}

bool ExChangeLayer::exChangeCallBack() {
    if (!isOpen() || !scene_ || isWaiting()) return false;
    const std::string& typed = entry_->getText();
    const std::optional<std::string> code = tradeNumberOf(typed);
    if (!code) {
        // Something typed that is no code: said at once, nothing sent.
        if (!trimmed(typed).empty())
            scene_->ShowAlertMessage(text("ExChangeLayer_cpp_4"));
        return false;
    }
    entry_->close();
    *waiting_ = true;
    scene_->CreateProgressLayer();
    // The scene owns the model that keeps this completion; the popup may be gone by then.
    GamePlay* scene = scene_;
    std::weak_ptr<bool> asker = waiting_;
    auto sending = std::make_shared<bool>(true);
    scene_->engine->tradeDiamond(*code, kItemId, 0, [scene, asker, sending](TradeBook::Outcome outcome) {
        scene->RemoveProgressLayer();
        // Ended before it was sent: the model has confirmed this code already
        // (it never asks for a confirmed number again), so it is used.
        if (*sending && outcome != TradeBook::Outcome::Confirmed) scene->ShowAlertMessage(text("Engine_cpp_57"));
        if (const std::shared_ptr<bool> waiting = asker.lock()) *waiting = false;
    });
    *sending = false;
    return true;
}
