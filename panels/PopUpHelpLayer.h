#pragma once

#include <optional>

#include "panels/kit/HelpPage.h"
#include "panels/kit/PopupFrame.h"

// A help popup: one of the game's help pages (four pictures and a text on
// "helpBg.png") with a close button. It leases the page's sheets while it
// is open, so they go when it does. Its kind says where it stands: Help
// (the ancients help from the ancients page, the standard frame) or
// CardHelp (over the card book, removed by destruction like the book).
class PopUpHelpLayer : public PopupFrame {
public:
    static constexpr int kCloseTag = 0;

    static vg::RefPtr<PopUpHelpLayer> create();
    bool initWithSuperScene(GamePlay* scene, const HelpPage::Layout& layout, PopupKind kind = PopupKind::Help);
    // Made and opened over the scene; it holds itself until it closes.
    static PopUpHelpLayer* open(GamePlay* scene, const HelpPage::Layout& layout, PopupKind kind = PopupKind::Help);

    const HelpPage* page() const { return page_ ? &*page_ : nullptr; }

private:
    PopUpHelpLayer() = default;
    void onClose() override;

    std::optional<HelpPage> page_;
};
