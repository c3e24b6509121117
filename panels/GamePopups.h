#pragma once

#include "battle/PopupOpener.h"

class PopupFrame;

// The panels and popups layer's side of the battle scene's popups: each
// kind opens its screen, or the stand-in of its frame variant where the
// screen is not built. What is open is read off the scene itself, so the
// popups the panels open count too.
class GamePopups : public PopupOpener {
public:
    void attach(GamePlay* scene) override { scene_ = scene; }
    void open(PopupRequest request) override;
    bool isOpen(PopupKind kind) const override;
    std::vector<PopupKind> openPopups() const override;
    void close(PopupKind kind) override;
    bool closeTop() override;
    bool update(const PopupRequest& values) override;
    const PopupRequest* request(PopupKind kind) const override;

    // The frame variant each kind stands on.
    static int variantOf(PopupKind kind);
    // The tag a kind takes on the scene (the share picker's, the new-hero
    // popup's); -1 for none.
    static int tagOf(PopupKind kind);

private:
    PopupFrame* find(PopupKind kind) const;

    GamePlay* scene_ = nullptr;
};
