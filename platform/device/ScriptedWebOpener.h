#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/device/WebOpener.h"

namespace vg {

// The headless web page: every address fails to load unless the script says
// otherwise; the outcome arrives on the next main-thread turn. Records what
// was opened.
class ScriptedWebOpener : public WebOpener {
public:
    void open(const std::string& url, std::function<void(bool loaded)> done) override;

    void setDefaultOutcome(bool loaded) { defaultOutcome_ = loaded; }
    void setOutcome(const std::string& url, bool loaded) { outcomes_[url] = loaded; }
    const std::vector<std::string>& openedUrls() const { return opened_; }

private:
    bool defaultOutcome_ = false;
    std::map<std::string, bool> outcomes_;
    std::vector<std::string> opened_;
};

}  // namespace vg
