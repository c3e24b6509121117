#pragma once

#include <functional>
#include <string>

#include "platform/base/RefPtr.h"
#include "platform/math/Size.h"

namespace vg {
class Armature;
class Label;
class Node;
class Sprite;
}  // namespace vg

// The scripted intro a new player sees before the first battle: two
// figures talk, fight and are thrown off the screen in 10.6 s. The scene
// builds the battle 10.3 s after the start (done).
class IntroScript {
public:
    static constexpr float kBattleAfter = 10.3f;
    static constexpr float kEnd = 10.6f;

    struct Wiring {
        vg::Node* scene = nullptr;
        vg::Size visible{960, 640};
        float uiScale = 1.0f;
        // The localised text of a key.
        std::function<std::string(const std::string&)> text;
        std::function<void()> done;
    };

    explicit IntroScript(Wiring wiring);
    ~IntroScript();
    IntroScript(const IntroScript&) = delete;
    IntroScript& operator=(const IntroScript&) = delete;

    void start();
    bool running() const { return holder_ != nullptr; }

private:
    void at(float seconds, std::function<void()> step);
    vg::Sprite* bubble(const char* picture, const std::string& key, vg::Label*& label);
    vg::Armature* fighter(const char* name, int zOrder);
    void throwAway(vg::Sprite* figure, float c1x, float c1y, float c2x, float c2y, float ex, float ey);
    std::string text(const std::string& key) const;

    Wiring wiring_;
    vg::RefPtr<vg::Node> holder_;
    vg::Sprite *left_ = nullptr, *right_ = nullptr, *leftBubble_ = nullptr, *rightBubble_ = nullptr;
    vg::Label *leftText_ = nullptr, *rightText_ = nullptr;
    vg::Armature* fight_ = nullptr;
};
