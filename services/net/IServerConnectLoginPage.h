#pragma once

#include <string>

// The login page as ServerConnect's login reply sees it.
class IServerConnectLoginPage {
public:
    virtual ~IServerConnectLoginPage() = default;

    // 0 logged in, 2 no answer, 4 no such account, 5 wrong password,
    // 6 logged in elsewhere.
    virtual void getLoginResult(int code) = 0;
    // A text shown to the player unchanged.
    virtual void getLoginResult(const std::string& text) = 0;

protected:
    IServerConnectLoginPage() = default;
    IServerConnectLoginPage(const IServerConnectLoginPage&) = default;
    IServerConnectLoginPage& operator=(const IServerConnectLoginPage&) = default;
};
