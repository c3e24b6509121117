#pragma once

#include <functional>
#include <string>
#include <vector>

#include "battle/ModalGate.h"
#include "platform/base/RefPtr.h"
#include "platform/scene/Node.h"

// What the scene opens until the real popup of that kind exists: a node on
// the scene at z-order 10 named after the popup's class, which keeps the
// side effects the scene relies on (the touch input held off while a modal
// one is open; its closing hook, which clears the scene's pointer and flags).
// A modal one swallows touches and closes on a tap.
class PopupStandIn : public vg::Node {
public:
    static PopupStandIn* open(vg::Node* scene, const std::string& kind, ModalGate::Hold hold = {},
                              std::function<void()> closed = nullptr);
    const char* className() const override { return "PopupStandIn"; }

    const std::string& kind() const { return getName(); }
    // The values the scene handed in (amounts, texts, the address), in order.
    void note(const std::string& value) { notes_.push_back(value); }
    const std::vector<std::string>& notes() const { return notes_; }
    bool isOpen() const { return getParent() != nullptr; }
    // Releases the hold, runs the closing hook once, leaves the scene.
    void close();
    // The tutorial spotlight's touch rule: every touch is swallowed; one
    // that begins on the target closes the stand-in, then `touched` runs
    // (which passes the touch on to the target).
    void spotlight(vg::Node* target, std::function<void()> touched);
    vg::Node* spotlightTarget() const { return target_.get(); }

private:
    ModalGate::Hold hold_;
    std::function<void()> closed_;
    std::vector<std::string> notes_;
    vg::RefPtr<vg::Node> target_;
};
