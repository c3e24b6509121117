#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/device/UrlAllowList.h"
#include "platform/device/WebOpener.h"

namespace vg {

// Where web pages open and which addresses they may open. The game sets the
// allowed hosts; the window installs its browser opener. Until then pages
// open through a ScriptedWebOpener that fails every address. Main thread only.
class WebPageHost {
public:
    static WebPageHost& getInstance();
    WebPageHost(const WebPageHost&) = delete;
    WebPageHost& operator=(const WebPageHost&) = delete;

    void setAllowedHosts(const std::vector<std::string>& hosts) { allowList_.setAllowedHosts(hosts); }
    const UrlAllowList& getAllowList() const { return allowList_; }
    // Null restores the failing scripted opener.
    void setOpener(std::shared_ptr<WebOpener> opener);
    const std::shared_ptr<WebOpener>& getOpener() const { return opener_; }

private:
    WebPageHost();
    UrlAllowList allowList_;
    std::shared_ptr<WebOpener> opener_;
};

}  // namespace vg
