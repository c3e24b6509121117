#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/RefPtr.h"

class RelicItem;
namespace vg {
class Node;
class Sprite;
}  // namespace vg

// The picture of a relic item: the "onelevel_container.png" board with the
// rarity ring (tag kRingTag, tinted with the rarity's colour) and the type's
// icon (tag kIconTag) on it. An item the pictures cannot show (none, a type
// outside the five, a rarity the data lack) leaves the bare board.
class RelicIcon {
public:
    static constexpr int kIconTag = 111;
    static constexpr int kRingTag = 112;
    static constexpr const char* kBoard = "onelevel_container.png";
    static constexpr const char* kRing = "onelevel_container_bg.png";

    // Remembers the bad items it has logged, so each is logged once.
    class Reports {
    public:
        // Logs the item (with the screen's name) unless it was logged before.
        void note(RelicItem& item, const char* where);
        std::size_t count() const { return seen_.size(); }

    private:
        std::vector<vg::RefPtr<RelicItem>> seen_;
    };

    // A bare board (icon and ring made and hidden).
    static vg::Sprite* create();
    // Shows the item on a board made by create(); false, with the bare
    // board, when it cannot (a bad item is noted in reports when given).
    static bool show(vg::Node* board, RelicItem* item, Reports* reports = nullptr, const char* where = "");
    static bool showable(const RelicItem* item);
    // The board shows an item.
    static bool showing(const vg::Node* board);
    // The icon's frame name of an item ("shield.png").
    static std::string iconName(const RelicItem& item);
};
