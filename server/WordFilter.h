#pragma once

#include <string>
#include <vector>

// Forbidden words for the texts players show to each other (nicknames,
// messages, barrage). A text is refused when it holds a word anywhere,
// letters compared without case.
class WordFilter {
public:
    // Starts with a short built-in list.
    WordFilter();

    void add(const std::string& word);
    // One word per line; blank lines and lines starting with '#' are skipped.
    // False when the file cannot be read.
    bool loadFile(const std::string& path);
    bool isClean(const std::string& text) const;

private:
    static std::string fold(const std::string& text);

    std::vector<std::string> words_;
};
