#pragma once

#include <functional>
#include <memory>
#include <string>

#include "battle/SkillPopups.h"

class PopupLayer;

// The application's side of the skills bar's popups: the info popup of a
// skill and the order editor's save prompt.
class GameSkillPopups : public SkillPopups {
public:
    void openInfoPopup(GamePlay& scene) override;
    void confirm(GamePlay& scene, const std::string& textKey, const std::string& confirmKey,
                 std::function<void()> onConfirm) override;

    // The info popup while it is open (not owned: it keeps itself).
    PopupLayer* infoPopup() const { return open_->popup; }

private:
    // Shared with the popup's closing hook, which may outlive this object.
    struct Open {
        PopupLayer* popup = nullptr;
        int serial = 0;
    };
    std::shared_ptr<Open> open_ = std::make_shared<Open>();
};
