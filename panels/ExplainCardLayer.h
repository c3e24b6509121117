#pragma once

#include <optional>

#include "panels/kit/HelpPage.h"
#include "panels/kit/PopupFrame.h"

// The card book's help page: four pictures and a text on "helpBg.png". It
// leases its sheets while open; opening it marks the help as seen.
class ExplainCardLayer : public PopupFrame {
public:
    static constexpr int kCloseTag = 0;

    static vg::RefPtr<ExplainCardLayer> create();
    bool initWithSuperScene(GamePlay* scene);
    static ExplainCardLayer* open(GamePlay* scene);

    const HelpPage* page() const { return page_ ? &*page_ : nullptr; }

private:
    ExplainCardLayer() = default;
    void onClose() override { page_.reset(); }

    std::optional<HelpPage> page_;
};
