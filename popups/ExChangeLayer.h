#pragma once

#include <memory>
#include <optional>
#include <string>

#include "panels/kit/PopupFrame.h"

class LinkLabel;
class TextEntry;

// The redeem-code popup: the typed code, trimmed, becomes the trade number
// of a diamond trade for item 52; the server decides whether it is good and
// answers a bad or used one with its refusal, which the model shows. One
// trade at a time; the popup stays open for another try. A green link leads
// to the WeChat account popup (not on the UC and Xiaomi platforms). It adds
// itself to the scene.
class ExChangeLayer : public PopupFrame {
public:
    static constexpr int kCloseTag = 0;
    static constexpr int kRedeemTag = 1;
    static constexpr int kItemId = 52;
    // The longest code typed or sent, in characters.
    static constexpr std::size_t kMaxCodeChars = 32;

    static ExChangeLayer* create(GamePlay* scene);
    // The trade number of a typed code: trimmed, no longer than the cap and
    // free of control characters; none for an empty or malformed code.
    static std::optional<std::string> tradeNumberOf(const std::string& typed);

    // The redeem button; false when nothing was sent.
    bool exChangeCallBack();
    void closeCallBack() { close(); }
    bool isWaiting() const { return waiting_ && *waiting_; }
    TextEntry* getEntry() const { return entry_; }
    LinkLabel* getLink() const { return link_; }

private:
    ExChangeLayer() = default;
    void build();
    void onButton(int tag) override;
    void touchBegan(vg::Vec2 point) override;

    TextEntry* entry_ = nullptr;
    vg::Sprite* board_ = nullptr;
    LinkLabel* link_ = nullptr;
    std::shared_ptr<bool> waiting_ = std::make_shared<bool>(false);
};
