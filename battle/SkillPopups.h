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
    // A prompt with the text of textKey and one button captioned with the
    // text of confirmKey; onConfirm runs when it is pressed, then it closes.
    virtual void confirm(GamePlay& scene, const std::string& textKey, const std::string& confirmKey,
                         std::function<void()> onConfirm) = 0;
};
