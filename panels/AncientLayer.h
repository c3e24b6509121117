#pragma once

#include <string>

#include "panels/kit/PopupFrame.h"

namespace vg {
class ScrollView;
}  // namespace vg
class SelectAncientLayer;

// The details of the offered ancient whose id is the scene's
// infoPopupIndex, over the summon popup (no dimming of its own, the touch
// gate held closed): its name, its first level's effect, the next level,
// its level cap and its story, and the accept button that summons it for
// hero souls.
class AncientLayer : public PopupFrame {
public:
    static constexpr int kCloseTag = 0;
    static constexpr int kAcceptTag = 1;

    static vg::RefPtr<AncientLayer> create();
    // select: the summon popup it opens over (told when this closes).
    bool initWithSuperScene(GamePlay* scene, SelectAncientLayer* select);
    static AncientLayer* open(GamePlay* scene, SelectAncientLayer* select);

    int getAncientId() const { return id_; }
    vg::MenuItem* getAcceptButton() const { return button(kAcceptTag); }
    vg::ScrollView* getScrollView() const { return scroll_; }

private:
    AncientLayer() = default;
    void onButton(int tag) override;
    void accept();

    vg::RefPtr<SelectAncientLayer> select_;
    vg::ScrollView* scroll_ = nullptr;
    int id_ = 0;
    std::string name_;
};
