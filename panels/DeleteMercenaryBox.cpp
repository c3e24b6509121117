/*
 * Asks for confirmation and then ends the row's task before closing the row itself; row_ keeps the
 * row alive through both calls.
 */
#include "panels/DeleteMercenaryBox.h"

#include "battle/GameStyle.h"
#include "panels/TaskLayer.h"
#include "panels/TaskPrefabUI.h"

DeleteMercenaryBox* DeleteMercenaryBox::create(GamePlay* scene, TaskPrefabUI* row) {
    if (!scene || !row) return nullptr;
    vg::RefPtr<DeleteMercenaryBox> box = vg::RefPtr<DeleteMercenaryBox>::adopt(new DeleteMercenaryBox());
    // Set before the dialog opens, so that a confirm finds its row.
    box->row_ = row;
    box->openDialog(PopupHost::of(scene), TaskLayer::boxOptions(PopupKind::TaskDismiss, gamestyle::text("DeleteMercenaryBox_cpp_1")));
    return box.get();
}

void DeleteMercenaryBox::onConfirm() {
    if (!row_) return;
    row_->closeTask();
    row_->closeLayer();
}
