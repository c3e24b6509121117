#pragma once

#include "services/bridge/NativeEvent.h"
#include "services/bridge/Singleton.h"

// Account login through the SDK.
class AuthSupport : public Singleton<AuthSupport> {
public:
    virtual ~AuthSupport();

    bool isSupportAuth();
    // The answer arrives on authEvent.
    void auth();
    void autoAuth();
    void cancelAuth();
    bool isSupportShowUserCenter();
    void showUserCenter();
    // 1 when the SDK took the request; 0 when it lacks the method (the caller
    // then shows its own exit dialog). Nothing is sent in that case.
    int requestQuitGame();
    // 1 when sent; 0 when the SDK lacks it (the caller ends the engine itself).
    int exitGame();

    NativeEvent authEvent;        // "auth"
    NativeEvent cancelAuthEvent;  // "cancelauth"

private:
    friend class Singleton<AuthSupport>;
    AuthSupport();
};
