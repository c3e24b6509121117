/*
 * Lays out a picture board with a text about the souls of the next ascension and an OK button.
 * create does the whole layout, placing pictures by fractions of the board and sizing some parts
 * by the measured size of others. The texture sheet is leased before the first picture and given
 * back in onClose, together with the loose textures.
 */
#include "panels/DreamSkillTipLayer.h"

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "platform/base/TextFormat.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/render/TextureCache.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"

using gamestyle::text;

DreamSkillTipLayer* DreamSkillTipLayer::create(GamePlay* scene) {
    if (!scene) return nullptr;
    vg::RefPtr<DreamSkillTipLayer> popup = vg::RefPtr<DreamSkillTipLayer>::adopt(new DreamSkillTipLayer());
    // The sheet comes first: the pictures are drawn from it.
    popup->sheet_ = SheetLease("wechat.plist");
    Style style;
    style.variant = Variant::SelfAdding;
    style.kind = PopupKind::DreamSkillTip;
    style.background = "TipBg.png";
    style.closeTag = kCloseTag;
    popup->openFrame(scene, style);
    vg::Sprite* board = popup->getBackground();
    // x and y are fractions of the board. With leftMiddle the point marks the picture's left edge
    // instead of its centre, so pictures of different widths start at the same place.
    auto place = [&](const char* name, float x, float y, bool leftMiddle) {
        vg::Sprite* picture = gamestyle::sprite(name);
        if (leftMiddle) picture->setAnchorPoint(vg::Vec2(0, 0.5f));
        picture->setPosition(popup->at(x, y));
        board->addChild(picture, 1);
        return picture;
    };
    vg::Sprite* lock = place("special_func_lock.png", 0.19f, 0.77f, false);
    vg::Sprite* ascension = place("ASCENSION.png", 0.19f, 0.77f, false);
    const float ascensionWidth = ascension->getContentSize().width;
    // Fits the word picture inside the lock, 6 units narrower: a lock 86 wide and a picture 160
    // wide give 80 / 160 = 0.5. A width of zero would divide by zero, so the scale then stays as
    // it is.
    if (ascensionWidth > 0) ascension->setScale((lock->getContentSize().width - 6) / ascensionWidth);
    place(kLoosePictures[1], 0.11f, 0.6f, true);
    place(kLoosePictures[0], 0.27f, 0.77f, true);
    vg::Sprite* explain = place("wechat_explain.png", 0.5f, 0.4f, false);
    const int souls = scene->ascendCount;
    const vg::Size size = popup->getBackgroundSize();
    const vg::Size explainSize = explain->getContentSize();
    // The label's box is given in fractions of the board, so the explain picture's size is
    // converted: 400 wide on a board of 500 gives 0.94 * 0.8 = 0.752. The fixed fractions stand in
    // when the board has no size.
    const vg::Size box(size.width > 0 ? 0.94f * explainSize.width / size.width : 0.8f,
                       size.height > 0 ? explainSize.height / size.height : 0.2f);
    // The format takes three numbers in this order: with 7 souls they are 7, 7 and 70.
    popup->text_ = popup->addBoxedLabel(vg::formatText(text("DreamSkillTipLayer_cpp_2"), souls, souls, 10 * souls),
                                        22.8f, box, gamestyle::white(), vg::Vec2(0.5f, 0.4f), true);
    vg::MenuItemImage* ok =
        popup->addButton("wechat_open_btn_up.png", "wechat_open_btn_down.png", kOkTag, vg::Vec2(0.5f, 0.19f));
    vg::Label* caption = gamestyle::label(text("DreamSkillTipLayer_cpp_1"), 24, gamestyle::white());
    const vg::Size okSize = ok->getContentSize();
    // The caption is a child of the button, so its centre is measured in the button's own
    // coordinates.
    caption->setPosition(0.5f * okSize.width, 0.5f * okSize.height);
    gamestyle::fitLabel(caption, 0.92f * okSize.width);
    ok->addChild(caption, 1, "caption");
    // The scene holds it from here until it closes.
    return popup.get();
}

void DreamSkillTipLayer::onButton(int tag) {
    if (tag == kOkTag) closeCallBack();
}

void DreamSkillTipLayer::onClose() {
    sheet_.release();
    // These textures belong to no sheet, so releasing the lease does not cover them; they are
    // dropped by file name.
    for (const char* picture : kLoosePictures) vg::TextureCache::getInstance().removeTextureForKey(picture);
}
