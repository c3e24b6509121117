#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "battle/DiamondSpend.h"
#include "panels/kit/PopupFrame.h"

class ConfirmSendBarrage;
class TextEntry;
namespace vg {
class Label;
class Sprite;
}  // namespace vg

// The composer: one text box, four colours and the send button, in one of
// three modes fixed when it opens: 1 a big-board message (30 characters,
// 10 diamonds), 2 a whisper (10 characters, 20 diamonds), 3 a barrage for
// the scene's barrage zone (15 characters; the first three of a day free,
// then trade 93, a 10 s cool-down after each). Characters are counted by
// character, line feeds not; a typed chunk that does not fit is refused
// whole. Once the text is wider than the line width, the next chunk breaks
// it once, after its first 54 bytes. Messages are charged by the server;
// a barrage passes through its confirmation. A barrage whose trade was
// confirmed stays paid: sending it again after a failure trades no more.
class PopUpSendMsgLayer : public PopupFrame {
public:
    static constexpr int kCloseTag = 0;
    static constexpr int kSendTag = 1;
    static constexpr int kFirstColourTag = 10;
    static constexpr int kLastColourTag = 13;
    static constexpr int kBarrageType = 3;
    static constexpr int kBarrageItem = 93;
    static constexpr std::size_t kLineBreakBytes = 54;

    struct Mode {
        int maxChars;
        const char* counterKey;  // one integer: the characters left
        int price;               // diamonds a message needs; 0 for the barrage
    };
    // The mode of a type (any type but 1 and 2 is the barrage).
    static Mode modeOf(int type);
    // Characters of a text, line feeds not counted.
    static std::size_t checkCharType(std::string_view text);
    // Where the line break goes: the whole text when it has at most
    // `maxBytes` bytes, else its longest leading part of at most that many
    // bytes ending on a character boundary.
    static std::string newlineStr(std::string_view text, std::size_t maxBytes);

    static PopUpSendMsgLayer* open(GamePlay* scene, int type);

    int type() const { return type_; }
    int charCount() const;
    int colourCode() const { return colourCode_; }
    bool lineBroken() const { return lineBroken_; }
    int lineWidth() const { return lineWidth_; }
    TextEntry* getEntry() const { return entry_; }
    vg::Label* getCounter() const { return counter_; }
    vg::Label* getCountdown() const { return countdown_; }
    vg::Sprite* getSelection() const { return selection_; }
    ConfirmSendBarrage* getConfirmation() const { return confirmation_; }
    bool isPaid() const { return paid_; }
    DiamondSpend& barrageSpend() { return barrageSpend_; }

    // The send button: the toast for an empty text, the diamond shop when
    // short, else the post (types 1, 2) or the confirmation (3).
    void send();
    // Picks a colour code 10 to 13 (the colour buttons).
    void pickColour(int code);
    // The barrage goes to the server with its colour and zone.
    void saveBarrageDataToServer();
    // The barrage's trade 93 went through (the confirmation's spend).
    void payBarrage();
    // The cool-down seconds left (the scene's one-second tick).
    void updateSettlement(int seconds);

    // Composer requests: mode, the barrage cool-down left; page, the
    // barrage's trade was confirmed.
    bool takeValues(const PopupRequest& values) override;
    const PopupRequest* values() const override { return &request_; }

private:
    explicit PopUpSendMsgLayer(GamePlay& scene);
    void build();
    void buildColours();
    void buildSendButton();
    void textChanged(const std::string& text);
    void updateWordsNum();
    void onButton(int tag) override;
    void touchBegan(vg::Vec2 point) override;
    void onClose() override;

    int type_ = 1;
    int colourCode_ = kFirstColourTag;
    bool lineBroken_ = false;
    bool paid_ = false;
    int lineWidth_ = 0;
    float lastWidth_ = 0;
    float lastHeight_ = 0;
    PopupRequest request_;
    vg::Node* box_ = nullptr;
    TextEntry* entry_ = nullptr;
    vg::Label* counter_ = nullptr;
    vg::Label* countdown_ = nullptr;
    vg::Sprite* selection_ = nullptr;
    vg::MenuItem* sendButton_ = nullptr;
    // Open while set; it clears this when it closes.
    ConfirmSendBarrage* confirmation_ = nullptr;
    std::size_t lastLength_ = 0;
    DiamondSpend barrageSpend_;
};
