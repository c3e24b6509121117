/*
 * Fills a popup background with a help page of pictures, a strip and a text. The layout functions
 * start from one shared template and change just the numbers that differ; the constructor leases
 * the sheets, places the pictures and derives the text's indent from the first of them. The object
 * keeps plain pointers to nodes the background owns, so they are valid only while the background
 * keeps them.
 */
#include "panels/kit/HelpPage.h"

#include "battle/GameStyle.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"

namespace {

HelpPage::Layout page(const std::string& sheet, const std::string& pattern, const std::string& textKey) {
    HelpPage::Layout layout;
    layout.sheets = {"help.plist", sheet};
    // File names count from 1 while the array counts from 0: "help_" gives help_1.png to
    // help_4.png.
    for (int i = 0; i < 4; ++i) layout.pictures[i] = pattern + std::to_string(i + 1) + ".png";
    layout.textKey = textKey;
    return layout;
}

}  // namespace

HelpPage::Layout HelpPage::ancients() {
    Layout layout = page("ancient_help.plist", "help_", "PopUpHelpLayer_cpp_1");
    layout.lineHeight = 25;
    return layout;
}

HelpPage::Layout HelpPage::heroes() {
    Layout layout = page("hero_help.plist", "HeroHelp_", "HeroHelpLayer_cpp_1");
    layout.textY = 0.19f;
    layout.lineHeight = 25;
    return layout;
}

HelpPage::Layout HelpPage::relics() { return page("relic_help.plist", "relicHelp_", "RelicItemHelpLayer_cpp_1"); }

HelpPage::Layout HelpPage::cards() {
    Layout layout = page("card_help.plist", "cardHelp_", "ExplainCardLayer_1");
    layout.textSize = 18;
    layout.textY = 0.175f;
    return layout;
}

// On a 500 wide background with 150 wide pictures, 200 is free: the left column starts at 80 and
// the right one at 120 + 150 = 270, leaving a gap of 40.
vg::Vec2 HelpPage::picturePosition(int index, float firstWidth, const vg::Size& size) {
    const float free = size.width - 2 * firstWidth;
    const bool right = index % 2 == 1;
    const bool top = index < 2;
    return vg::Vec2(right ? 3 * free / 5 + firstWidth : 2 * free / 5, (top ? kTopRow : kBottomRow) * size.height);
}

HelpPage::HelpPage(const Layout& layout, vg::Node* background, const vg::Size& size) {
    leases_.reserve(layout.sheets.size());
    for (const std::string& sheet : layout.sheets) leases_.emplace_back(sheet);
    if (!background) return;

    float firstWidth = 0;
    for (int i = 0; i < 4; ++i) {
        vg::Sprite* shown = gamestyle::sprite(layout.pictures[i]);
        // The first picture's width sets both columns, so pictures of other widths still line up
        // at their left edges.
        if (i == 0) firstWidth = shown->getContentSize().width;
        shown->setAnchorPoint(vg::Vec2(0, 0.5f));
        shown->setPosition(picturePosition(i, firstWidth, size));
        background->addChild(shown);
        pictures_[i] = shown;
    }
    strip_ = gamestyle::sprite(kStrip);
    strip_->setPosition(0.5f * size.width, kStripY * size.height);
    background->addChild(strip_);

    text_ = gamestyle::label(gamestyle::text(layout.textKey), layout.textSize, gamestyle::bodyText());
    if (layout.lineHeight > 0) text_->setLineHeight(layout.lineHeight);
    // The first picture is anchored at its left edge, so its x is that edge: 80 puts the text at
    // 100.
    const float textX = pictures_[0]->getPosition().x + kTextIndent;
    // Wrapped to leave the same margin on the right, so no translation runs off the page.
    if (size.width > 2 * textX) text_->setMaxLineWidth(size.width - 2 * textX);
    text_->setAnchorPoint(vg::Vec2(0, 0.5f));
    text_->setPosition(textX, layout.textY * size.height);
    background->addChild(text_);
}

vg::Sprite* HelpPage::picture(int index) const {
    return index >= 0 && index < 4 ? pictures_[static_cast<std::size_t>(index)] : nullptr;
}
