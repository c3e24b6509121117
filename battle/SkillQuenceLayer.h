#pragma once

#include <string>
#include <vector>

#include "battle/LongPress.h"
#include "platform/base/RefPtr.h"
#include "platform/math/Vec2.h"
#include "platform/scene/Layer.h"

class GamePlay;
namespace vg {
class Node;
class Sprite;
class TouchOneByOneListener;
}  // namespace vg

// The modal editor of the one-key cast order: a tap gives a skill the
// smallest free order number or takes its number away; saving stores the
// order under "SkillsQuence" and tells the skills bar.
class SkillQuenceLayer : public vg::Layer {
public:
    static constexpr int kTag = 465452;
    static constexpr int kCount = 9;
    static constexpr const char* kStoreKey = "SkillsQuence";

    // Builds the editor and adds it to the scene; null when one is open.
    static SkillQuenceLayer* create(GamePlay* scene);
    ~SkillQuenceLayer() override;
    const char* className() const override { return "SkillQuenceLayer"; }

    // Nine order numbers from a stored text: missing entries are 0, and so
    // are values outside 0..9 and pieces without leading digits.
    static std::vector<int> parseOrder(const std::string& text);
    static std::string formatOrder(const std::vector<int>& order);

    void storageBtnCallBack();
    void storage();
    void closeCallBack();
    void updateSkills();
    int calacTouchLocation(vg::Vec2 point) const;
    void longPressButtons();
    // The tap on skill i: numbered or not.
    void toggle(int skill);
    void update(float dt) override;

    const std::vector<int>& getEditedOrder() const { return editedOrder; }
    vg::Node* orderButton(int skill) const;
    vg::Node* getSaveButton() const { return saveButton_; }
    vg::Node* getCloseButton() const { return closeButton_; }

private:
    SkillQuenceLayer() = default;
    bool initWithScene(GamePlay* scene);
    bool onTouchBegan(vg::Vec2 point);
    void onTouchEnded(vg::Vec2 point);

    GamePlay* scene_ = nullptr;
    std::vector<vg::RefPtr<vg::Sprite>> orderButtons;
    std::vector<int> editedOrder;
    vg::Sprite* orderPanel = nullptr;
    vg::Node* saveButton_ = nullptr;
    vg::Node* closeButton_ = nullptr;
    vg::RefPtr<vg::TouchOneByOneListener> listener_;
    int touchedButton = -1;
    double elapsed_ = 0;
    LongPress press_{7302};
};
