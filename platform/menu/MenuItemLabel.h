#pragma once

#include "platform/base/RefPtr.h"
#include "platform/menu/MenuItem.h"
#include "platform/math/Color3B.h"

namespace vg {

// A text button: the label (or any node) is its face; pressed it grows to
// 1.2 x, disabled it turns grey. The content size follows the label.
class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Node* label, Callback callback = nullptr);
    MenuItemLabel() = default;
    const char* className() const override { return "vg::MenuItemLabel"; }

    void setLabel(Node* label);
    Node* getLabel() const { return label_.get(); }
    void setString(const std::string& text);
    void setDisabledColor(const Color3B& color) { disabledColor_ = color; }

    void setEnabled(bool enabled) override;
    void selected() override;
    void unselected() override;
    std::string getDumpText() const override;

private:
    RefPtr<Node> label_;
    float originalScale_ = 1;
    Color3B colorBackup_;
    Color3B disabledColor_{126, 126, 126};
};

}  // namespace vg
