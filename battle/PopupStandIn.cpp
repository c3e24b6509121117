#include "battle/PopupStandIn.h"

#include "platform/scene/Autoreleased.h"

PopupStandIn* PopupStandIn::open(vg::Node* scene, const std::string& kind, ModalGate::Hold hold,
                                 std::function<void()> closed) {
    auto* made = vg::autoreleased(new PopupStandIn());
    made->setName(kind);
    made->hold_ = std::move(hold);
    made->closed_ = std::move(closed);
    if (scene) scene->addChild(made, 10, kind);
    return made;
}

void PopupStandIn::close() {
    vg::RefPtr<PopupStandIn> keep(this);
    hold_.release();
    if (auto closed = std::move(closed_)) {
        closed_ = nullptr;
        closed();
    }
    removeFromParent();
}
