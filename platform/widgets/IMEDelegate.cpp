/*
 * Forwards registration and keyboard requests to the single IMEDispatcher, which holds the state.
 */
#include "platform/widgets/IMEDelegate.h"

#include "platform/widgets/IMEDispatcher.h"

namespace vg {

IMEDelegate::IMEDelegate() { IMEDispatcher::getInstance().addDelegate(this); }

// The derived part is already gone here, so the dispatcher must not call back into this object.
IMEDelegate::~IMEDelegate() { IMEDispatcher::getInstance().removeDelegate(this); }

bool IMEDelegate::attachWithIME() { return IMEDispatcher::getInstance().attachDelegateWithIME(this); }

bool IMEDelegate::detachWithIME() { return IMEDispatcher::getInstance().detachDelegateWithIME(this); }

bool IMEDelegate::isAttachedWithIME() const { return IMEDispatcher::getInstance().getAttachedDelegate() == this; }

}  // namespace vg
