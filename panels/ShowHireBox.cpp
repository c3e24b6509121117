/*
 * Opens the question with the price the page gives at that moment and, on confirm, hands over to
 * the page's hireMercenary; the page stays referenced until then. Without a scene or a page,
 * create returns null.
 */
#include "panels/ShowHireBox.h"

#include "battle/GameStyle.h"
#include "panels/TaskLayer.h"
#include "platform/base/TextFormat.h"

ShowHireBox* ShowHireBox::create(GamePlay* scene, TaskLayer* page) {
    if (!scene || !page) return nullptr;
    vg::RefPtr<ShowHireBox> box = vg::RefPtr<ShowHireBox>::adopt(new ShowHireBox());
    box->page_ = page;
    box->openDialog(PopupHost::of(scene),
                    TaskLayer::boxOptions(PopupKind::TaskHire,
                                          vg::formatText(gamestyle::text("ShowHireBox_cpp_1"), page->hirePrice())));
    return box.get();
}

void ShowHireBox::onConfirm() {
    if (page_) page_->hireMercenary();
}
