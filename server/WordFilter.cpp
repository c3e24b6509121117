/*
 * Refuses texts that contain a listed word as a substring. Words are folded when added and texts
 * when checked, so both sides meet in the same form.
 */
#include "server/WordFilter.h"

#include <fstream>

namespace {

const char* const kBuiltInWords[] = {
    "fuck", "shit", "bitch", "cunt", "操你", "傻逼",
};

}  // namespace

WordFilter::WordFilter() {
    for (const char* word : kBuiltInWords) add(word);
}

// Only ASCII capitals change; the bytes of multi-byte UTF-8 characters lie outside that range and
// stay intact.
std::string WordFilter::fold(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

void WordFilter::add(const std::string& word) {
    // An empty word would be found in every text and refuse them all.
    if (!word.empty()) words_.push_back(fold(word));
}

bool WordFilter::loadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        add(line);
    }
    return true;
}

bool WordFilter::isClean(const std::string& text) const {
    const std::string folded = fold(text);
    for (const auto& word : words_)
        if (folded.find(word) != std::string::npos) return false;
    return true;
}
