#pragma once

#include <functional>
#include <string>

class GamePlay;

// The popups the skills bar and the cast order editor open, made by the
// panels and the application above the battle scene. Without one the info
// popup only records its selection and a confirmation is taken as given.
class SkillPopups {
public:
    virtual ~SkillPopups() = default;
    // The info popup of the scene's infoPopupKind and infoPopupIndex.
    virtual void openInfoPopup(GamePlay& scene) = 0;
    // A confirmation prompt with the text of that key; onConfirm runs on yes.
    virtual void confirm(GamePlay& scene, const std::string& textKey, std::function<void()> onConfirm) = 0;
};
