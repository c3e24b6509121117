#pragma once

#include <string>

#include "platform/base/RefPtr.h"
#include "platform/menu/MenuItem.h"
#include "platform/scene/SpriteFrame.h"

namespace vg {

// A button drawn with pictures: the normal one, a pressed one and a disabled
// one (either may be missing: the normal one stands in). The pictures can
// be swapped at run time. The content size is the normal picture's. The
// pictures are drawn under every other child (captions, badges), swapped
// ones too.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr, Callback callback = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Callback callback);
    MenuItemSprite() = default;
    const char* className() const override { return "vg::MenuItemSprite"; }

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_.get(); }
    Node* getSelectedImage() const { return selectedImage_.get(); }
    Node* getDisabledImage() const { return disabled_.get(); }
    // Swaps a picture for a sprite frame (the image must be a sprite).
    void setNormalSpriteFrame(SpriteFrame* frame);
    void setSelectedSpriteFrame(SpriteFrame* frame);
    void setDisabledSpriteFrame(SpriteFrame* frame);

    void setEnabled(bool enabled) override;
    void selected() override;
    void unselected() override;
    std::string getDumpFrame() const override;

protected:
    void updateShown();

private:
    void replace(RefPtr<Node>& slot, Node* image);

    static constexpr int kPictureZOrder = -1;

    RefPtr<Node> normal_;
    RefPtr<Node> selectedImage_;
    RefPtr<Node> disabled_;
};

}  // namespace vg
