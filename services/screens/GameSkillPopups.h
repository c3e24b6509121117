#pragma once

#include <functional>
#include <memory>
#include <string>

#include "battle/SkillPopups.h"

class StandInPopup;

// The application's side of the skills bar's popups: the info popup of a
// skill (a second-level stand-in) and the
// order editor's save prompt.
class GameSkillPopups : public SkillPopups {
public:
    void openInfoPopup(GamePlay& scene) override;
    void confirm(GamePlay& scene, const std::string& textKey, const std::string& confirmKey,
                 std::function<void()> onConfirm) override;

    // What the info popup shows for the scene's selection: a skill's name,
    // its lock text while locked and its description; empty for a kind
    // this popup does not show.
    static std::string infoText(const GamePlay& scene);
    // The info popup while it is open (not owned: it keeps itself).
    StandInPopup* infoPopup() const { return open_->popup; }

private:
    // Shared with the popup's closing hook, which may outlive this object.
    struct Open {
        StandInPopup* popup = nullptr;
        int serial = 0;
    };
    std::shared_ptr<Open> open_ = std::make_shared<Open>();
};
