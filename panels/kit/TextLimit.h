#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

// The rules on typed text, free of nodes: how much a field may hold (in
// bytes or in characters), what becomes of a chunk that would pass that
// (cut to fit, or refused whole), and which characters are refused (control
// characters, and whatever a screen's filter refuses; a chunk holding one
// is refused whole). UTF-8 throughout: a cut never splits a character. A
// line feed counts one byte but no character, and is never a refused
// control character (fields close the keyboard on it).
class TextLimit {
public:
    enum class Unit { Bytes, Characters };
    enum class Overflow { Cut, Refuse };
    enum class Verdict {
        Accepted,  // the whole chunk joins the text
        Cut,       // its leading part joins, the rest passed the limit
        Refused,   // nothing joins: no room, or the chunk passed the limit
        Filtered,  // nothing joins: it holds a refused character
    };
    struct Insertion {
        Verdict verdict = Verdict::Accepted;
        std::string text;  // what joins the field's text
        bool reachedLimit() const { return verdict == Verdict::Cut || verdict == Verdict::Refused; }
    };
    static constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

    // No limit; control characters refused.
    TextLimit() = default;
    TextLimit(std::size_t max, Unit unit, Overflow overflow = Overflow::Cut);

    // Control characters: refused unless told otherwise.
    TextLimit& refuseControl(bool refuse);
    // Only characters the filter allows (empty filter: all).
    TextLimit& allowOnly(std::function<bool(char32_t)> allowed);

    std::size_t max() const { return max_; }
    Unit unit() const { return unit_; }
    Overflow overflow() const { return overflow_; }

    // What of `chunk` may follow `current`.
    Insertion insert(std::string_view current, std::string_view chunk) const;
    // `text` cut to the limit (for text that is set rather than typed).
    std::string fit(std::string_view text) const;
    // Whether every character of `text` passes the filters.
    bool allows(std::string_view text) const;

    // The size of `text` in that unit.
    static std::size_t measure(std::string_view text, Unit unit);
    // The longest leading part of `text` of at most `max` in that unit.
    static std::string_view leading(std::string_view text, std::size_t max, Unit unit);
    // C0 (but the line feed), DEL and C1.
    static bool isControl(char32_t c);

private:
    std::size_t max_ = kNoLimit;
    Unit unit_ = Unit::Characters;
    Overflow overflow_ = Overflow::Cut;
    bool refuseControl_ = true;
    std::function<bool(char32_t)> allowed_;
};
