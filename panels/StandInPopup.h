#pragma once

#include <functional>
#include <string>

#include "panels/PopupFrame.h"

// A popup whose screen comes with a later issue: the frame of its variant
// (so the scene state it holds is right) with its title and a close button.
class StandInPopup : public PopupFrame {
public:
    static StandInPopup* open(GamePlay* scene, Variant variant, const std::string& background, const std::string& title,
                              std::function<void()> closed = nullptr);
    const char* className() const override { return "StandInPopup"; }
    const std::string& getTitle() const { return title_; }
    // A button that runs `action`, then closes the popup (the one thing the
    // real popup does that play needs, such as buying an upgrade).
    void addAction(const std::string& caption, std::function<void()> action);
    // Presses that button.
    void runAction();

private:
    StandInPopup() = default;
    void onClose() override;
    void onButton(int tag) override;

    std::string title_;
    std::function<void()> closed_;
    std::function<void()> action_;
};
