#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/math/Size.h"

namespace vg {

// Reads a picture's pixel size from its PNG or JPEG header, without decoding
// the pixels (what a backend that draws nothing needs).
class PictureHeader {
public:
    static std::optional<Size> readSize(const std::string& fullPath);
    // The same over bytes already in memory (at least the header).
    static std::optional<Size> parseSize(std::string_view bytes);
};

}  // namespace vg
