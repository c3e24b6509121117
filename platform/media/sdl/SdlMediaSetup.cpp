/*
 * Hands new SDL-backed audio and web-page objects to the engine's two singletons as shared
 * pointers, and passes null to both to take them out again.
 */
#include "platform/media/sdl/SdlMediaSetup.h"

#include <memory>

#include "platform/device/WebPageHost.h"
#include "platform/device/sdl/SdlWebOpener.h"
#include "platform/media/AudioEngine.h"
#include "platform/media/sdl/SdlAudio.h"

namespace vg {

void SdlMediaSetup::install() {
    AudioEngine::getInstance().setBackend(std::make_shared<SdlAudio>());
    WebPageHost::getInstance().setOpener(std::make_shared<SdlWebOpener>());
}

void SdlMediaSetup::uninstall() {
    AudioEngine::getInstance().setBackend(nullptr);
    WebPageHost::getInstance().setOpener(nullptr);
}

}  // namespace vg
