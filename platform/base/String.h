/*
 * Boxes a string, set at construction, as a reference-counted object.
 */
#pragma once

#include <string>

#include "platform/base/Ref.h"

namespace vg {

// Engine string value.
class String : public Ref {
public:
    static String* create(std::string text);
    explicit String(std::string text) : text_(std::move(text)) {}
    const std::string& getString() const { return text_; }
    // The pointer is valid only while this object lives; C callers stop at an embedded NUL, which
    // length() counts past.
    const char* getCString() const { return text_.c_str(); }
    std::size_t length() const { return text_.size(); }
    const char* className() const override { return "vg::String"; }

private:
    std::string text_;
};

}  // namespace vg
