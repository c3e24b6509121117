#pragma once

namespace vg {

// A width and height in points (or pixels where a texture says so).
struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
    constexpr bool empty() const { return width <= 0 || height <= 0; }
};

}  // namespace vg
