#pragma once

#include "panels/kit/PopupFrame.h"
#include "platform/base/RefPtr.h"

class TaskPrefabUI;

// What a mercenary's running task is: its odds and its reward.
class CheckTaskMsg : public PopupFrame {
public:
    static constexpr int kCloseTag = 0;

    static CheckTaskMsg* create(GamePlay* scene, TaskPrefabUI* row);
    vg::Label* getBody() const { return body_; }

private:
    CheckTaskMsg() = default;
    void build(GamePlay* scene, TaskPrefabUI* row);

    vg::RefPtr<TaskPrefabUI> row_;
    vg::Label* body_ = nullptr;
};
