#pragma once

#include <string>

#include "panels/kit/PopupFrame.h"
#include "panels/kit/SheetLease.h"

namespace vg {
class Label;
}

// The share sheet of a channel: a full-screen page over everything that
// shows one of the share texts (picked at random) under the channel's
// title; its send text shares that text as title and description, with the
// share link and the logo picture, through the SDK, and closes the sheet.
// The SDK's later answer reaches the model, which asks for the daily
// reward. Its tag is the channel.
class ShareSendLayer : public PopupFrame {
public:
    static constexpr int kCancelTag = 1;
    static constexpr int kSendTag = 2;
    // The share texts "ShareLayer_cpp_msg_1" to "ShareLayer_cpp_msg_<kShareTexts>".
    static constexpr int kShareTexts = 11;
    static constexpr int kZOrder = 100;

    // Null for a channel the picker does not offer.
    static ShareSendLayer* open(GamePlay* scene, int channel);
    // The SDK's share target of a channel; empty for none.
    static std::string targetOf(int channel);

    // Sends the share and closes the sheet; false when nothing was sent.
    bool ShareCallBack();
    void CloseCallBack() { close(); }
    const std::string& getShareText() const { return shareText_; }
    vg::Label* getTitle() const { return title_; }

private:
    ShareSendLayer() = default;
    void build();
    void updateShare(int channel);
    void onButton(int tag) override;

    SheetLease sheet_;
    vg::Label* title_ = nullptr;
    std::string shareText_;
    int channel_ = 0;
};
