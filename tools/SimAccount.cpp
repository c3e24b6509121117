/*
 * Registers an account on the game server and logs in instead when the server says it exists.
 * signIn passes this object to a ServerConnect as the page that receives the result, then blocks
 * in wait until a result callback has filled the shared answer slot or the limit has passed. An
 * int in the slot is a result code, a string a text to report through shown. A Failed outcome
 * leaves its reason in error_.
 */
#include "tools/SimAccount.h"

#include "services/net/ServerConnect.h"
#include "tools/MainThreadPump.h"

// An empty result means the limit passed first; signIn relies on that to tell silence from a
// refusal.
std::optional<SimAccount::Answer> SimAccount::wait(std::chrono::milliseconds limit) {
    simtools::pumpMainThreadUntil([this] { return answer.has_value(); }, limit);
    return answer;
}

// A text answer is shown as the pages show it, unless it is a whole reply
// body (which may carry a session token).
std::string SimAccount::shown(const std::string& text) {
    if (text.empty()) return "an empty answer";
    // The empty case is gone by now, so front() has a character to read. A text of exactly 200
    // bytes is still quoted.
    if (text.front() == '{' || text.front() == '[' || text.size() > 200) return "an unexpected reply";
    return "\"" + text + "\"";
}

SimAccount::Outcome SimAccount::signIn(const std::string& user, const std::string& password,
                                       std::chrono::milliseconds limit) {
    error_.clear();
    const std::string waited = std::to_string(limit.count() / 1000) + " s";

    answer.reset();
    // This object converts to both page interfaces, so the cast names the one meant.
    ServerConnect registering(static_cast<IServerConnectRegisterPage*>(this));
    registering.userRegister(user, password);
    const std::optional<Answer> registered = wait(limit);
    if (!registered) {
        error_ = "the game server did not answer the registration within " + waited;
        return Outcome::Failed;
    }
    if (const auto* text = std::get_if<std::string>(&*registered)) {
        error_ = "the registration was refused: " + shown(*text);
        return Outcome::Failed;
    }
    switch (std::get<int>(*registered)) {
        case 0: return Outcome::Registered;
        case 3: break;  // the account exists: log in
        case 2:
            error_ = "no answer from the game server";
            return Outcome::Failed;
        default:
            error_ = "the registration was refused (code " + std::to_string(std::get<int>(*registered)) + ")";
            return Outcome::Failed;
    }

    // The slot still holds code 3 from the registration; left there, wait would return it at once
    // as the login's answer.
    answer.reset();
    ServerConnect login(static_cast<IServerConnectLoginPage*>(this));
    login.userLogin(user, password);
    const std::optional<Answer> loggedIn = wait(limit);
    if (!loggedIn) {
        error_ = "the game server did not answer the login within " + waited;
        return Outcome::Failed;
    }
    if (const auto* text = std::get_if<std::string>(&*loggedIn)) {
        error_ = "the login was refused: " + shown(*text);
        return Outcome::Failed;
    }
    switch (std::get<int>(*loggedIn)) {
        case 0: return Outcome::LoggedIn;
        case 2: error_ = "no answer from the game server to the login"; break;
        case 4: error_ = "the login was refused: no such account"; break;
        case 5: error_ = "the login was refused: wrong password for account \"" + user + "\""; break;
        case 6: error_ = "the login was refused: the account is logged in elsewhere"; break;
        default: error_ = "the login was refused (code " + std::to_string(std::get<int>(*loggedIn)) + ")"; break;
    }
    return Outcome::Failed;
}
