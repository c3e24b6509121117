#pragma once

class GamePlay;
class PopUpHelpLayer;

// The gilded heroes' help page: the help popup with HelpPage::heroes() as
// kind HeroHelp. It opens by itself the first time the gilded heroes open
// (the tens digit of the tutorial step records it) and on request from
// their explain button (PopupKind::HeroHelp through the scene's popups).
class HeroHelpLayer {
public:
    // Made and opened over the scene; it holds itself until it closes.
    static PopUpHelpLayer* open(GamePlay* scene);

    // When the gilded heroes open: the first time (step % 100 in 4..9) the
    // step gains 10 and the help opens through the scene's popups; true then.
    static bool openFirstTime(GamePlay* scene);
};
