/*
 * Decides how much of a typed chunk may join a text. insert() applies the character filters first,
 * then measures the current text and the chunk in the limit's unit, and only then cuts or refuses.
 * Measuring and cutting share costOf() and step through whole UTF-8 characters, so they agree on
 * what fits.
 */
#include "panels/kit/TextLimit.h"

#include <utility>

#include "platform/text/Utf8.h"

namespace {

std::size_t costOf(char32_t c, std::size_t bytes, TextLimit::Unit unit) {
    if (unit == TextLimit::Unit::Bytes) return bytes;
    return c == U'\n' ? 0 : 1;
}

}  // namespace

TextLimit::TextLimit(std::size_t max, Unit unit, Overflow overflow) : max_(max), unit_(unit), overflow_(overflow) {}

TextLimit& TextLimit::refuseControl(bool refuse) {
    refuseControl_ = refuse;
    return *this;
}

TextLimit& TextLimit::allowOnly(std::function<bool(char32_t)> allowed) {
    allowed_ = std::move(allowed);
    return *this;
}

bool TextLimit::isControl(char32_t c) { return (c < 0x20 && c != U'\n') || c == 0x7F || (c >= 0x80 && c < 0xA0); }

bool TextLimit::allows(std::string_view text) const {
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = vg::Utf8::next(text, pos);
        if (refuseControl_ && isControl(c)) return false;
        if (allowed_ && c != U'\n' && !allowed_(c)) return false;
    }
    return true;
}

std::size_t TextLimit::measure(std::string_view text, Unit unit) {
    if (unit == Unit::Bytes) return text.size();
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const char32_t c = vg::Utf8::next(text, pos);
        count += costOf(c, pos - start, unit);
    }
    return count;
}

std::string_view TextLimit::leading(std::string_view text, std::size_t max, Unit unit) {
    std::size_t used = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = pos;
        const char32_t c = vg::Utf8::next(text, end);
        const std::size_t cost = costOf(c, end - pos, unit);
        // Written as a subtraction because used never exceeds max, whereas used + cost could wrap
        // when max is kNoLimit. With 2 bytes allowed, "aé" stops after "a": "é" needs 2 and 1 is
        // left.
        if (cost > max - used) break;
        used += cost;
        pos = end;
    }
    return text.substr(0, pos);
}

TextLimit::Insertion TextLimit::insert(std::string_view current, std::string_view chunk) const {
    Insertion result;
    if (chunk.empty()) return result;
    if (!allows(chunk)) {
        result.verdict = Verdict::Filtered;
        return result;
    }
    const std::size_t used = measure(current, unit_);
    // Text that was set rather than typed may already be over the limit; the room is then 0
    // instead of a wrapped, huge number.
    const std::size_t room = used >= max_ ? 0 : max_ - used;
    const std::size_t size = measure(chunk, unit_);
    if (size <= room) {
        result.text.assign(chunk);
        return result;
    }
    if (overflow_ == Overflow::Refuse) {
        result.verdict = Verdict::Refused;
        return result;
    }
    result.text.assign(leading(chunk, room, unit_));
    // A cut that leaves nothing is reported as Refused, so Cut always comes with some text.
    result.verdict = result.text.empty() ? Verdict::Refused : Verdict::Cut;
    return result;
}

// Only the size is applied: the character filters and the overflow choice play no part.
std::string TextLimit::fit(std::string_view text) const { return std::string(leading(text, max_, unit_)); }
