/*
 * Shows the description of a task row under a title. The text is taken from the row once, while
 * building, so it does not follow later changes.
 */
#include "panels/CheckTaskMsg.h"

#include "battle/GameStyle.h"
#include "panels/TaskPrefabUI.h"

CheckTaskMsg* CheckTaskMsg::create(GamePlay* scene, TaskPrefabUI* row) {
    if (!scene || !row) return nullptr;
    vg::RefPtr<CheckTaskMsg> box = vg::RefPtr<CheckTaskMsg>::adopt(new CheckTaskMsg());
    box->build(scene, row);
    return box.get();
}

void CheckTaskMsg::build(GamePlay* scene, TaskPrefabUI* row) {
    Style style;
    style.variant = Variant::SelfAdding;
    style.kind = PopupKind::TaskRunning;
    style.closeTag = kCloseTag;
    style.clickAlways = true;
    openFrame(scene, style);
    // A counted reference: the row stays alive as long as this popup holds it.
    row_ = row;
    addLabel(gamestyle::text("CheckTaskMsg_cpp_1"), 36, gamestyle::bodyText(), vg::Vec2(0.5f, 0.85f));
    body_ = addBoxedLabel(row->getTaskDesc(), 28, vg::Size(0.8f, 0.5f), gamestyle::bodyText(), vg::Vec2(0.5f, 0.5f));
}
