/*
 * Runs the message composer: it limits and counts the typed characters, lets the player pick a
 * text colour, and sends by one of two routes. Types 1 and 2 are checked against the diamond
 * balance and posted directly, while a barrage first opens a confirmation that is given a pointer
 * to this composer. The text and colour stay in the popup until a send hands them to the scene.
 * For a barrage, takeValues brings in either the payment or the remaining cool-down, which
 * disables the send button.
 */
#include "popups/PopUpSendMsgLayer.h"

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "battle/PlayerText.h"
#include "model/Engine.h"
#include "panels/kit/DiamondPriceTag.h"
#include "panels/kit/TextEntry.h"
#include "panels/kit/TextLimit.h"
#include "panels/kit/Toast.h"
#include "platform/base/TextFormat.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Label.h"
#include "platform/scene/NineSliceSprite.h"
#include "platform/scene/Sprite.h"
#include "platform/widgets/TextField.h"
#include "popups/ConfirmSendBarrage.h"

using gamestyle::text;

namespace {

constexpr const char* kBoxPicture = "nickname_Frame.png";
constexpr float kBoxWidth = 500;
constexpr float kBoxHeight = 160;
// The send button while the barrage cools down.
const vg::Color3B kCoolingTint(166, 166, 166);

// Indexed by the button's tag less kFirstColourTag. The tag is also the colour code given to
// PlayerText, so changing the order here changes which colour a picture stands for.
const char* const kColourPictures[] = {"button_w.png", "button_r.png", "button_b.png", "button_o.png"};

// Tints the direct children too, so the caption changes with its button; deeper descendants are
// not visited.
void tint(vg::MenuItem* item, const vg::Color3B& colour) {
    item->setColor(colour);
    for (const auto& child : item->getChildren()) child->setColor(colour);
}

}  // namespace

// The values are the character limit, the text key of the counter and the price in diamonds. Types
// other than 1 and 2 get the last entry; its 0 is not used as a price, since the barrage paths
// leave before the price is read.
PopUpSendMsgLayer::Mode PopUpSendMsgLayer::modeOf(int type) {
    switch (type) {
        case 1: return Mode{30, "PopUpSendMsgLayer_2", 10};
        case 2: return Mode{10, "PopUpSendMsgLayer_7", 20};
        default: return Mode{15, "PopUpSendMsgLayer_5", 0};
    }
}

// Counts in the same unit as the entry's limit, so the counter and the limit agree for characters
// of several bytes.
std::size_t PopUpSendMsgLayer::checkCharType(std::string_view text) {
    return TextLimit::measure(text, TextLimit::Unit::Characters);
}

std::string PopUpSendMsgLayer::newlineStr(std::string_view text, std::size_t maxBytes) {
    return std::string(TextLimit::leading(text, maxBytes, TextLimit::Unit::Bytes));
}

PopUpSendMsgLayer::PopUpSendMsgLayer(GamePlay& scene) : barrageSpend_(DiamondSpend::purchase(scene, kBarrageItem)) {}

PopUpSendMsgLayer* PopUpSendMsgLayer::open(GamePlay* scene, int type) {
    // Needed before construction, because the constructor takes the scene by reference and a
    // barrage is sent through the engine.
    if (!scene || !scene->engine) return nullptr;
    vg::RefPtr<PopUpSendMsgLayer> popup = vg::RefPtr<PopUpSendMsgLayer>::adopt(new PopUpSendMsgLayer(*scene));
    // Unknown types become the barrage here, so the rest of the class can simply compare with
    // kBarrageType.
    popup->type_ = type == 1 || type == 2 ? type : kBarrageType;
    popup->request_ = PopupRequest::composer(popup->type_);
    Style style;
    style.kind = PopupKind::Composer;
    style.closeTag = kCloseTag;
    popup->openFrame(scene, style);
    popup->build();
    return popup.get();
}

int PopUpSendMsgLayer::charCount() const { return static_cast<int>(checkCharType(entry_->getText())); }

void PopUpSendMsgLayer::build() {
    const Mode mode = modeOf(type_);
    counter_ = addLabel("", 30, vg::Color4B(0, 0, 0, 255), vg::Vec2(0.5f, 0.9f));
    if (type_ == kBarrageType) {
        countdown_ = addLabel("", 24, gamestyle::bodyText(), vg::Vec2(0.83f, 0.1f));
        // In a barrage's request, mode holds the seconds of cool-down left; updateSettlement keeps
        // it current.
        request_.mode = scene_->barrageCoolDown;
    }

    auto* box = vg::NineSliceSprite::createWithSpriteFrameName(kBoxPicture);
    box->setContentSize(vg::Size(kBoxWidth, kBoxHeight));
    box->setPosition(at(0.5f, 0.6f));
    getBackground()->addChild(box, 1);
    box_ = box;
    // 400 of the box's 500; textChanged compares the width of the typed text with it.
    lineWidth_ = static_cast<int>(0.8f * kBoxWidth);

    TextEntry::Style look;
    look.fontSize = 26;
    entry_ = TextEntry::create(look, TextLimit(static_cast<std::size_t>(mode.maxChars), TextLimit::Unit::Characters,
                                               TextLimit::Overflow::Refuse));
    entry_->setPosition(vg::Vec2(15, 0.85f * kBoxHeight));
    entry_->shiftWithKeyboard(getBackground());
    entry_->onChanged = [this](const std::string& typed) { textChanged(typed); };
    box->addChild(entry_, 1);
    // The height of the empty field, from which textChanged works out how far to move the entry.
    lastHeight_ = entry_->getField()->getContentSize().height;

    buildColours();
    buildSendButton();
    // These calls use the entry, the colour buttons and the send button, so they come last. A
    // composer opened during a cool-down thus starts with its button disabled.
    pickColour(kFirstColourTag);
    updateWordsNum();
    updateSettlement(scene_->barrageCoolDown);
}

void PopUpSendMsgLayer::buildColours() {
    vg::Label* caption = addLabel(text("PopUpSendMsgLayer_3"), 28, vg::Color4B(0, 0, 0, 255), vg::Vec2(0.1f, 0.25f));
    caption->setAnchorPoint(vg::Vec2(0, 0.5f));
    const float captionRight = caption->getPositionX() + caption->getContentSize().width;
    const float y = caption->getPositionY();
    const vg::Size& size = getBackgroundSize();
    for (int i = 0; i < 4; ++i) {
        const std::string picture = kColourPictures[i];
        vg::MenuItemImage* item = addButton(picture, picture, kFirstColourTag + i, vg::Vec2(0, 0));
        const float step = item->getContentSize().width * 1.5f;
        // The row starts from the caption's right end, so a longer caption pushes it along. With
        // that end at 100 and buttons 40 wide, the step is 60 and the positions are 160, 220, 280
        // and 340.
        item->setPosition(captionRight + step * static_cast<float>(i + 1), y);
        (void)size;
    }
    vg::MenuItem* plain = button(kFirstColourTag);
    vg::Label* label = gamestyle::label(text("PopUpSendMsgLayer_9"), 20, vg::Color4B(0, 0, 0, 255));
    label->setPosition(0.5f * plain->getContentSize().width, 0.5f * plain->getContentSize().height);
    gamestyle::fitLabel(label, 0.95f * plain->getContentSize().width);
    plain->addChild(label, 1);
    // The frame around the colour in use.
    selection_ = gamestyle::sprite("fram.png");
    const vg::Size frame = selection_->getContentSize();
    const vg::Size cell = plain->getContentSize();
    // Guards the division against a picture without size. Each axis is scaled by itself to 1.25
    // times the button: a button 50 wide and a frame 100 wide give 0.625.
    if (frame.width > 0 && frame.height > 0)
        selection_->setScale(1.25f * cell.width / frame.width, 1.25f * cell.height / frame.height);
    getBackground()->addChild(selection_, 3);
}

void PopUpSendMsgLayer::buildSendButton() {
    const Mode mode = modeOf(type_);
    auto* item =
        addButton("store_button_container.png", "store_button_click_container.png", kSendTag, vg::Vec2(0.5f, 0.1f));
    sendButton_ = item;
    const vg::Size size = item->getContentSize();
    vg::Label* caption = gamestyle::label(text("PopUpSendMsgLayer_8"), 20, gamestyle::white());
    item->addChild(caption, 1, "caption");
    // A barrage shows no price on its button, so the caption takes the middle and the rest is
    // skipped.
    if (type_ == kBarrageType) {
        caption->setPosition(0.5f * size.width, 0.5f * size.height);
        return;
    }
    // The diamond and the price on the left half, the caption on the right.
    caption->setPosition(0.68f * size.width, 0.5f * size.height);
    vg::Sprite* diamond = gamestyle::sprite("smallDiamond.png");
    const float iconHeight = diamond->getContentSize().height;
    if (iconHeight > 0) diamond->setScale(0.6f * size.height / iconHeight);
    diamond->setPosition(0.2f * size.width, 0.5f * size.height);
    item->addChild(diamond, 1);
    vg::Label* price = gamestyle::label(DiamondPriceTag::priceText(mode.price), 22, vg::Color4B(230, 237, 0, 255));
    price->enableOutline(vg::Color4B(0, 0, 0, 255), 1);
    price->setAnchorPoint(vg::Vec2(0, 0.5f));
    // Measured by the bounding box because the diamond was scaled above; the price begins at its
    // right edge.
    price->setPosition(diamond->getPositionX() + 0.5f * diamond->getBoundingBox().size.width, 0.5f * size.height);
    item->addChild(price, 1);
}

void PopUpSendMsgLayer::textChanged(const std::string& typed) {
    // Compares byte lengths, so deleting never causes the break. The width tested below is that of
    // the previous change: going from 395 to 410 does not break the line yet, but the next
    // insertion does.
    const bool inserted = typed.size() > lastLength_;
    // Once, when the text was already wider than a line: the break follows
    // its first bytes, and the first line stays where it stood.
    if (inserted && !lineBroken_ && lastWidth_ > static_cast<float>(lineWidth_)) {
        // Set before setText, so the break cannot happen twice even if that call reports a change.
        lineBroken_ = true;
        const std::string head = newlineStr(typed, kLineBreakBytes);
        // The rest begins at the head's own size and not at kLineBreakBytes, since the head may be
        // shorter than asked.
        entry_->setText(head + "\n" + typed.substr(head.size()));
        const float height = entry_->getField()->getContentSize().height;
        entry_->setPositionY(entry_->getPositionY() - 0.5f * (height - lastHeight_));
        lastHeight_ = height;
    }
    // Read back from the entry and not from the typed text, so that an added line break is part of
    // the next comparison.
    lastWidth_ = entry_->getTextWidth();
    lastLength_ = entry_->getText().size();
    updateWordsNum();
}

void PopUpSendMsgLayer::updateWordsNum() {
    // Shows the characters left: 12 typed in type 1 leave 18.
    counter_->setString(vg::formatText(text(modeOf(type_).counterKey), modeOf(type_).maxChars - charCount()));
}

void PopUpSendMsgLayer::pickColour(int code) {
    vg::MenuItem* picked = button(code);
    vg::Color4B colour;
    // A code without a button or a colour changes nothing, so the stored code, the selection frame
    // and the text colour stay in step.
    if (!picked || !PlayerText::colourOf(code, colour)) return;
    colourCode_ = code;
    selection_->setPosition(picked->getPosition());
    entry_->setTextColor(colour);
}

void PopUpSendMsgLayer::touchBegan(vg::Vec2 point) {
    // Tested in the box's own coordinates, so the check follows the board when the keyboard shifts
    // it. The edges count as inside.
    const vg::Vec2 local = box_->convertToNodeSpace(point);
    const vg::Size& size = box_->getContentSize();
    if (local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height) entry_->open();
}

void PopUpSendMsgLayer::onButton(int tag) {
    if (tag == kSendTag) {
        send();
    } else if (tag >= kFirstColourTag && tag <= kLastColourTag) {
        pickColour(tag);
    }
}

void PopUpSendMsgLayer::send() {
    if (!isOpen()) return;
    const std::string words = entry_->getText();
    if (words.empty()) {
        Toast::show(scene_, text("PopUpSendMsgLayer_1"));
        return;
    }
    if (type_ == kBarrageType) {
        // A disabled button means the cool-down is running, and a set pointer means a confirmation
        // is already open; neither may lead to another one.
        if (!sendButton_->isEnabled() || confirmation_) return;
        entry_->close();
        confirmation_ = ConfirmSendBarrage::open(scene_, this);
        // Forgets the confirmation once it closes, so another can be opened and onClose does not
        // touch one that is gone.
        if (confirmation_) confirmation_->whenClosed([this] { confirmation_ = nullptr; });
        return;
    }
    // Having exactly the price is enough: in type 1, 10 diamonds post the message and 9 lead to
    // OpenStroeDiamond with nothing sent.
    if (scene_->getTotalDiamond() < modeOf(type_).price) {
        scene_->OpenStroeDiamond();
        return;
    }
    entry_->close();
    // The server charges the post and answers with the new balance.
    scene_->sendMsgColour = colourCode_;
    scene_->CreateProgressLayer();
    scene_->saveMessageToServer(words, colourCode_, type_);
}

void PopUpSendMsgLayer::saveBarrageDataToServer() {
    // Checked again because the composer's state may have changed between the question and this
    // call.
    if (!isOpen() || type_ != kBarrageType || entry_->getText().empty()) return;
    scene_->sendMsgText = entry_->getText();
    scene_->sendMsgColour = colourCode_;
    scene_->CreateProgressLayer();
    scene_->engine->saveBarrageDataToServer(scene_->sendMsgText, colourCode_, scene_->barrageZone);
}

void PopUpSendMsgLayer::payBarrage() {
    // Marked before sending, so the barrage counts as paid even when the send returns early.
    paid_ = true;
    saveBarrageDataToServer();
}

void PopUpSendMsgLayer::updateSettlement(int seconds) {
    if (type_ != kBarrageType) return;
    // Negative seconds count as zero. 125 seconds are passed to the text as 2 and 5.
    const int left = seconds > 0 ? seconds : 0;
    request_.mode = left;
    countdown_->setString(vg::formatText(text("PopUpSendMsgLayer_6"), left / 60, left % 60));
    const bool cooling = left > 0;
    // True when the button already matches the cool-down, so only a change of state enables,
    // disables or tints it.
    if (cooling == !sendButton_->isEnabled()) return;
    sendButton_->setEnabled(!cooling);
    tint(sendButton_, cooling ? kCoolingTint : vg::Color3B(255, 255, 255));
}

bool PopUpSendMsgLayer::takeValues(const PopupRequest& values) {
    if (!isOpen() || type_ != kBarrageType) return false;
    // Here page is a flag that tells the two kinds of values apart: set, it reports the payment;
    // clear, mode carries the cool-down seconds.
    if (values.page) {
        // The model confirmed trade 93: whatever happens to this send, the
        // barrage is paid.
        paid_ = true;
    } else {
        updateSettlement(values.mode);
    }
    return true;
}

void PopUpSendMsgLayer::onClose() {
    entry_->close();
    if (ConfirmSendBarrage* confirmation = confirmation_) {
        // The links are cut in both directions before the confirmation is closed, so it does not
        // reach back into a composer that is closing itself.
        confirmation_ = nullptr;
        confirmation->forgetComposer();
        confirmation->close();
    }
}
