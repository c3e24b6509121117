#pragma once

#include <optional>

#include "panels/kit/HelpPage.h"
#include "panels/kit/PopupFrame.h"

// The relic items help: four pictures and a text on "helpBg.png", opened
// from the relic page. It leases its sheets while open, so a sheet another
// open help page shows stays when this one closes; its close button clicks
// whatever the sound option says.
class RelicItemHelpLayer : public PopupFrame {
public:
    static constexpr int kCloseTag = 0;

    static vg::RefPtr<RelicItemHelpLayer> create();
    bool initWithSuperScene(GamePlay* scene);
    // Made and opened over the scene; it holds itself until it closes.
    static RelicItemHelpLayer* open(GamePlay* scene);

    const HelpPage* page() const { return page_ ? &*page_ : nullptr; }

private:
    RelicItemHelpLayer() = default;
    void onClose() override { page_.reset(); }

    std::optional<HelpPage> page_;
};
