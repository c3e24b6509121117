#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/RefPtr.h"
#include "platform/scene/SpriteFrame.h"

namespace vg {

// Named sprite frames, global to the game. Sheets come in as "NAME.plist"
// files: our own JSON sheet format (docs/ASSETS.md) naming the texture and
// each frame's rectangle. A sheet with a missing or malformed member, or
// whose picture is missing, registers nothing (logged). A missing frame
// name gives null; callers skip it. Main thread only.
class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();
    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

    // Loads every frame of a sheet; true when it loaded (or was loaded already).
    bool addSpriteFramesWithFile(const std::string& plist);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    // Removes the frames the sheet registered (sprites using them keep them).
    void removeSpriteFramesFromFile(const std::string& plist);

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeUnusedSpriteFrames();
    void removeAll();
    std::size_t getSpriteFrameCount() const { return frames_.size(); }

private:
    SpriteFrameCache() = default;
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    std::unordered_map<std::string, std::vector<std::string>> sheets_;  // plist -> its frame names
};

}  // namespace vg
