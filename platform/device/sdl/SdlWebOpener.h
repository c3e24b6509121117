#pragma once

#include "platform/device/WebOpener.h"

namespace vg {

// Opens the address in the desktop's browser (SDL_OpenURL); the page counts
// as loaded as soon as the browser took it.
class SdlWebOpener : public WebOpener {
public:
    void open(const std::string& url, std::function<void(bool loaded)> done) override;
};

}  // namespace vg
