#pragma once

#include "services/bridge/NativeEvent.h"
#include "services/bridge/Singleton.h"

namespace vg {
class Dictionary;
}

// Advertising through the SDK. The game defines it but never creates it, so
// its event stays unregistered.
class ADSupport : public Singleton<ADSupport> {
public:
    virtual ~ADSupport();

    bool isSupportAD();
    // The answer arrives on adEvent.
    void queryAdInfo(vg::Dictionary* members);
    void clickAd(const char* ad_id);

    NativeEvent adEvent;  // "ad"

private:
    friend class Singleton<ADSupport>;
    ADSupport();
};
