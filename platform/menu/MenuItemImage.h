#pragma once

#include <string>

#include "platform/menu/MenuItemSprite.h"

namespace vg {

// A picture button by names: each name is a sprite frame (from a loaded
// sheet) or else a picture file. An empty name means no such picture.
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normal, const std::string& selected, const std::string& disabled,
                                 Callback callback);
    static MenuItemImage* create(const std::string& normal, const std::string& selected, Callback callback = nullptr);
    MenuItemImage() = default;
    const char* className() const override { return "vg::MenuItemImage"; }

    void setNormalImageName(const std::string& name);
    void setSelectedImageName(const std::string& name);
    void setDisabledImageName(const std::string& name);

    // A sprite for a frame name, else for a picture file; null for "".
    static Node* imageFor(const std::string& name);
};

}  // namespace vg
