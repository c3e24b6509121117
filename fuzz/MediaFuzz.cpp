// libFuzzer target over the engine's outside input beside the game's own:
// armature descriptions (parsed, then played and posed), web addresses
// checked against the allow-list, and typed chunks into a text field. The
// first byte picks the way in; the rest is the input.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/AutoreleasePool.h"
#include "platform/base/Log.h"
#include "platform/base/RefPtr.h"
#include "platform/device/UrlAllowList.h"
#include "platform/skeleton/ArmatureData.h"
#include "platform/skeleton/MovementPlayer.h"
#include "platform/text/Utf8.h"
#include "platform/widgets/TextField.h"

namespace {

const bool kReady = [] {
    vg::Log::setSink([](const std::string&) {});
    return true;
}();

void armature(const std::string& text) {
    auto parsed = vg::ArmatureData::parse(text);
    if (!parsed.data) return;
    auto data = std::make_shared<const vg::ArmatureData>(std::move(*parsed.data));
    vg::MovementPlayer player(data);
    std::vector<vg::MovementEvent> events;
    std::vector<vg::BonePose> poses;
    for (std::size_t m = 0; m < data->movements.size() && m < 8; ++m) {
        player.play(static_cast<int>(m), static_cast<int>(m % 3) - 1);
        for (double dt : {0.0, 0.016, 0.25, 1.0, 100.0}) {
            player.advance(dt, events);
            player.computePoses(poses);
        }
        events.clear();
    }
}

void address(const std::string& text) {
    vg::UrlAllowList list;
    list.setAllowedHosts({"notice.swipequest.example"});
    if (list.isAllowed(text) && vg::UrlAllowList::httpsHost(text) != std::string("notice.swipequest.example")) {
        __builtin_trap();
    }
}

void typing(const std::string& text) {
    vg::RefPtr<vg::TextField> field(vg::TextField::create("", "arial.ttf", 24));
    field->setSecureTextEntry(text.size() % 2 == 0);
    field->attachWithIME();
    // Chunks cut anywhere, deletes between them: the text stays whole UTF-8.
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t n = 1 + static_cast<unsigned char>(text[at]) % 7;
        field->insertText(text.substr(at, n));
        if (text[at] & 1) field->deleteBackward();
        at += n;
    }
    const std::string& typed = field->getString();
    for (std::size_t pos = 0; pos < typed.size();) {
        std::size_t start = pos;
        if (vg::Utf8::next(typed, pos) == vg::Utf8::kReplacement && typed.compare(start, pos - start, "\xEF\xBF\xBD") != 0) {
            __builtin_trap();
        }
    }
    field->detachWithIME();
    vg::AutoreleasePool::getInstance().clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)kReady;
    if (size == 0) return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0: armature(input); break;
        case 1: address(input); break;
        default: typing(input); break;
    }
    return 0;
}
