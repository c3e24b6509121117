#pragma once

#include <string>

namespace vg {

// MD5 digests as used by save check values and request signatures.
class Md5 {
public:
    // The digest of `data` as 32 lower-case hexadecimal digits; empty only
    // if the crypto library refuses MD5 (a FIPS-only build).
    static std::string hex(const std::string& data);
};

}  // namespace vg
