#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <variant>

#include "services/net/IServerConnectLoginPage.h"
#include "services/net/IServerConnectRegisterPage.h"

// Signs a simulated player in to the game server the way the register and
// login pages do, through the game's own ServerConnect: registers the
// account, or logs in when it exists already. A success leaves the session
// token in protected storage, where the model's requests read it.
class SimAccount : public IServerConnectLoginPage, public IServerConnectRegisterPage {
public:
    enum class Outcome { Registered, LoggedIn, Failed };

    // Each request waits at most `limit` of real time for its answer. The
    // password is passed on to the server and kept nowhere.
    Outcome signIn(const std::string& user, const std::string& password, std::chrono::milliseconds limit);
    // Why the last signIn failed.
    const std::string& error() const { return error_; }

    void getLoginResult(int code) override { answer = code; }
    void getLoginResult(const std::string& text) override { answer = text; }
    void getRegisterResult(int code) override { answer = code; }
    void getRegisterResult(const std::string& text) override { answer = text; }

private:
    using Answer = std::variant<int, std::string>;
    std::optional<Answer> wait(std::chrono::milliseconds limit);
    static std::string shown(const std::string& text);

    std::optional<Answer> answer;
    std::string error_;
};
