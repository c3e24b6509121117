#pragma once

#include "panels/kit/ConfirmDialog.h"
#include "platform/base/RefPtr.h"

class TaskLayer;

// Asks before a mercenary is hired for the price of item 94; the
// confirmation is the tasks page's hire (the diamond shop when short).
class ShowHireBox : public ConfirmDialog {
public:
    static ShowHireBox* create(GamePlay* scene, TaskLayer* page);

private:
    ShowHireBox() = default;
    void onConfirm() override;

    vg::RefPtr<TaskLayer> page_;
};
