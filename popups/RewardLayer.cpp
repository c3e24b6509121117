/*
 * Shows a title and a growing column of rewards, each with icon, name and amount. request_
 * remembers the title and every reward given so far, and takeValues() compares an incoming request
 * with it to add only what is new. Rows are added but never removed or redrawn.
 */
#include "popups/RewardLayer.h"

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "platform/base/TextFormat.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"

namespace {
const vg::Color4B kRowColour(255, 238, 191, 255);
const vg::Color4B kOutline(0, 0, 0, 255);
}  // namespace

RewardLayer* RewardLayer::create(GamePlay* scene) {
    if (!scene) return nullptr;
    vg::RefPtr<RewardLayer> popup = vg::RefPtr<RewardLayer>::adopt(new RewardLayer());
    Style style;
    style.variant = Variant::SelfAdding;
    style.kind = PopupKind::Reward;
    style.closeTag = kCloseTag;
    popup->openFrame(scene, style);
    popup->request_.kind = PopupKind::Reward;
    // Created empty here because setTitle() uses the label without a check.
    popup->title_ = popup->addBoxedLabel("", 28, vg::Size(0.85f, 0.25f), gamestyle::white(), vg::Vec2(0.5f, 0.8f), true);
    popup->title_->enableOutline(kOutline, 1);
    // The scene holds it from here until it closes.
    return popup.get();
}

void RewardLayer::setTitle(const std::string& title) {
    request_.text = title;
    title_->setString(title);
}

// Other kinds are still recorded by addReward() but get no row on the screen.
bool RewardLayer::knownKind(int kind) { return kind == 1 || kind == 2 || kind == 3 || kind == 5 || kind == 6; }

// Kind 3 shows gold worked out by the engine: an amount of 2 asks for getInAppGold(7200). The
// factor is a double, so a large amount does not overflow an int. Without an engine the plain
// amount is shown.
std::string RewardLayer::amountText(int kind, int amount) const {
    if (kind == 3 && scene_ && scene_->engine)
        return vg::formatText("x%s", scene_->bigText(scene_->engine->getInAppGold(amount * 3600.0)));
    return vg::formatText("x%d", amount);
}

void RewardLayer::addReward(int kind, int amount) {
    // Every row given is kept, so later updates add only the rows after it.
    request_.rewards.emplace_back(kind, amount);
    if (!knownKind(kind) || rows_ >= kMaxRows) return;
    // rows_ counts drawn rows only, so a skipped kind leaves no gap; the third drawn row sits two
    // steps below the first.
    const float y = kFirstRow - static_cast<float>(rows_) * kRowStep;
    vg::Sprite* icon = gamestyle::sprite(vg::formatText("reward_%d.png", kind));
    icon->setPosition(at(0.15f, y));
    getBackground()->addChild(icon, 2);

    vg::Label* name = addLabel(gamestyle::text(vg::formatText("RewardLayer_cpp_%d", kind)), 28, kRowColour,
                               vg::Vec2(0.15f, y));
    name->setAnchorPoint(vg::Vec2(0.0f, 0.5f));
    // The name starts at the icon's right edge, whatever the picture's width, and is fitted to end
    // at 0.44, just before the amount at 0.45.
    name->setPositionX(icon->getPositionX() + 0.5f * icon->getContentSize().width);
    name->enableOutline(kOutline, 1);
    gamestyle::fitLabel(name, at(0.44f, 0).x - name->getPositionX());
    vg::Label* shown = addLabel(amountText(kind, amount), 28, kRowColour, vg::Vec2(0.45f, y));
    shown->setAnchorPoint(vg::Vec2(0.0f, 0.5f));
    shown->enableOutline(kOutline, 1);
    ++rows_;
}

// Expects the full list each time, not just the additions: with 2 rewards kept and 3 arriving,
// only the third is added. A shorter list removes nothing.
bool RewardLayer::takeValues(const PopupRequest& values) {
    if (!isOpen()) return false;
    if (values.text != request_.text) setTitle(values.text);
    // The rows not shown yet.
    for (std::size_t row = request_.rewards.size(); row < values.rewards.size(); ++row)
        addReward(values.rewards[row].first, values.rewards[row].second);
    return true;
}
