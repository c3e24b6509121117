/*
 * Creates the left panel and returns it as a plain pointer together with the reference that keeps
 * it alive.
 */
#include "panels/GamePanels.h"

#include "panels/LeftPanelLayer.h"

BattlePanels::LeftPanel GamePanels::createLeftPanel(GamePlay& scene) {
    vg::RefPtr<LeftPanelLayer> panel = vg::makeRef<LeftPanelLayer>();
    panel->initWithSuperScene(&scene);
    LeftPanel made;
    made.panel = panel.get();
    made.holder = panel;
    return made;
}
