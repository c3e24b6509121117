/*
 * Holds the one opener and allow list that pages share, and makes sure an opener exists from
 * construction on.
 */
#include "platform/device/WebPageHost.h"

#include "platform/device/ScriptedWebOpener.h"

namespace vg {

WebPageHost& WebPageHost::getInstance() {
    static WebPageHost host;
    return host;
}

WebPageHost::WebPageHost() : opener_(std::make_shared<ScriptedWebOpener>()) {}

void WebPageHost::setOpener(std::shared_ptr<WebOpener> opener) {
    opener_ = opener ? std::move(opener) : std::make_shared<ScriptedWebOpener>();
}

}  // namespace vg
