#pragma once

#include <string>
#include <vector>

#include "panels/kit/PopupFrame.h"

// The player's options: each switch flips a field of the scene and stores
// it under its key at once (so it survives a restart); the sound switch
// stops or restarts the music at once. It also shows the channel and
// version, opens the statistics popup, the redeem-code popup and, where the
// configuration allows, the SDK's user centre.
class SettingsLayer : public PopupFrame {
public:
    static constexpr int kCloseTag = 0;
    static constexpr int kSoundTag = 1;
    static constexpr int kUserCentreTag = 2;
    static constexpr int kRecordsTag = 10;
    static constexpr int kExchangeTag = 11;

    // One switch: its tag, stored key, scene field and label.
    struct Option {
        int tag;
        const char* key;
        bool GamePlay::*field;
        const char* label;
        vg::Vec2 at;
    };
    // The switches of tags 3 to 9, in tag order.
    static const std::vector<Option>& options();
    // The option of a tag; null for the sound switch and the buttons.
    static const Option* optionOf(int tag);

    static SettingsLayer* open(GamePlay* scene);

    // Whether the login status lets the redeem code show.
    static bool exchangeAllowed(const std::string& loginStatus);
    // Whether the QQ bonus line shows.
    static bool qqLineShown(const std::string& loginStatus, bool onUCOrXiaomi);

private:
    SettingsLayer() = default;
    void build();
    void onButton(int tag) override;
    void onClose() override;
    void toggleSound();
    void toggle(const Option& option);
    // The switch's pictures for its value.
    void showSwitch(int tag, bool on);
};
