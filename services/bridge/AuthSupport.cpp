/*
 * Forwards login, user centre and quit requests to the SDK by method name. Requests return nothing
 * from the SDK itself; the two events are registered under their names for the object's lifetime.
 */
#include "services/bridge/AuthSupport.h"

#include "services/bridge/NativeCall.h"

AuthSupport::AuthSupport() {
    NativeCall::regHandler("auth", &authEvent);
    NativeCall::regHandler("cancelauth", &cancelAuthEvent);
}

AuthSupport::~AuthSupport() {
    // The registrations hold addresses of members, so they must go before the members do.
    NativeCall::removeHandle("auth", &authEvent);
    NativeCall::removeHandle("cancelauth", &cancelAuthEvent);
}

bool AuthSupport::isSupportAuth() { return NativeCall::isMethodSupport("auth") != 0; }

void AuthSupport::auth() { NativeCall::eval("auth", nullptr); }

void AuthSupport::autoAuth() { NativeCall::eval("autoAuth", nullptr); }

void AuthSupport::cancelAuth() { NativeCall::eval("cancelAuth", nullptr); }

bool AuthSupport::isSupportShowUserCenter() { return NativeCall::isMethodSupport("showUserCenter") != 0; }

void AuthSupport::showUserCenter() { NativeCall::eval("showUserCenter", nullptr); }

// eval's outcome is not looked at: 1 means the request was sent, not that the player agreed to
// quit.
int AuthSupport::requestQuitGame() {
    if (!NativeCall::isMethodSupport("requestQuitGame")) return 0;
    NativeCall::eval("requestQuitGame", nullptr);
    return 1;
}

int AuthSupport::exitGame() {
    if (!NativeCall::isMethodSupport("exitGame")) return 0;
    NativeCall::eval("exitGame", nullptr);
    return 1;
}
