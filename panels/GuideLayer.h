#pragma once

#include "panels/kit/PopupFrame.h"
#include "platform/math/Rect.h"

// The tutorial spotlight: the screen darkened but for a hole shaped like
// its target's picture, a pointing hand with its hint by the tutorial step
// (the barrage guide's hand points down and its hint stays on the scene).
// A touch that begins on the target closes the guide and then runs the
// request's `touched` (the target's press); every other touch is swallowed.
class GuideLayer : public PopupFrame {
public:
    static vg::RefPtr<GuideLayer> create();
    bool initWithSuperScene(GamePlay* scene, PopupRequest request);
    // Made and opened over the scene; it holds itself until it closes.
    static GuideLayer* open(GamePlay* scene, PopupRequest request);

    // The hint's text-table key for that tutorial step.
    static const char* captionKey(int step);

    vg::Node* getTarget() const { return target_.get(); }
    // The hole on the screen: the target's box in world coordinates when opened.
    const vg::Rect& getHole() const { return hole_; }
    // Whether a touch there reaches the target.
    bool inHole(vg::Vec2 point) const;
    vg::Node* getHand() const { return hand_; }
    // Null in barrage mode (its hint is on the scene).
    vg::Label* getCaption() const { return caption_; }
    bool takeValues(const PopupRequest& values) override;
    const PopupRequest* values() const override { return &request_; }

private:
    GuideLayer() = default;
    void touchBegan(vg::Vec2 point) override;
    void onClose() override;
    void keepOnScreen();

    PopupRequest request_;
    vg::RefPtr<vg::Node> target_;
    vg::Rect hole_;
    vg::Node* hand_ = nullptr;
    vg::Label* caption_ = nullptr;
};
