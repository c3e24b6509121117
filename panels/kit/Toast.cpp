/*
 * Shows a fading label on a node, using a fixed child tag both to replace the previous one and to
 * find the current one.
 */
#include "panels/kit/Toast.h"

#include "battle/GameStyle.h"
#include "platform/actions/FadeOut.h"
#include "platform/actions/RemoveSelf.h"
#include "platform/actions/Sequence.h"
#include "platform/scene/Label.h"

vg::Label* Toast::show(vg::Node* parent, const std::string& text, const Style& style) {
    if (!parent) return nullptr;
    if (vg::Node* last = parent->getChildByTag(kTag)) last->removeFromParent();
    vg::Label* label = gamestyle::label(text, style.fontSize, style.color);
    if (style.outline) label->enableOutline(vg::Color4B(0, 0, 0, 255), 1);
    const vg::Size size = gamestyle::visibleSize();
    const vg::Vec2 origin = gamestyle::visibleOrigin();
    label->setScale(gamestyle::uiScaleFor(size));
    // On a 640 by 960 area with its origin at 0, the default place is (320, 672).
    label->setPosition(origin.x + style.at.x * size.width, origin.y + style.at.y * size.height);
    parent->addChild(label, style.zOrder, kTag);
    // Removal comes last in the sequence, so the label stays a child, and current() finds it,
    // until the fade is over.
    label->runAction(vg::Sequence::create({vg::FadeOut::create(style.fadeSeconds), vg::RemoveSelf::create()}));
    return label;
}

vg::Label* Toast::current(const vg::Node* parent) {
    return parent ? dynamic_cast<vg::Label*>(parent->getChildByTag(kTag)) : nullptr;
}
