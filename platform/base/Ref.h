#pragma once

namespace vg {

// Reference-counted base of every engine object. A new object has one
// reference, owned by whoever created it; create() factories hand that
// reference to the autorelease pool, which gives it back at the end of the
// frame unless someone retained the object. Main thread only.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    // Queues one release for the end of the current frame.
    Ref* autorelease();
    unsigned int getReferenceCount() const { return referenceCount_; }

    // The run-time class name, e.g. "vg::Dictionary".
    virtual const char* className() const { return "vg::Ref"; }

protected:
    Ref() = default;

private:
    unsigned int referenceCount_ = 1;
};

}  // namespace vg
