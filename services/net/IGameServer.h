#pragma once

// The game server as the game model sees it: the requests the model sends.
// ServerConnect implements it; the model owns one bound to itself and
// hears the replies through its own handlers. Tests use recording fakes.
class IGameServer {
public:
    virtual ~IGameServer() = default;

    // GET "getData.php": the saved game of the logged-in player.
    virtual void getDataFromServer() = 0;

    // The owner is going away: replies still in flight must not reach it.
    virtual void detachOwner() = 0;

protected:
    IGameServer() = default;
    IGameServer(const IGameServer&) = delete;
    IGameServer& operator=(const IGameServer&) = delete;
};
