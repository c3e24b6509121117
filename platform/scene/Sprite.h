#pragma once

#include <string>

#include "platform/base/RefPtr.h"
#include "platform/math/Rect.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/Node.h"
#include "platform/scene/SpriteFrame.h"

namespace vg {

// Shows a picture, a part of one, or a sprite frame. Its content size is the
// shown rectangle's size; its anchor is the centre. A sprite whose picture
// or frame is missing is empty (size 0, draws nothing), never null, so
// game code that goes on to place it is safe; the miss is logged.
class Sprite : public Node {
public:
    static Sprite* create();
    // The whole picture file.
    static Sprite* create(const std::string& file);
    // A rectangle of a picture file (pixels, y down from the top-left).
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture2D* texture);
    Sprite();
    const char* className() const override { return "vg::Sprite"; }

    // Shows the whole picture (the content size follows it).
    void setTexture(const std::string& file);
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }
    // Shows this rectangle of the current texture.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }

    // Shows the frame; a missing name leaves the sprite as it was (logged).
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    // The frame shown (made from the texture and rectangle if it was not set as one).
    SpriteFrame* getSpriteFrame();
    bool isFrameDisplayed(const SpriteFrame* frame) const;
    // The frame name or picture file shown ("" when empty).
    const std::string& getShownName() const { return shownName_; }

    void draw(DrawContext& context, const AffineTransform& world, std::uint8_t opacity,
              const Color3B& color) override;
    std::string getDumpFrame() const override { return shownName_; }

private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    RefPtr<SpriteFrame> frame_;
    std::string shownName_;
};

}  // namespace vg
