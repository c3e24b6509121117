#pragma once

#include <string>

// The register page as ServerConnect's register reply sees it.
class IServerConnectRegisterPage {
public:
    virtual ~IServerConnectRegisterPage() = default;

    // 0 registered, 2 no answer (or the server could not register), 3 the
    // account already exists.
    virtual void getRegisterResult(int code) = 0;
    // A text shown to the player unchanged.
    virtual void getRegisterResult(const std::string& text) = 0;

protected:
    IServerConnectRegisterPage() = default;
    IServerConnectRegisterPage(const IServerConnectRegisterPage&) = default;
    IServerConnectRegisterPage& operator=(const IServerConnectRegisterPage&) = default;
};
