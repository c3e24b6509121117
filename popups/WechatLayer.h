#pragma once

#include "panels/kit/PopupFrame.h"
#include "panels/kit/SheetLease.h"

// The game's WeChat public account: its QR code, the account name with a
// copy button (the host activity copies it, HostActivity), an explanation
// and a button that opens the WeChat app through the SDK. It adds itself to
// the scene and keeps the scene's touches off while open; no button plays a
// sound. Its sheet ("wechat.plist") is held while it lives.
class WechatLayer : public PopupFrame {
public:
    static constexpr int kCloseTag = 0;
    static constexpr int kCopyTag = 1;
    static constexpr int kOpenTag = 2;

    static WechatLayer* create(GamePlay* scene);

    // True when the host took the account name (the scene then alerts).
    bool copyWechatCallBack();
    void openWechatCallBack();
    void closeCallBack() { close(); }

private:
    WechatLayer() = default;
    void build();
    void onButton(int tag) override;

    SheetLease sheet_;
};
