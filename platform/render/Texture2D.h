#pragma once

#include <memory>
#include <string>

#include "platform/base/Ref.h"
#include "platform/math/Size.h"

namespace vg {

// A picture known to the engine: the name it was asked for, the full path it
// was found at and its size in pixels. The pixels themselves belong to the
// backend: a window backend keeps its GPU texture in the handle slot (made on
// first draw, freed with the texture); the headless backend keeps nothing.
// Made and shared by TextureCache; nodes hold it through RefPtr.
class Texture2D : public Ref {
public:
    Texture2D(std::string key, std::string fullPath, Size pixelSize);
    const char* className() const override { return "vg::Texture2D"; }

    // The name given to the cache ("hit_1.png"); the cache's key.
    const std::string& getKey() const { return key_; }
    // Where the file is; empty for a texture that has no file.
    const std::string& getPath() const { return path_; }
    // Pixel size; 0 x 0 for a picture that could not be read.
    const Size& getContentSizeInPixels() const { return pixelSize_; }
    float getPixelsWide() const { return pixelSize_.width; }
    float getPixelsHigh() const { return pixelSize_.height; }

    // Backend-owned data (for example the window's texture); the deleter in
    // the shared_ptr frees it when the texture goes.
    const std::shared_ptr<void>& getBackendHandle() const { return handle_; }
    void setBackendHandle(std::shared_ptr<void> handle) { handle_ = std::move(handle); }

private:
    std::string key_;
    std::string path_;
    Size pixelSize_;
    std::shared_ptr<void> handle_;
};

}  // namespace vg
