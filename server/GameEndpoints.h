#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/base/SaveFieldNames.h"
#include "server/FaultInjector.h"
#include "server/FormFields.h"
#include "server/LoginThrottle.h"

class PasswordHasher;
class PayConfig;
class ServerOptions;
class ServerStore;
class WordFilter;

// The game requests, each answered in the reply shape the client reads.
// Endpoint names are relative to the base path ("login.php",
// "purchase_check/pay_config.json", ...).
class GameEndpoints {
public:
    struct Secrets {
        std::string signSalt;
        std::string encryptKeyFormal;
        std::string encryptKeyTest;
    };

    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "application/json; charset=utf-8";
        // Answer no sooner than this (a refused login while its wait lasts).
        int delayMs = 0;
    };

    GameEndpoints(ServerStore& store, const ServerOptions& options, Secrets secrets, const PayConfig& payConfig,
                  const WordFilter& words, const PasswordHasher& hasher);

    // Whether `method` ("GET" or "POST") and `endpoint` name a game request.
    static bool knows(const std::string& method, const std::string& endpoint);
    // Whether requests to `endpoint` carry a session token (the others are
    // rate-limited per address before they run).
    static bool carriesSession(const std::string& endpoint);
    // The answer to a request its address sent too often.
    static Reply tooOften(const std::string& method, const std::string& endpoint);
    // Whether a login's account logged in from `peer` before: such logins
    // are hashed ahead of the others.
    bool loginGoesFirst(const FormFields& fields, const std::string& peer);
    // Answers one request; `plan` carries the faults that change a reply,
    // `peer` the sender's address (failed logins are counted by it).
    Reply handle(const std::string& endpoint, const FormFields& fields, const FaultInjector::Plan& plan,
                 const std::string& peer = std::string());

    // The 36 save values, in the order the save request posts and signs them.
    static constexpr const auto& kSaveKeys = saveFieldNames::kSaveValueNames;
    // The most the 36 values and the relic text of one save may hold in
    // all: over three times the largest save the game can write (625 KB at
    // the 100,000 zones its saves may hold; docs/SERVER.md).
    static constexpr std::size_t kMaxSaveBytes = 2 * 1024 * 1024;

private:
    // One request as the handlers see it; `peer` is the sender's address.
    struct Call {
        const FormFields& fields;
        const FaultInjector::Plan& plan;
        const std::string& peer;
    };
    using Handler = Reply (GameEndpoints::*)(const Call&);
    struct Route {
        const char* endpoint;
        const char* method;
        Handler handler;
    };
    static const Route kRoutes[];

    Reply login(const Call& call);
    Reply registerAccount(const Call& call);
    Reply sdkLogin(const Call& call);
    Reply getData(const Call& call);
    Reply getReward(const Call& call);
    Reply payConfig(const Call& call);
    Reply serverTime(const Call& call);
    Reply saveData(const Call& call);
    Reply buyDiamond(const Call& call);
    Reply setNick(const Call& call);
    Reply getRank(const Call& call);
    Reply getMessage(const Call& call);
    Reply sendMessage(const Call& call);
    Reply sendBarrage(const Call& call);
    Reply getBarrage(const Call& call);
    Reply savePurchase(const Call& call);
    Reply getStatus(const Call& call);
    Reply activity(const Call& call);
    Reply pendingOrders(const Call& call);
    Reply completeOrder(const Call& call);

    Reply loginSuccess(std::int64_t accountId);
    static Reply loginFailure(const char* code, const char* errorstr, const std::string& result);
    // A 200 JSON reply with this body.
    static Reply replyOf(std::string body);
    static Reply codeReply(const char* code, const std::string& errorstr);
    std::optional<std::int64_t> sessionAccount(const FormFields& fields, const char* name = "token");
    std::string sign(const std::string& text) const;
    std::string versionList() const;
    bool wellFormedText(const std::string& text, int maxCharacters, int maxLineFeeds) const;

    ServerStore& store_;
    const ServerOptions& options_;
    Secrets secrets_;
    const PayConfig& payConfig_;
    const WordFilter& words_;
    const PasswordHasher& hasher_;
    // Verified against when a login names no account.
    const std::string decoyHash_;
    LoginThrottle throttle_;
};
