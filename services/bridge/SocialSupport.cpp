/*
 * Sends share requests through the SDK and receives the "share" answer on shareEvent, registered
 * for the object's lifetime. Images travel apart from the text members: regBytes passes the bytes
 * under a key, and the share call names that key.
 */
#include "services/bridge/SocialSupport.h"

#include <string>

#include "services/bridge/NativeCall.h"

SocialSupport::SocialSupport() { NativeCall::regHandler("share", &shareEvent); }

SocialSupport::~SocialSupport() { NativeCall::removeHandle("share", &shareEvent); }

bool SocialSupport::isSupporttGoToShareApp(const char*) { return NativeCall::isMethodSupport("goToShareApp") != 0; }

void SocialSupport::goToShareApp(const char* target) {
    NativeCall::evalWithKeyAndValue("goToShareApp", "target", target, nullptr);
}

void SocialSupport::goToShareApp(const char* target, const char* url) {
    NativeCall::evalWithKeyAndValue("goToShareApp", "target", target, "url", url, nullptr);
}

void SocialSupport::share(const char* target, const char* url, const char* title, const char* descript, int length,
                          const void* bytes) {
    ++imageCounter_;
    const std::string key = std::to_string(imageCounter_);
    // Registered before the share call, whose "image_data" carries only the key, such as "1" for
    // the first share.
    NativeCall::regBytes(key.c_str(), length, bytes);
    // A missing link must not cut title, text and image from the share.
    NativeCall::evalWithKeyAndValue("share", "target", target, "url", url ? url : "", "title", title, "descript",
                                    descript, "image_data", key.c_str(), nullptr);
}
