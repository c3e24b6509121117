#pragma once

#include "services/bridge/NativeEvent.h"
#include "services/bridge/Singleton.h"

// Sharing through the SDK. Unlike the other facades, a null text here ends
// the member list where it stands (only a null url in share is sent as "").
class SocialSupport {
public:
    ~SocialSupport();
    SocialSupport(const SocialSupport&) = delete;
    SocialSupport& operator=(const SocialSupport&) = delete;

    // The argument is not used.
    bool isSupporttGoToShareApp(const char* target);
    void goToShareApp(const char* target);
    void goToShareApp(const char* target, const char* url);
    // Hands the image to the SDK under the next counter key ("1", "2", ...)
    // and shares it; the answer arrives on shareEvent.
    void share(const char* target, const char* url, const char* title, const char* descript, int length,
               const void* bytes);

    NativeEvent shareEvent;  // "share"

private:
    friend class Singleton<SocialSupport>;
    SocialSupport();

    int imageCounter_ = 0;
};
