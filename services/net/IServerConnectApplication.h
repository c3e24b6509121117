#pragma once

// The application object as ServerConnect's server-time reply sees it.
class IServerConnectApplication {
public:
    virtual ~IServerConnectApplication() = default;

    // The server's time in seconds since the epoch; 0 when none came.
    virtual void UpdateServerTime(long t) = 0;

protected:
    IServerConnectApplication() = default;
    IServerConnectApplication(const IServerConnectApplication&) = default;
    IServerConnectApplication& operator=(const IServerConnectApplication&) = default;
};
