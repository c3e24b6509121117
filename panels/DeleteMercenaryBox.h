#pragma once

#include "panels/kit/ConfirmDialog.h"
#include "platform/base/RefPtr.h"

class TaskPrefabUI;

// Asks before a mercenary is dismissed; a running task and its reward go
// with it.
class DeleteMercenaryBox : public ConfirmDialog {
public:
    static DeleteMercenaryBox* create(GamePlay* scene, TaskPrefabUI* row);

private:
    DeleteMercenaryBox() = default;
    void onConfirm() override;

    vg::RefPtr<TaskPrefabUI> row_;
};
