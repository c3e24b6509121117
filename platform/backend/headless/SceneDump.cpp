/*
 * Copies a node tree into a flat list of records, so that later questions are answered from the
 * copy and not from the live tree. of() walks depth first and records a node before its children.
 * The look-ups scan that list from the front and return pointers into it, so a result is good only
 * while its dump lives.
 */
#include "platform/backend/headless/SceneDump.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "platform/scene/Node.h"

namespace vg {

SceneDump SceneDump::of(const Node* root) {
    SceneDump dump;
    if (!root) return dump;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(const Node*, int)> walk = [&](const Node* node, int depth) {
        NodeRecord r;
        r.kind = node->className();
        r.tag = node->getTag();
        r.name = node->getName();
        r.worldRect = node->getWorldBoundingBox();
        r.visible = node->isVisibleInTree();
        r.opacity = node->getDisplayedOpacity();
        r.color = node->getDisplayedColor();
        r.text = node->getDumpText();
        r.frame = node->getDumpFrame();
        r.depth = depth;
        // A plain pointer that does not keep the node alive; the copied fields stay readable after
        // the node is gone.
        r.node = node;
        dump.records_.push_back(std::move(r));
        // Draw order without sorting the live tree: by z, ties in arrival order.
        std::vector<const Node*> children;
        for (const auto& child : node->getChildren()) children.push_back(child.get());
        // Children A, B and C with z 1, 0 and 1 are visited as B, A, C.
        std::stable_sort(children.begin(), children.end(),
                         [](const Node* a, const Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
        for (const Node* child : children) walk(child, depth + 1);
    };
    walk(root, 0);
    return dump;
}

namespace {

// Gives the address of the stored record, not of a copy, or null when none matches.
template <class Pred>
const NodeRecord* first(const std::vector<NodeRecord>& records, Pred pred) {
    for (const auto& r : records) {
        if (pred(r)) return &r;
    }
    return nullptr;
}

}  // namespace

const NodeRecord* SceneDump::findByTag(int tag) const {
    return first(records_, [&](const NodeRecord& r) { return r.tag == tag; });
}

const NodeRecord* SceneDump::findByName(const std::string& name) const {
    return first(records_, [&](const NodeRecord& r) { return r.name == name; });
}

const NodeRecord* SceneDump::findByText(const std::string& text) const {
    // The check for empty text keeps a search for "" from matching the first node without text.
    return first(records_, [&](const NodeRecord& r) { return !r.text.empty() && r.text == text; });
}

const NodeRecord* SceneDump::findByFrame(const std::string& frame) const {
    return first(records_, [&](const NodeRecord& r) { return !r.frame.empty() && r.frame == frame; });
}

std::vector<const NodeRecord*> SceneDump::findAllWithText(const std::string& part) const {
    std::vector<const NodeRecord*> found;
    for (const auto& r : records_) {
        // An empty part is found in any text, so it selects every node that has some.
        if (!r.text.empty() && r.text.find(part) != std::string::npos) found.push_back(&r);
    }
    return found;
}

std::vector<const NodeRecord*> SceneDump::findAllByFrame(const std::string& frame) const {
    std::vector<const NodeRecord*> found;
    for (const auto& r : records_) {
        if (r.frame == frame) found.push_back(&r);
    }
    return found;
}

std::string SceneDump::toText() const {
    std::string out;
    // snprintf cuts the fixed part of a line at 511 characters; text and frame are appended
    // afterwards and so keep their full length.
    char line[512];
    for (const auto& r : records_) {
        // The "%*s" pads an empty string to twice the depth, so a node at depth 3 is indented by
        // six spaces.
        std::snprintf(line, sizeof line, "%*s%s tag=%d name=\"%s\" rect=(%.1f,%.1f %.1fx%.1f)%s opacity=%u",
                      r.depth * 2, "", r.kind.c_str(), r.tag, r.name.c_str(), r.worldRect.origin.x,
                      r.worldRect.origin.y, r.worldRect.size.width, r.worldRect.size.height,
                      r.visible ? "" : " hidden", static_cast<unsigned>(r.opacity));
        out += line;
        if (!r.text.empty()) out += " text=\"" + r.text + "\"";
        if (!r.frame.empty()) out += " frame=\"" + r.frame + "\"";
        out += '\n';
    }
    return out;
}

}  // namespace vg
