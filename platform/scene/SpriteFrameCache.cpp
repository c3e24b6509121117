/*
 * Reads JSON sheets into a map from frame name to frame, and remembers per sheet which names it
 * registered so that they can be removed together. Loading runs in stages: header members, then
 * frame rectangles, then the picture, and only then the two maps. A failure at any stage returns
 * before the maps are touched. Lookups hand out plain pointers while the map holds the reference.
 */
#include "platform/scene/SpriteFrameCache.h"

#include <cmath>

#include "platform/system/FileUtils.h"
#include "platform/base/Log.h"
#include "platform/base/RapidJson.h"
#include "platform/render/TextureCache.h"

namespace vg {

namespace {

// A finite, non-negative number that fits a picture's pixels.
bool readPixels(const rapidjson::Value& v, float& out) {
    if (!v.IsNumber()) return false;
    const double d = v.GetDouble();
    // Whole numbers up to this limit are exact in a float, so the cast below does not shift a
    // pixel edge.
    if (!std::isfinite(d) || d < 0 || d > 65535) return false;
    out = static_cast<float>(d);
    return true;
}

// Returns false so that a caller can log and leave in one statement.
bool fail(const std::string& plist, const char* why) {
    Log::print("SpriteFrameCache: sheet \"%s\" not loaded: %s", plist.c_str(), why);
    return false;
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    // A loaded sheet is not read again, so screens can each ask for the sheets they need.
    if (sheets_.count(plist)) return true;
    std::string text;
    if (!FileUtils::getInstance().readFile(plist, text)) return fail(plist, "missing");
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) return fail(plist, "not a JSON object");
    const auto format = doc.FindMember("format");
    if (format == doc.MemberEnd() || !format->value.IsString() ||
        std::string(format->value.GetString()) != "swipequest-sheet")
        return fail(plist, "format");
    const auto version = doc.FindMember("version");
    if (version == doc.MemberEnd() || !version->value.IsInt() || version->value.GetInt() != 1)
        return fail(plist, "version");
    const auto textureName = doc.FindMember("texture");
    if (textureName == doc.MemberEnd() || !textureName->value.IsString()) return fail(plist, "texture");
    const auto size = doc.FindMember("size");
    Size declared;
    if (size == doc.MemberEnd() || !size->value.IsArray() || size->value.Size() != 2 ||
        !readPixels(size->value[0], declared.width) || !readPixels(size->value[1], declared.height))
        return fail(plist, "size");
    const auto frames = doc.FindMember("frames");
    if (frames == doc.MemberEnd() || !frames->value.IsObject()) return fail(plist, "frames");

    // Every frame is checked before any is registered.
    std::vector<std::pair<std::string, Rect>> parsed;
    for (auto m = frames->value.MemberBegin(); m != frames->value.MemberEnd(); ++m) {
        if (!m->value.IsObject()) return fail(plist, "frame entry");
        const auto rect = m->value.FindMember("rect");
        Rect r;
        if (rect == m->value.MemberEnd() || !rect->value.IsArray() || rect->value.Size() != 4 ||
            !readPixels(rect->value[0], r.origin.x) || !readPixels(rect->value[1], r.origin.y) ||
            !readPixels(rect->value[2], r.size.width) || !readPixels(rect->value[3], r.size.height))
            return fail(plist, "frame rect");
        // The explicit length keeps a name whole even if it contains a zero character.
        parsed.emplace_back(std::string(m->name.GetString(), m->name.GetStringLength()), r);
    }
    // Comes after all the checks, so a malformed sheet does not cause its picture to be loaded.
    Texture2D* texture = TextureCache::getInstance().addImage(textureName->value.GetString());
    if (!texture) return fail(plist, "its picture is missing");
    // A mismatch is only reported: the frame rectangles are used as written, without scaling to
    // the picture.
    if (texture->getContentSizeInPixels() != declared) {
        Log::print("SpriteFrameCache: sheet \"%s\" declares %gx%g, its picture is %gx%g; using the picture's",
                   plist.c_str(), declared.width, declared.height, texture->getPixelsWide(), texture->getPixelsHigh());
    }
    std::vector<std::string> names;
    names.reserve(parsed.size());
    for (auto& [name, rect] : parsed) {
        auto frame = makeRef<SpriteFrame>(texture, rect);
        frame->setName(name);
        // Names are shared by all sheets, and the latest registration wins. A name repeated inside
        // one sheet also keeps its last rectangle; its second erase on removal finds nothing.
        frames_[name] = frame;
        names.push_back(name);
    }
    // Recorded last, so a sheet that failed can be tried again once its file or picture is there.
    sheets_[plist] = std::move(names);
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const { return sheets_.count(plist) != 0; }

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = sheets_.find(plist);
    if (it == sheets_.end()) return;
    for (const auto& name : it->second) frames_.erase(name);
    sheets_.erase(it);
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) return;
    frames_[name] = RefPtr<SpriteFrame>(frame);
    // Only a nameless frame takes the name. One made from a texture with a key keeps that key as
    // its own name, though it is found here under the given one.
    if (frame->getName().empty()) frame->setName(name);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    // The pointer is borrowed: a caller that keeps it past the entry's removal needs its own
    // reference.
    return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of 1 is the map's own reference, so no sprite or other holder has the frame.
        if (it->second->getReferenceCount() == 1) {
            it = frames_.erase(it);
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeAll() {
    // Both maps go together, since a sheet left in sheets_ would count as loaded and its frames
    // would not be registered again.
    frames_.clear();
    sheets_.clear();
}

}  // namespace vg
