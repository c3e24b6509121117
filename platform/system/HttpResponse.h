#pragma once

#include <string>

namespace vg {

// The answer to one request: either nothing came back (time-out, refused,
// broken connection) or an HTTP status with a body.
struct HttpResponse {
    bool responded = false;
    long status = 0;
    std::string body;

    bool ok() const { return responded && status == 200; }
};

}  // namespace vg
