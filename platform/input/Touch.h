#pragma once

#include "platform/math/Vec2.h"

namespace vg {

// One finger (or the mouse, id 0) from touch began to ended, in design points.
class Touch {
public:
    Touch(int id, Vec2 point) : id_(id), point_(point), previous_(point), start_(point) {}

    int getID() const { return id_; }
    Vec2 getLocation() const { return point_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return point_ - previous_; }
    void moveTo(Vec2 point) {
        previous_ = point_;
        point_ = point;
    }

private:
    int id_;
    Vec2 point_;
    Vec2 previous_;
    Vec2 start_;
};

}  // namespace vg
