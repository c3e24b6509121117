#pragma once

#include <string>
#include <vector>

// The demo's few pictures, drawn in code and written as PNG files into a
// folder, so the demo needs no art. The names are the ones DemoScene uses.
class DemoPictures {
public:
    // Writes every picture into dir (ending with '/'); false when one fails.
    static bool writeAll(const std::string& dir);
    static const std::vector<std::string>& names();
};
