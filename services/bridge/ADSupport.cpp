/*
 * Passes advertising requests to the SDK through NativeCall and keeps adEvent registered for as
 * long as the object lives.
 */
#include "services/bridge/ADSupport.h"

#include "services/bridge/NativeCall.h"

ADSupport::ADSupport() { NativeCall::regHandler("ad", &adEvent); }

ADSupport::~ADSupport() { NativeCall::removeHandle("ad", &adEvent); }

bool ADSupport::isSupportAD() { return NativeCall::isMethodSupport("queryAdInfo") != 0; }

void ADSupport::queryAdInfo(vg::Dictionary* members) { NativeCall::eval("queryAdInfo", members); }

void ADSupport::clickAd(const char* ad_id) {
    // A null id is sent as an empty text.
    NativeCall::evalWithKeyAndValue("clickAd", "ad_id", ad_id ? ad_id : "", nullptr);
}
