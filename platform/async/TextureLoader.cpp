/*
 * Turns a picture name into a cached texture in up to three steps: a cache look-up on the main
 * thread, a read of the picture's size on the worker, and finish() back on the main thread.
 * Requests for a name already being read join its list in waiting_ and share the result. pending_
 * counts requests, not reads, and drops just before each callback.
 */
#include "platform/async/TextureLoader.h"

#include <optional>

#include "platform/system/FileUtils.h"
#include "platform/base/Log.h"
#include "platform/system/MainThreadQueue.h"
#include "platform/render/PictureHeader.h"
#include "platform/render/TextureCache.h"

namespace vg {

TextureLoader& TextureLoader::getInstance() {
    static TextureLoader loader;
    return loader;
}

void TextureLoader::addImageAsync(const std::string& name, Callback done) {
    ++pending_;
    if (Texture2D* cached = TextureCache::getInstance().getTextureForKey(name)) {
        // Holds the texture until the callback runs, even if the cache lets go of it first.
        RefPtr<Texture2D> keep(cached);
        MainThreadQueue::getInstance().performFunctionInMainThread([this, keep, done = std::move(done)] {
            --pending_;
            if (done) done(keep.get());
        });
        return;
    }
    auto& callers = waiting_[name];
    callers.push_back(std::move(done));
    if (callers.size() > 1) return;  // a read is on its way
    // Resolved here: the search paths belong to the main thread.
    std::string path = name.empty() ? std::string() : FileUtils::getInstance().fullPathForFilename(name);
    worker_.post(
        [this, name, path]() -> std::function<void()> {
            std::optional<Size> size;
            if (!path.empty()) size = PictureHeader::readSize(path);
            bool readable = size.has_value();
            float w = readable ? size->width : 0, h = readable ? size->height : 0;
            return [this, name, path, readable, w, h] { finish(name, path, readable, w, h); };
        },
        [this, name] { finish(name, {}, false, 0, 0); });
}

void TextureLoader::finish(const std::string& name, const std::string& path, bool readable, float width,
                           float height) {
    auto& cache = TextureCache::getInstance();
    // Looked up again, as the name may have been cached while the read was under way.
    RefPtr<Texture2D> texture(cache.getTextureForKey(name));
    if (!texture && readable) {
        texture = makeRef<Texture2D>(name, path, Size(width, height));
        cache.addTexture(name, texture.get());
    }
    if (!texture) Log::print("TextureLoader: no readable picture \"%s\"", name.c_str());
    // Taken out before any callback runs, so one that asks for the same name again starts a new
    // request instead of growing the list being walked.
    auto callers = std::move(waiting_[name]);
    waiting_.erase(name);
    for (auto& done : callers) {
        --pending_;
        if (done) done(texture.get());
    }
}

}  // namespace vg
