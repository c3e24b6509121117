#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/LanguageType.h"

namespace vg {

// The phone's own services as the game uses them: the clipboard, vibration
// and the device language. The desktop does not vibrate; requests are
// recorded so tests can read them. Main thread only.
class Device {
public:
    static Device& getInstance();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // The clipboard is the director's backend's (the window's, or the
    // headless one's) unless replaced.
    struct Clipboard {
        std::function<void(const std::string&)> set;
        std::function<std::string()> get;
    };
    // Empty functions restore the backend's clipboard.
    void setClipboard(Clipboard clipboard);
    void setClipboardText(const std::string& text);
    std::string getClipboardText() const;

    // A negative or absurd duration is clamped to 0..10000 ms.
    void vibrate(int milliseconds);
    void cancelVibrate();
    // Every vibrate duration asked for, and -1 for each cancel, in order.
    const std::vector<int>& getVibrations() const { return vibrations_; }
    void clearVibrations() { vibrations_.clear(); }

    // The language of the machine's locale (LC_ALL, LC_MESSAGES, LANG), or
    // the override; anything unknown is English.
    LanguageType getCurrentLanguage() const;
    // Tests and tools pin the language; nothing goes back to the locale.
    void setLanguageOverride(std::optional<LanguageType> language) { override_ = language; }
    // "de_DE.UTF-8", "pt-BR", "zh" -> the engine's number; unknown -> English.
    static LanguageType languageFromLocale(const std::string& locale);

private:
    Device() = default;
    Clipboard clipboard_;
    std::vector<int> vibrations_;
    std::optional<LanguageType> override_;
};

}  // namespace vg
