#include "services/bridge/SdkFacades.h"

#include "services/bridge/AuthSupport.h"
#include "services/bridge/DataAnalyzeSupport.h"
#include "services/bridge/NativeCall.h"
#include "services/bridge/PurchaseSupport.h"
#include "services/bridge/SocialSupport.h"

void ensureSdkFacades() {
    Singleton<NativeCall>::instance();
    Singleton<AuthSupport>::instance();
    Singleton<DataAnalyzeSupport>::instance();
    Singleton<PurchaseSupport>::instance();
    Singleton<SocialSupport>::instance();
}

namespace {

// The static initialiser. This object file is always linked where the bridge
// is used: NativeCall.cpp refers to ensureSdkFacades, and every facade refers
// to NativeCall.
[[maybe_unused]] const bool sdkFacadesBuilt = (ensureSdkFacades(), true);

}  // namespace
