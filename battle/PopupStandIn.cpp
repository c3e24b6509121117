#include "battle/PopupStandIn.h"

#include "platform/input/EventDispatcher.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/scene/Autoreleased.h"
#include "platform/scene/Director.h"

PopupStandIn* PopupStandIn::open(vg::Node* scene, const std::string& kind, ModalGate::Hold hold,
                                 std::function<void()> closed) {
    auto* made = vg::autoreleased(new PopupStandIn());
    made->setName(kind);
    made->hold_ = std::move(hold);
    made->closed_ = std::move(closed);
    if (scene) scene->addChild(made, 10, kind);
    if (scene && made->hold_.holding()) {
        // A modal one has no screen to close it from yet: a tap anywhere
        // does, or the game would take no more input.
        auto* listener = vg::TouchOneByOneListener::create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [](vg::Touch*, vg::Event*) { return true; };
        listener->onTouchEnded = [made](vg::Touch*, vg::Event*) {
            // It may have left the scene between the touch's start and end.
            if (made->isOpen()) made->close();
        };
        vg::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, made);
    }
    return made;
}

void PopupStandIn::close() {
    // Leaving the parent can drop the last reference, so this one keeps the object alive until the
    // method returns.
    vg::RefPtr<PopupStandIn> keep(this);
    hold_.release();
    // The hook is moved out before it runs, so a second close, even from inside the hook, cannot
    // run it again. The hold is already released by then, but the node is still on the scene.
    if (auto closed = std::move(closed_)) {
        closed_ = nullptr;
        closed();
    }
    removeFromParent();
}

void PopupStandIn::spotlight(vg::Node* target, std::function<void()> touched) {
    target_ = target;
    vg::TouchOneByOneListener* listener = vg::TouchOneByOneListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this, touched = std::move(touched)](vg::Touch* touch, vg::Event*) {
        vg::Node* spot = target_.get();
        if (!spot || !spot->getParent()) return true;
        // The bounding box is in the parent's coordinates, so the touch is converted to those.
        const vg::Vec2 local = spot->getParent()->convertToNodeSpace(touch->getLocation());
        if (!spot->getBoundingBox().containsPoint(local)) return true;
        vg::RefPtr<PopupStandIn> keep(this);
        // Copied first, because closing may destroy the listener and this lambda with its
        // captures.
        const auto run = touched;
        close();
        if (run) run();
        return true;
    };
    vg::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
}
