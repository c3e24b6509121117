#pragma once

#include <functional>

#include "platform/base/RefPtr.h"
#include "platform/math/Size.h"
#include "platform/scene/Layer.h"

namespace vg {
class FiniteTimeAction;
class Label;
class MenuItemImage;
class Sprite;
}  // namespace vg

// A message box with a text, a confirm button and a close button, over a
// dimmer that claims every touch. The caller adds it to a scene.
class PromptLayer : public vg::Layer {
public:
    static PromptLayer* create();
    const char* className() const override { return "PromptLayer"; }

    void SetPromptContent(const std::string& text);
    void SetConfirmBtnText(const std::string& text);
    void SetCloseBtnText(const std::string& text);
    void SetBgScale(float scale);
    // The confirm button runs the callback (none allowed) and then, with
    // closeAfter, removes the box.
    void SetConfirmBtnCallBack(std::function<void()> callback, bool closeAfter);
    // False: one centred confirm button, no close button.
    void isNeedCloseBtn(bool need);

    void confirmCallBack();
    void closeBtnCallBack();

    vg::MenuItemImage* getConfirmButton() const { return confirmButton_; }
    vg::MenuItemImage* getCloseButton() const { return closeButton_; }
    vg::Label* getContentLabel() const { return contentLabel_; }
    // Called once the box has left its parent, by either button.
    void setOnClosed(std::function<void()> onClosed) { onClosed_ = std::move(onClosed); }

private:
    bool init();
    void close();

    vg::Sprite* panel_ = nullptr;  // children of the box: the tree owns them
    vg::Size panelSize_;
    vg::MenuItemImage* confirmButton_ = nullptr;
    vg::MenuItemImage* closeButton_ = nullptr;
    vg::Label* contentLabel_ = nullptr;
    vg::Label* confirmLabel_ = nullptr;
    vg::Label* closeLabel_ = nullptr;
    std::function<void()> confirmAction_;
    bool closeAfterConfirm_ = false;
    std::function<void()> onClosed_;
};
