#pragma once

#include <string>

#include "panels/kit/PopupFrame.h"
#include "platform/base/Array.h"
#include "platform/base/RefPtr.h"

class TaskPrefabUI;
namespace vg {
class Dictionary;
}

// The offer of four tasks to an idle mercenary: a board per task with its
// odds and reward and an accept button (tagged with the task's id). The
// offer is the model's, shared by every mercenary and kept until one is
// accepted; accepting starts the task on the row and draws a new offer.
class showTaskBox : public PopupFrame {
public:
    static constexpr int kCloseTag = 0;

    static showTaskBox* create(GamePlay* scene, TaskPrefabUI* row);

    vg::Array* offers() const { return offers_.get(); }
    // What the board of an offer says.
    static std::string offerText(const vg::Dictionary* offer, GamePlay* scene);
    TaskPrefabUI* getRow() const { return row_.get(); }

private:
    showTaskBox() = default;
    void build(GamePlay* scene, TaskPrefabUI* row);
    void loadData();
    void showViewUI();
    void onButton(int tag) override;
    void acceptCallback(int taskId);

    vg::RefPtr<TaskPrefabUI> row_;
    vg::RefPtr<vg::Array> offers_;
};
