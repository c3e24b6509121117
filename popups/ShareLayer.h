#pragma once

#include "panels/kit/PopupFrame.h"
#include "panels/kit/SheetLease.h"

namespace vg {
class Label;
}

// The share channel picker: the diamonds a share earns (store item 61, the
// amount the daily share reward grants), a red note while today's reward is
// open, and one button per channel (WeChat, unless the configuration
// shields it, and Weibo). A channel opens its share sheet (ShareSendLayer)
// over everything; the picker stays beneath. It adds itself to the scene
// with tag kTag; the scene refreshes its note through update.
class ShareLayer : public PopupFrame {
public:
    static constexpr int kTag = 6785247;
    static constexpr int kCloseTag = 0;
    static constexpr int kWechatChannel = 101;
    static constexpr int kWeiboChannel = 102;

    static ShareLayer* create(GamePlay* scene);
    // The diamonds a share earns, as the picker states it.
    static int rewardDiamonds();

    // A channel button: opens its sheet; false for no such channel.
    bool shareBtnCallBack(int channel);
    void closeCallBack() { close(); }
    vg::Label* getNote() const { return note_; }

    // The scene's share flag changed (a request of this kind).
    bool takeValues(const PopupRequest& values) override;

private:
    ShareLayer() = default;
    void build();
    void onButton(int tag) override;
    void addChannel(int channel, vg::Vec2 at);

    SheetLease sheet_;
    vg::Label* note_ = nullptr;
};
