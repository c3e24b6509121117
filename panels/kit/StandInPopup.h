#pragma once

#include <functional>
#include <string>

#include "panels/kit/PopupFrame.h"

// A popup whose screen is not built yet: the frame of its kind's variant
// (so the scene state it holds is right) with a board that names the screen
// and says a tap closes it; a tap anywhere does. It keeps the values it was
// opened with.
class StandInPopup : public PopupFrame {
public:
    static StandInPopup* open(const PopupHost& host, PopupRequest request, Variant variant, int tag = -1);
    // A board with that title (the panels' own stand-ins).
    static StandInPopup* open(GamePlay* scene, Variant variant, const std::string& background, const std::string& title,
                              std::function<void()> closed = nullptr);

    const std::string& getTitle() const { return title_; }
    // A button that runs `action`, then closes the popup (the one thing the
    // real popup does that play needs, such as buying an upgrade).
    void addAction(const std::string& caption, std::function<void()> action);
    // Presses that button.
    void runAction();
    bool takeValues(const PopupRequest& values) override;
    const PopupRequest* values() const override { return &request_; }

private:
    StandInPopup() = default;
    void board(const std::string& title);
    void onButton(int tag) override;
    void touchBegan(vg::Vec2 point) override;
    void touchEnded(vg::Vec2 point) override;

    std::string title_;
    PopupRequest request_;
    std::function<void()> action_;
    bool touchBegun_ = false;
};
