#include "platform/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace vg {

namespace {

// Log state lives with the class: one sink, one lock. The lock is recursive
// so a sink that logs itself does not dead-lock; the sink is held through a
// shared_ptr so setSink() from inside a sink does not destroy it mid-call.
struct LogState {
    std::recursive_mutex mutex;
    std::shared_ptr<const Log::Sink> sink;
};

LogState& state() {
    static LogState instance;
    return instance;
}

void writeToStandardError(const std::string& line) {
    const bool hasNewline = !line.empty() && line.back() == '\n';
    std::fprintf(stderr, "[swipequest] %s%s", line.c_str(), hasNewline ? "" : "\n");
    std::fflush(stderr);
}

}  // namespace

void Log::print(const char* format, ...) {
    if (format == nullptr) return;
    char small[512];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int needed = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (needed < 0) {
        va_end(again);
        return;
    }
    if (static_cast<std::size_t>(needed) < sizeof small) {
        va_end(again);
        write(std::string(small, static_cast<std::size_t>(needed)));
        return;
    }
    std::vector<char> large(static_cast<std::size_t>(needed) + 1);
    std::vsnprintf(large.data(), large.size(), format, again);
    va_end(again);
    write(std::string(large.data(), static_cast<std::size_t>(needed)));
}

void Log::write(const std::string& line) {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    std::shared_ptr<const Sink> sink = s.sink;
    if (sink) {
        (*sink)(line);
    } else {
        writeToStandardError(line);
    }
}

void Log::setSink(Sink sink) {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    if (sink) {
        s.sink = std::make_shared<const Sink>(std::move(sink));
    } else {
        s.sink.reset();
    }
}

}  // namespace vg
