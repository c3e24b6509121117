#pragma once

#include <functional>
#include <string>

#include "panels/kit/PopupFrame.h"

namespace vg {
class Label;
class MenuItemImage;
}  // namespace vg

// A message box with a text, a confirm button and a close button, over a
// dimmer that claims every touch. The caller adds it to a scene.
class PromptLayer : public PopupFrame {
public:
    static constexpr int kConfirmTag = 1;
    static constexpr int kCloseTag = 2;

    static PromptLayer* create();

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
    void setOnClosed(std::function<void()> onClosed) { whenClosed(std::move(onClosed)); }

private:
    PromptLayer() = default;
    void build();
    void onButton(int tag) override;

    vg::MenuItemImage* confirmButton_ = nullptr;
    vg::MenuItemImage* closeButton_ = nullptr;
    vg::Label* contentLabel_ = nullptr;
    std::function<void()> confirmAction_;
    bool closeAfterConfirm_ = false;
};
