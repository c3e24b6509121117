#pragma once

#include "model/RelicItem.h"
#include "platform/base/RefPtr.h"

// An item the obtained-items popup lists: where it went when it was added
// (the last of the equipped list or of the bag) and the item itself, so the
// popup still finds it when the lists have changed since.
struct SelectRelicItem {
    int index = -1;
    bool equipped = false;
    vg::RefPtr<RelicItem> item;
};
