#pragma once

#include <vector>

namespace vg {

class Ref;

// Objects handed to autorelease() lose one reference when the pool is
// drained, which the frame loop does at the end of every frame.
class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();

    void addObject(Ref* object);
    // Releases every queued object; objects released during the drain that
    // autorelease again are kept for the next drain.
    void clear();
    bool contains(const Ref* object) const;
    std::size_t size() const { return objects_.size(); }

private:
    AutoreleasePool() = default;
    std::vector<Ref*> objects_;
};

}  // namespace vg
