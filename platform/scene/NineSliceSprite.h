#pragma once

#include <string>

#include "platform/base/RefPtr.h"
#include "platform/math/Rect.h"
#include "platform/scene/Node.h"
#include "platform/scene/SpriteFrame.h"

namespace vg {

// A picture stretched to any size while its corners keep their size: the
// cap insets rectangle (pixels, within the picture's rectangle, y down)
// marks the middle part that stretches. Its content size is the size it is
// stretched to (the picture's own until set). Anchor at the centre.
class NineSliceSprite : public Node {
public:
    // A whole picture file; an empty insets rectangle takes the middle third.
    static NineSliceSprite* create(const std::string& file, const Rect& capInsets = Rect());
    static NineSliceSprite* createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets = Rect());
    static NineSliceSprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());
    NineSliceSprite();
    const char* className() const override { return "vg::NineSliceSprite"; }

    void setSpriteFrame(SpriteFrame* frame, const Rect& capInsets);
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    const Rect& getCapInsets() const { return insets_; }
    // The picture's own size.
    Size getOriginalSize() const { return frame_ ? frame_->getOriginalSize() : Size(); }

    void draw(DrawContext& context, const AffineTransform& world, std::uint8_t opacity,
              const Color3B& color) override;
    std::string getDumpFrame() const override { return frame_ ? frame_->getName() : std::string(); }

private:
    RefPtr<SpriteFrame> frame_;
    Rect insets_;
};

}  // namespace vg
