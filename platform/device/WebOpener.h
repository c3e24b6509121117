#pragma once

#include <functional>
#include <string>

namespace vg {

// Shows a web address somewhere (the window opens the system browser;
// headless runs follow a script). `done(loaded)` is called exactly once,
// on the main thread, never from inside open().
class WebOpener {
public:
    virtual ~WebOpener();
    virtual void open(const std::string& url, std::function<void(bool loaded)> done) = 0;

protected:
    WebOpener() = default;
    WebOpener(const WebOpener&) = delete;
    WebOpener& operator=(const WebOpener&) = delete;
};

}  // namespace vg
