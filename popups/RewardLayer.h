#pragma once

#include <string>

#include "panels/kit/PopupFrame.h"

// One reward the game server granted: a title line from the server's texts
// and a row per kind of reward (icon, name, amount). The model has applied
// the reward before a row is added; the popup only shows it. Several can
// be open, the latest on top. It adds itself to the scene.
class RewardLayer : public PopupFrame {
public:
    static constexpr int kCloseTag = 0;
    // Rows go down from this height by kRowStep (fractions of the board).
    static constexpr float kFirstRow = 0.6f;
    static constexpr float kRowStep = 0.1f;
    // A board has room for one row of each kind.
    static constexpr int kMaxRows = 5;

    static RewardLayer* create(GamePlay* scene);
    void setTitle(const std::string& title);
    // One row; an unknown kind, or a row past the room, is left out.
    void addReward(int kind, int amount);
    void closeCallBack() { close(); }

    // The amount text of a row: "x%d", or the gold of that many hours of play.
    std::string amountText(int kind, int amount) const;
    static bool knownKind(int kind);
    int rowCount() const { return rows_; }
    vg::Label* getTitle() const { return title_; }

    bool takeValues(const PopupRequest& values) override;
    const PopupRequest* values() const override { return &request_; }

private:
    RewardLayer() = default;

    PopupRequest request_;
    vg::Label* title_ = nullptr;
    int rows_ = 0;
};
