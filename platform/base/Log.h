#pragma once

#include <functional>
#include <string>

namespace vg {

// The platform log. Never pass passwords, tokens, URLs, request bodies or
// server replies to it.
class Log {
public:
    using Sink = std::function<void(const std::string& line)>;

    // printf-style with a literal format written in our own code.
    static void print(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void write(const std::string& line);
    // Replaces where lines go (standard error by default); tests record them.
    // An empty sink restores the default.
    static void setSink(Sink sink);
};

}  // namespace vg
