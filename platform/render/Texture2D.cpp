/*
 * Stores the key, path and size it is given; no file is read here.
 */
#include "platform/render/Texture2D.h"

namespace vg {

Texture2D::Texture2D(std::string key, std::string fullPath, Size pixelSize)
    : key_(std::move(key)), path_(std::move(fullPath)), pixelSize_(pixelSize) {}

}  // namespace vg
