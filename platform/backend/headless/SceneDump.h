#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Color3B.h"
#include "platform/math/Rect.h"

namespace vg {

class Node;

// One node as a test sees it.
struct NodeRecord {
    std::string kind;          // class name, e.g. "vg::Sprite"
    int tag = -1;
    std::string name;
    Rect worldRect;            // content rectangle in design points
    bool visible = true;       // it and every ancestor visible
    std::uint8_t opacity = 255;  // as drawn (cascaded)
    Color3B color;             // as drawn (cascaded)
    std::string text;          // labels' text
    std::string frame;         // sprites' frame name or picture file
    int depth = 0;             // 0 for the root
    const Node* node = nullptr;
};

// A flat record of a tree in draw order, with look-ups. Taken at one moment;
// a new frame needs a new dump.
class SceneDump {
public:
    static SceneDump of(const Node* root);

    const std::vector<NodeRecord>& records() const { return records_; }
    // The first match in draw order, or null.
    const NodeRecord* findByTag(int tag) const;
    const NodeRecord* findByName(const std::string& name) const;
    const NodeRecord* findByText(const std::string& text) const;
    const NodeRecord* findByFrame(const std::string& frame) const;
    // Every node whose text contains the part.
    std::vector<const NodeRecord*> findAllWithText(const std::string& part) const;
    std::vector<const NodeRecord*> findAllByFrame(const std::string& frame) const;
    // One line per node, indented by depth (for failure messages).
    std::string toText() const;

private:
    std::vector<NodeRecord> records_;
};

}  // namespace vg
