#pragma once

namespace vg {

class ScrollView;

// Told whenever a scroll view's content offset changes (drag, deceleration,
// spring-back, animated or direct set).
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) { (void)view; }
};

}  // namespace vg
