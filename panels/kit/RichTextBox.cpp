/*
 * Lays out coloured text by hand, since each word is its own label. A first pass makes the labels
 * and sorts them into lines by measured width; a second places them, once the number of lines and
 * the tallest label are known.
 */
#include "panels/kit/RichTextBox.h"

#include <algorithm>

#include "battle/GameStyle.h"
#include "platform/scene/Label.h"
#include "platform/scene/Node.h"

namespace {
struct Word {
    vg::Label* label;
    float width;
};

// The words of a text with the spaces after them (kept for the width).
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        word += c;
        if (c == ' ') {
            words.push_back(word);
            word.clear();
        }
    }
    // The last word has no space after it, so it is added here.
    if (!word.empty()) words.push_back(word);
    return words;
}
}  // namespace

vg::Node* RichTextBox::create(const std::vector<Run>& runs, float fontSize, const vg::Size& box) {
    vg::Node* node = vg::Node::create();
    node->setContentSize(box);
    node->setAnchorPoint(vg::Vec2(0.5f, 0.5f));
    std::vector<std::vector<Word>> lines(1);
    float lineWidth = 0;
    for (const Run& run : runs) {
        for (const std::string& text : wordsOf(run.text)) {
            vg::Label* label = gamestyle::label(text, fontSize, run.colour);
            // Anchored at the left edge and middle height, so x below is where a word starts and y
            // is the middle of its line.
            label->setAnchorPoint(vg::Vec2(0, 0.5f));
            const float width = label->getContentSize().width;
            // With a box 100 wide, words of 60 and 30 share a line (90) and a following 20 would
            // make 110, so it wraps. The first test keeps an overwide word from leaving an empty
            // line before it. The width carries over between runs, so a new colour does not start
            // a new line.
            if (lineWidth > 0 && lineWidth + width > box.width) {
                lines.emplace_back();
                lineWidth = 0;
            }
            lines.back().push_back({label, width});
            lineWidth += width;
        }
    }
    float lineHeight = 0;
    for (const auto& line : lines)
        for (const Word& word : line) lineHeight = std::max(lineHeight, word.label->getContentSize().height);
    const float total = lineHeight * static_cast<float>(lines.size());
    // The middle of the top line, with y growing upwards: a box 100 high with two lines of 20
    // gives 70 - 10 = 60, then 40, evenly around 50.
    float y = 0.5f * (box.height + total) - 0.5f * lineHeight;
    for (const auto& line : lines) {
        float width = 0;
        for (const Word& word : line) width += word.width;
        float x = 0.5f * (box.width - width);
        for (const Word& word : line) {
            word.label->setPosition(vg::Vec2(x, y));
            node->addChild(word.label);
            x += word.width;
        }
        y -= lineHeight;
    }
    return node;
}
