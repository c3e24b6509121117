/*
 * Lets the player choose a nickname and a country, asks for a confirmation and sends both to the
 * server. build fills the popup from the engine's present values; confirm opens the question, its
 * yes runs send, and takeValues takes the answer. From send until that answer waiting_ blocks
 * another confirmation or send. The engine's own name and country change only in takeValues, from
 * the copies send made.
 */
#include "popups/NicknameLayer.h"

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "model/Engine.h"
#include "panels/kit/ConfirmDialog.h"
#include "panels/kit/CountryFlag.h"
#include "panels/kit/LinkLabel.h"
#include "panels/kit/TextEntry.h"
#include "panels/kit/Toast.h"
#include "platform/render/TextureCache.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "popups/SelectCountryLayer.h"

using gamestyle::text;

namespace {
constexpr const char* kFramePicture = "nickname_Frame.png";
}  // namespace

// The limit counts bytes, so a name in multi-byte characters reaches it after fewer characters;
// what goes over is cut off, not refused.
TextLimit NicknameLayer::nicknameLimit() { return TextLimit(kMaxBytes, TextLimit::Unit::Bytes, TextLimit::Overflow::Cut); }

NicknameLayer* NicknameLayer::open(GamePlay* scene) {
    if (!scene || !scene->engine) return nullptr;
    vg::RefPtr<NicknameLayer> popup = vg::RefPtr<NicknameLayer>::adopt(new NicknameLayer());
    Style style;
    style.kind = PopupKind::Nickname;
    style.closeTag = kCloseTag;
    popup->openFrame(scene, style);
    popup->build();
    // The dimmer on the scene holds it from here until it closes.
    return popup.get();
}

void NicknameLayer::build() {
    const vg::Size& size = getBackgroundSize();
    vg::Node* board = getBackground();
    addBoxedLabel(text("nicknameLayer_cpp_3"), 22, vg::Size(0.85f, 0.3f), gamestyle::bodyText(), vg::Vec2(0.5f, 0.1f));
    addCaptionButton(text("PopupLayer_cpp_24"), kConfirmTag, vg::Vec2(0.5f, 0.4f), 26);

    countryCaption_ = addLabel(text("nicknameLayer_cpp_1"), 30, gamestyle::bodyText(), vg::Vec2(0.3f, 0.85f));
    flag_ = gamestyle::sprite(CountryFlag::pictureFor(""));
    flag_->setAnchorPoint(vg::Vec2(0, 0.5f));
    board->addChild(flag_, 1);
    code_ = gamestyle::label("", 30, gamestyle::bodyText());
    code_->setAnchorPoint(vg::Vec2(0, 0.5f));
    board->addChild(code_, 1);
    // Comes after the caption, flag and code label are made, because it writes to them and places
    // them.
    showCountry(scene_->engine->countryName);

    GamePlay* scene = scene_;
    // Captures the scene and not this popup, which may be gone before a country is chosen.
    link_ = LinkLabel::create(text("nicknameLayer_cpp_5"), 24, [scene] {
        // The choice goes to the nickname popup open when it is made (none: it is dropped).
        SelectCountryLayer::open(scene, [scene](const std::string& code) {
            for (PopupFrame* open : PopupFrame::openOn(scene))
                if (auto* nickname = dynamic_cast<NicknameLayer*>(open)) nickname->showCountry(code);
        });
    });
    link_->setPosition(at(0.65f, 0.85f));
    gamestyle::fitLabel(link_, 0.3f * size.width);
    board->addChild(link_, 3);

    vg::Label* nickCaption = addLabel(text("nicknameLayer_cpp_2"), 30, gamestyle::bodyText(), vg::Vec2(0.3f, 0.65f));
    frame_ = gamestyle::sprite(kFramePicture);
    frame_->setAnchorPoint(vg::Vec2(0, 0.5f));
    // The frame starts at the caption's right edge: a caption centred at 200 and 120 wide puts it
    // at 260.
    frame_->setPosition(vg::Vec2(nickCaption->getPositionX() + 0.5f * nickCaption->getContentSize().width,
                                 nickCaption->getPositionY()));
    board->addChild(frame_, 1);

    TextEntry::Style look;
    look.fontSize = 30;
    look.caretSize = 24;
    entry_ = TextEntry::create(look, nicknameLimit());
    entry_->setPosition(vg::Vec2(15, 0.5f * frame_->getContentSize().height));
    // The stored name is fitted to the limit first, as it may be longer than the field allows.
    entry_->setText(nicknameLimit().fit(scene_->engine->nickName));
    entry_->setCaretVisible(entry_->getText().empty());
    entry_->shiftWithKeyboard(board);
    frame_->addChild(entry_, 1);
}

void NicknameLayer::showCountry(const std::string& code) {
    // Only a code of the country list becomes a flag and a code to send.
    country_ = CountryFlag::isKnown(code) ? code : std::string(CountryFlag::kUnitedNations);
    gamestyle::setPicture(flag_, CountryFlag::pictureFor(country_));
    code_->setString(country_);
    // Follows the change of picture, since the code's place depends on the flag's width.
    placeCountry();
}

// Lines up caption, flag and code from left to right. A caption centred at 180 and 100 wide ends
// at 230, so the flag starts at 240; if that is 40 wide, the code starts at 285.
void NicknameLayer::placeCountry() {
    const vg::Vec2 caption = countryCaption_->getPosition();
    const float captionRight = caption.x + 0.5f * countryCaption_->getContentSize().width;
    flag_->setPosition(vg::Vec2(captionRight + 10, caption.y));
    code_->setPosition(vg::Vec2(flag_->getPositionX() + flag_->getContentSize().width + 5, caption.y));
}

void NicknameLayer::touchBegan(vg::Vec2 point) {
    // A touch on the frame takes the keyboard.
    const vg::Vec2 local = getBackground()->convertToNodeSpace(point);
    if (frame_->getBoundingBox().containsPoint(local)) entry_->open();
}

void NicknameLayer::onButton(int tag) {
    if (tag == kConfirmTag) confirm();
}

bool NicknameLayer::confirm() {
    if (!isOpen() || waiting_) return false;
    if (entry_->getText().empty()) {
        Toast::show(scene_, text("nicknameLayer_cpp_4"));
        return false;
    }
    // The field is closed before the question opens, because send reads the text afresh after the
    // yes and it should still be the name asked about.
    entry_->close();
    ConfirmDialog::Options options;
    options.variant = Variant::Transparent;
    options.message = text("nicknameAlertLayer_cpp_1");
    options.messageBox = vg::Size(0.78f, 0.4f);
    options.messageAt = vg::Vec2(0.5f, 0.6f);
    options.confirmCaption = text("PopupLayer_cpp_24");
    options.cancelCaption = text("BuySoulLayer_cpp_3");
    // Held by the dialog only while it is open; a closed popup sends nothing.
    options.confirmed = [self = vg::RefPtr<NicknameLayer>(this)] { self->send(); };
    ConfirmDialog::open(host(), std::move(options));
    return true;
}

bool NicknameLayer::send() {
    // Checked again, as the popup may have closed or a save may have begun while the question was
    // open.
    if (!isOpen() || waiting_ || entry_->getText().empty()) return false;
    // The field and the country can change while the answer is on its way; these copies make sure
    // that takeValues stores what was really sent.
    sentNickname_ = entry_->getText();
    sentCountry_ = country_;
    // Set before the request, so that an answer arriving during the call is still accepted.
    waiting_ = true;
    scene_->CreateProgressLayer();
    scene_->engine->saveNickData(sentCountry_, sentNickname_);
    return true;
}

// Turns down an answer nobody waits for. When page is not set, the engine keeps its old values,
// and clearing waiting_ lets the player try again.
bool NicknameLayer::takeValues(const PopupRequest& values) {
    if (!waiting_) return false;
    if (values.page) {
        scene_->engine->nickName = sentNickname_;
        scene_->engine->countryName = sentCountry_;
    }
    waiting_ = false;
    return true;
}

// Puts the keyboard away however the popup ends, and drops the frame picture from the cache, so
// the next opening loads it anew.
void NicknameLayer::onClose() {
    entry_->close();
    vg::TextureCache::getInstance().removeTextureForKey(kFramePicture);
}
