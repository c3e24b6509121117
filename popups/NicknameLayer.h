#pragma once

#include <cstddef>
#include <string>

#include "panels/kit/PopupFrame.h"
#include "panels/kit/TextLimit.h"

class LinkLabel;
class TextEntry;
namespace vg {
class Label;
class Sprite;
}  // namespace vg

// The nickname popup: the nickname field (12 bytes, cut on character
// boundaries), the country with its flag and a link to the country picker.
// Confirming asks once more, then sends nickname and country to the server;
// the model takes them only when the server accepts (the scene then closes
// the popup). A refusal leaves the model as it was and the popup open with
// the typed text for another try.
class NicknameLayer : public PopupFrame {
public:
    static constexpr int kCloseTag = 0;
    static constexpr int kConfirmTag = 1;
    static constexpr std::size_t kMaxBytes = 12;

    static NicknameLayer* open(GamePlay* scene);
    static TextLimit nicknameLimit();

    // The confirm button: the question, or the warning for an empty field;
    // false when the field is empty or a request is pending.
    bool confirm();
    // Sends the typed nickname and the shown country (the question's yes).
    bool send();
    // Shows that country (the picker's choice; not the model's until sent and accepted).
    void showCountry(const std::string& code);
    const std::string& shownCountry() const { return country_; }
    bool isWaiting() const { return waiting_; }

    TextEntry* getEntry() const { return entry_; }
    vg::Sprite* getFlag() const { return flag_; }
    vg::Label* getCodeLabel() const { return code_; }
    LinkLabel* getLink() const { return link_; }
    vg::Sprite* getFrame() const { return frame_; }

    // The server's answer (PopupRequest::nicknameAnswer): accepted, the
    // model takes what was sent; either way the wait ends.
    bool takeValues(const PopupRequest& values) override;

private:
    NicknameLayer() = default;
    void build();
    void onButton(int tag) override;
    void touchBegan(vg::Vec2 point) override;
    void onClose() override;
    void placeCountry();

    TextEntry* entry_ = nullptr;
    vg::Sprite* frame_ = nullptr;
    vg::Label* countryCaption_ = nullptr;
    vg::Sprite* flag_ = nullptr;
    vg::Label* code_ = nullptr;
    LinkLabel* link_ = nullptr;
    std::string country_;
    std::string sentNickname_;
    std::string sentCountry_;
    bool waiting_ = false;
};
