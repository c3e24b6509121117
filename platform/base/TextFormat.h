#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/base/FormatArg.h"

namespace vg {

// The checked printf-style formatter for formats that come from data files
// or the text table. A format is outside input: it can never read a missing
// argument, use the wrong type or write through %n.
//
// Conversions: %d %i %u %x %X %o %c %f %F %e %E %g %G %s and %%, with the
// flags - + space # 0, a decimal width and precision (at most 1024 each) and
// the length modifiers hh h l ll z j t L, which are accepted and ignored:
// integers always print at their full value.
//
// Each conversion takes the next argument. A fitting argument prints as
// snprintf prints it (integers for the integer conversions, where a
// floating-point number is also accepted for all but %c and is truncated
// toward zero with saturation; numbers of either kind for the floating-point
// conversions; texts for %s). A missing or ill-fitting argument prints
// "<?>". A refused directive (%n, '*', an over-long width, an unknown
// conversion, a format ending inside a directive) prints "<?>" and takes no
// argument. Flags that do not apply to a conversion are dropped. Extra
// arguments are ignored.
class TextFormat {
public:
    static const char* const kPlaceholder;

    static std::string format(const std::string& format, std::initializer_list<FormatArg> args);
    static std::string format(const std::string& format, const std::vector<FormatArg>& args);

    // The argument kind each conversion takes, in order: Integer for
    // %d %i %u %o %x %X %c, Double for %f %F %e %E %g %G, Text for %s. False
    // when the format refuses a directive.
    static bool argumentKinds(const std::string& format, std::vector<FormatArg::Kind>& kinds);
    // Formats only when the arguments are exactly what the format takes,
    // kind for kind, none missing and none extra; otherwise false, and `out`
    // is the format itself, unformatted.
    static bool formatExactly(const std::string& format, const std::vector<FormatArg>& args, std::string& out);

private:
    static std::string format(const std::string& format, const FormatArg* args, std::size_t count);
};

// formatText(text("PopupLayer_cpp_3"), level, name)
template <typename... Args>
std::string formatText(const std::string& format, const Args&... args) {
    return TextFormat::format(format, {FormatArg(args)...});
}

}  // namespace vg
