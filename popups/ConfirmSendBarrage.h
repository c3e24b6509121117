#pragma once

#include "panels/kit/PopupFrame.h"

class PopUpSendMsgLayer;
namespace vg {
class Label;
}

// The question a barrage passes through: its price (0 for the first three
// of a day, by the stored "sendCoolTime", and for one already paid) and the
// free barrages left. Yes sends a free or paid barrage at once, trades 93
// for a priced one (the composer sends once the server confirms it), or,
// short of diamonds, closes and opens the diamond shop. It stays open
// until the barrage is sent (the composer closes it) or the player closes it.
class ConfirmSendBarrage : public PopupFrame {
public:
    static constexpr int kCloseTag = 0;
    static constexpr int kConfirmTag = 1;
    static constexpr int kCancelTag = 2;
    static constexpr int kFreePerDay = 3;
    static constexpr int kPrice = 5;

    // By the barrages sent today.
    static int priceFor(int sentToday) { return sentToday >= kFreePerDay ? kPrice : 0; }
    static int freeLeft(int sentToday) { return sentToday < kFreePerDay ? kFreePerDay - sentToday : 0; }
    // The stored count of barrages sent today ("sendCoolTime").
    static int sentToday();

    static ConfirmSendBarrage* open(GamePlay* scene, PopUpSendMsgLayer* composer);
    const char* className() const override { return "ConfirmSendBarrage"; }

    int barragePrice() const { return price_; }
    int freeBarragesLeft() const { return freeLeft_; }
    vg::Label* getPriceLine() const { return priceLine_; }
    vg::Label* getFreeLine() const { return freeLine_; }
    // The yes button.
    void confirm();
    // The composer closes: it is no longer reached.
    void forgetComposer() { composer_ = nullptr; }

private:
    ConfirmSendBarrage() = default;
    void build();
    void onButton(int tag) override;

    PopUpSendMsgLayer* composer_ = nullptr;  // holds this; clears the pointer when it closes
    int price_ = 0;
    int freeLeft_ = 0;
    vg::Label* priceLine_ = nullptr;
    vg::Label* freeLine_ = nullptr;
};
