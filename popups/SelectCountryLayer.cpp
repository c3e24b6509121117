/*
 * Turns a list of country codes into a grid of flag buttons and a press into one callback with the
 * chosen code. Opening stores the callback and the frame is set up before the grid, which needs
 * the board's size. Codes, labels and button tags are filled in the same order, so one index
 * serves all three.
 */
#include "popups/SelectCountryLayer.h"

#include <algorithm>

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "panels/kit/CountryFlag.h"
#include "platform/scene/Label.h"
#include "platform/menu/MenuItemImage.h"

namespace {
// The grid's box, as fractions of the background.
constexpr float kLeft = 0.05f, kTop = 0.9f, kWidth = 0.9f, kHeight = 0.82f;
constexpr float kFlagScale = 1.5f;
}  // namespace

SelectCountryLayer* SelectCountryLayer::open(GamePlay* scene, Picked picked) {
    if (!scene) return nullptr;
    vg::RefPtr<SelectCountryLayer> popup = vg::RefPtr<SelectCountryLayer>::adopt(new SelectCountryLayer());
    Style style;
    style.kind = PopupKind::CountryPicker;
    style.background = "store_background.png";
    style.closeTag = kCloseTag;
    popup->picked_ = std::move(picked);
    popup->openFrame(scene, style);
    popup->build();
    return popup.get();
}

void SelectCountryLayer::build() {
    codes_ = CountryFlag::listedCodes();
    const std::size_t rows = rowsFor(codes_.size());
    // An empty list stops here, ahead of the division by rows, and leaves a frame without flags.
    if (rows == 0) return;
    // The rows share the box; a long list makes them lower, never past the board.
    const float rowHeight = kHeight / static_cast<float>(rows);
    const float rowPoints = rowHeight * getBackgroundSize().height;
    for (std::size_t i = 0; i < codes_.size(); ++i) {
        const float column = static_cast<float>(i % kColumns);
        // Column centres run from 0.14 for column 0 to 0.86 for column 4, 0.18 apart.
        const float x = kLeft + kWidth * (0.1f + 0.2f * column);
        const float rowTop = kTop - rowHeight * static_cast<float>(i / kColumns);
        const std::string picture = CountryFlag::pictureFor(codes_[i]);
        vg::MenuItemImage* flag =
            addButton(picture, picture, kFirstFlagTag + static_cast<int>(i), vg::Vec2(x, rowTop - 0.4f * rowHeight));
        const float fit = 0.6f * rowPoints / std::max(1.0f, flag->getContentSize().height);
        // With rows of 100 points a flag 30 high would fit at 2.0 and is held to 1.5; one 80 high
        // gets 0.75.
        flag->setScale(std::min(kFlagScale, fit));
        labels_.push_back(addLabel(codes_[i], 20, gamestyle::bodyText(), vg::Vec2(x, rowTop - 0.85f * rowHeight)));
    }
}

vg::Label* SelectCountryLayer::codeLabel(std::size_t index) const {
    return index < labels_.size() ? labels_[index] : nullptr;
}

void SelectCountryLayer::onButton(int tag) {
    if (tag >= kFirstFlagTag) pick(static_cast<std::size_t>(tag - kFirstFlagTag));
}

bool SelectCountryLayer::pick(std::size_t index) {
    if (!isOpen() || index >= codes_.size()) return false;
    // Taken out first: the opener may open or close popups.
    Picked picked = std::move(picked_);
    // Copied to a local so that the callback needs no member once the popup has closed.
    const std::string code = codes_[index];
    close();
    if (picked) picked(code);
    return true;
}
