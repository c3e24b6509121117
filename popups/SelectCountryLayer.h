#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "panels/kit/PopupFrame.h"

// The country picker over the nickname popup: the flags of the country list
// in rows of five, each with its code under it. A flag hands its code to
// the opener and closes the picker; the close button picks nothing.
class SelectCountryLayer : public PopupFrame {
public:
    static constexpr int kCloseTag = 0;
    // The flag of list entry i has the tag kFirstFlagTag + i.
    static constexpr int kFirstFlagTag = 100;
    static constexpr std::size_t kColumns = 5;

    using Picked = std::function<void(const std::string& code)>;
    static SelectCountryLayer* open(GamePlay* scene, Picked picked);
    // Rows for that many countries (the last one may be short).
    static std::size_t rowsFor(std::size_t countries) { return (countries + kColumns - 1) / kColumns; }

    const std::vector<std::string>& codes() const { return codes_; }
    // Picks entry i as its flag would; false for no such entry.
    bool pick(std::size_t index);
    vg::Label* codeLabel(std::size_t index) const;

private:
    SelectCountryLayer() = default;
    void build();
    void onButton(int tag) override;

    Picked picked_;
    std::vector<std::string> codes_;
    std::vector<vg::Label*> labels_;
};
