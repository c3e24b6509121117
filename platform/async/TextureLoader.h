#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/async/AsyncWorker.h"
#include "platform/render/Texture2D.h"

namespace vg {

// Loads pictures into the engine's TextureCache off the main thread. The
// picture is read on the loader thread; the texture is made and cached on
// the main thread, which then hears of it. Every request completes exactly
// once, with null for a missing or unreadable picture, in whatever order
// the loads finish; a name already cached completes on the next turn
// without a read. Main thread only.
class TextureLoader {
public:
    static TextureLoader& getInstance();
    TextureLoader(const TextureLoader&) = delete;
    TextureLoader& operator=(const TextureLoader&) = delete;

    using Callback = std::function<void(Texture2D* texture)>;
    void addImageAsync(const std::string& name, Callback done);
    // Requests not yet completed.
    std::size_t getPendingCount() const { return pending_; }
    // Blocks until the loader thread has nothing left (benchmarks, tests).
    void waitIdle() const { worker_.waitIdle(); }

private:
    TextureLoader() = default;
    void finish(const std::string& name, const std::string& path, bool readable, float width, float height);

    AsyncWorker worker_;
    // Callers waiting per name: one read serves every request for it.
    std::map<std::string, std::vector<Callback>> waiting_;
    std::size_t pending_ = 0;
};

}  // namespace vg
