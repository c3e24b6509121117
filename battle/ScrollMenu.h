#pragma once

#include <initializer_list>
#include <vector>

#include "platform/menu/Menu.h"

// A menu inside a scrolling list: a touch that ends more than 1 % of the
// visible width away from where it began (either way, on either axis) was
// a scroll and activates nothing. It lets touches through to the list.
class ScrollMenu : public vg::Menu {
public:
    static ScrollMenu* create(std::initializer_list<vg::MenuItem*> items);
    static ScrollMenu* createWithItems(const std::vector<vg::MenuItem*>& items);
    static ScrollMenu* createWithArray(const std::vector<vg::MenuItem*>& items);
    const char* className() const override { return "ScrollMenu"; }

    bool onTouchBegan(vg::Touch* touch, vg::Event* event) override;
    void onTouchEnded(vg::Touch* touch, vg::Event* event) override;

private:
    vg::Vec2 start_;
};
