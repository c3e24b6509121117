#pragma once

#include <optional>

#include "panels/kit/HelpPage.h"
#include "panels/kit/PopupFrame.h"

// A help popup: one of the game's help pages (four pictures and a text on
// "helpBg.png") with a close button. It leases the page's sheets while it
// is open, so they go when it does. This one is the ancients help, opened
// from the ancients page; HeroHelpLayer shows the gilded heroes' page.
class PopUpHelpLayer : public PopupFrame {
public:
    static constexpr int kCloseTag = 0;

    static vg::RefPtr<PopUpHelpLayer> create();
    bool initWithSuperScene(GamePlay* scene, const HelpPage::Layout& layout);
    // Made and opened over the scene; it holds itself until it closes.
    static PopUpHelpLayer* open(GamePlay* scene, const HelpPage::Layout& layout);

    const HelpPage* page() const { return page_ ? &*page_ : nullptr; }

protected:
    PopUpHelpLayer() = default;
    // The popup of that kind showing that page.
    bool openPage(GamePlay* scene, const HelpPage::Layout& layout, PopupKind kind);

private:
    void onClose() override;

    std::optional<HelpPage> page_;
};
