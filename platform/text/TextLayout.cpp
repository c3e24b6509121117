/*
 * Splits text into paragraphs at newlines, then fills lines one decoded character at a time
 * against the widths the FontMetrics reports. While a line fills, the scan remembers the latest
 * place where it could end and where the next would start. When a character no longer fits, the
 * line is cut there and the rest is carried over.
 */
#include "platform/text/TextLayout.h"

#include "platform/text/Utf8.h"

namespace vg {

// Emoji such as U+1F600 lie outside these ranges, so they offer no break of their own.
bool TextLayout::isBreakableWide(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

namespace {

// Removes trailing spaces (they never count at a line's end).
std::string_view trimEnd(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

void wrapParagraph(FontMetrics& metrics, const std::string& font, float size, std::string_view text, float wrapWidth,
                   std::vector<TextLine>& out) {
    const auto emit = [&](std::string_view line) {
        line = trimEnd(line);
        out.push_back(TextLine{std::string(line), metrics.measureWidth(font, size, line)});
    };
    // Unwrapped text keeps its trailing spaces, unlike lines that go through emit.
    if (wrapWidth <= 0) {
        out.push_back(TextLine{std::string(text), metrics.measureWidth(font, size, text)});
        return;
    }
    std::size_t lineStart = 0;
    std::size_t breakAt = std::string_view::npos;  // where the line may end (exclusive)
    std::size_t resumeAt = 0;                      // where the next line then starts
    float width = 0;
    std::size_t pos = 0;
    char32_t previous = 0;
    while (pos < text.size()) {
        const std::size_t charStart = pos;
        const char32_t c = Utf8::next(text, pos);
        const bool wide = TextLayout::isBreakableWide(c);
        // A break is allowed before a wide character, or after one.
        if (charStart > lineStart && (wide || TextLayout::isBreakableWide(previous)) && previous != ' ') {
            breakAt = charStart;
            resumeAt = charStart;
        }
        const float advance = metrics.measureWidth(font, size, text.substr(charStart, pos - charStart));
        if (c == ' ') {
            // Spaces may hang past the edge; the line can break after them.
            width += advance;
            breakAt = charStart;
            resumeAt = pos;
            previous = c;
            continue;
        }
        // The small margin absorbs rounding in the summed widths. A line's first character is
        // taken even when too wide, so the scan moves on.
        if (width + advance > wrapWidth + 1e-3f && charStart > lineStart) {
            // A break at lineStart itself, as with one leading space, would give an empty line, so
            // the cut then falls before this character. With headless widths at size 10 and a
            // limit of 20, "ab cde" reaches 25 at "d": "ab" goes out and the next line starts at
            // "c".
            std::size_t end = breakAt != std::string_view::npos && breakAt > lineStart ? breakAt : charStart;
            std::size_t next = breakAt != std::string_view::npos && breakAt > lineStart ? resumeAt : charStart;
            emit(text.substr(lineStart, end - lineStart));
            // Skip the spaces at the start of the new line.
            while (next < text.size() && text[next] == ' ') ++next;
            lineStart = next;
            breakAt = std::string_view::npos;
            // lineStart is at most charStart, as this character is no space, so the length cannot
            // wrap round.
            width = metrics.measureWidth(font, size, text.substr(lineStart, pos - lineStart));
            previous = c;
            continue;
        }
        width += advance;
        previous = c;
    }
    emit(text.substr(lineStart));
}

}  // namespace

std::vector<TextLine> TextLayout::wrap(FontMetrics& metrics, const std::string& font, float size, std::string_view text,
                                       float wrapWidth) {
    std::vector<TextLine> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t newline = text.find('\n', start);
        const std::string_view paragraph =
            text.substr(start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
        wrapParagraph(metrics, font, size, paragraph, wrapWidth, lines);
        // The last paragraph counts even when empty, so "a\n" gives two lines and empty text one.
        if (newline == std::string_view::npos) break;
        start = newline + 1;
    }
    return lines;
}

}  // namespace vg
