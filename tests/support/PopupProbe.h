#pragma once

#include <string>

#include "panels/kit/PopupFrame.h"
#include "panels/kit/StandInPopup.h"

// The open popup of that screen class over the node, the last one opened;
// null when none is open.
inline PopupFrame* popupOf(const vg::Node* scene, const std::string& name) {
    PopupFrame* found = nullptr;
    for (PopupFrame* popup : PopupFrame::openOn(scene))
        if (name == popup->className()) found = popup;
    return found;
}

// The same when it is a stand-in.
inline StandInPopup* standInOf(const vg::Node* scene, const std::string& name) {
    return dynamic_cast<StandInPopup*>(popupOf(scene, name));
}
