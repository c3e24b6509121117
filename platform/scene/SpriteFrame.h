#pragma once

#include <string>

#include "platform/base/Ref.h"
#include "platform/base/RefPtr.h"
#include "platform/math/Rect.h"
#include "platform/render/Texture2D.h"

namespace vg {

// A rectangle of a texture that a sprite shows: a frame of a sheet, or a
// part of a picture file. The rectangle is in texture pixels, y down from
// the top-left corner; frames are never rotated or trimmed.
class SpriteFrame : public Ref {
public:
    // A part of a picture file; null when the picture is missing.
    static SpriteFrame* create(const std::string& file, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    SpriteFrame(Texture2D* texture, const Rect& rect);
    const char* className() const override { return "vg::SpriteFrame"; }

    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    // The size a sprite showing the frame gets (the rectangle's, in points).
    Size getOriginalSize() const { return rect_.size; }
    // The name it was registered under in the frame cache (or the file it came from).
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    std::string name_;
};

}  // namespace vg
