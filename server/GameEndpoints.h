#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/base/SaveFieldNames.h"
#include "server/FaultInjector.h"
#include "server/FormFields.h"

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
    };

    GameEndpoints(ServerStore& store, const ServerOptions& options, Secrets secrets, const PayConfig& payConfig,
                  const WordFilter& words, const PasswordHasher& hasher);

    // Whether `method` ("GET" or "POST") and `endpoint` name a game request.
    static bool knows(const std::string& method, const std::string& endpoint);
    // Answers one request; `plan` carries the faults that change a reply.
    Reply handle(const std::string& endpoint, const FormFields& fields, const FaultInjector::Plan& plan);

    // The 36 save values, in the order the save request posts and signs them.
    static constexpr const auto& kSaveKeys = saveFieldNames::kSaveValueNames;

private:
    using Handler = Reply (GameEndpoints::*)(const FormFields&, const FaultInjector::Plan&);
    struct Route {
        const char* endpoint;
        const char* method;
        Handler handler;
    };
    static const Route kRoutes[];

    Reply login(const FormFields& fields, const FaultInjector::Plan& plan);
    Reply registerAccount(const FormFields& fields, const FaultInjector::Plan& plan);
    Reply sdkLogin(const FormFields& fields, const FaultInjector::Plan& plan);
    Reply getData(const FormFields& fields, const FaultInjector::Plan& plan);
    Reply getReward(const FormFields& fields, const FaultInjector::Plan& plan);
    Reply payConfig(const FormFields& fields, const FaultInjector::Plan& plan);
    Reply serverTime(const FormFields& fields, const FaultInjector::Plan& plan);
    Reply saveData(const FormFields& fields, const FaultInjector::Plan& plan);
    Reply buyDiamond(const FormFields& fields, const FaultInjector::Plan& plan);
    Reply setNick(const FormFields& fields, const FaultInjector::Plan& plan);
    Reply getRank(const FormFields& fields, const FaultInjector::Plan& plan);
    Reply getMessage(const FormFields& fields, const FaultInjector::Plan& plan);
    Reply sendMessage(const FormFields& fields, const FaultInjector::Plan& plan);
    Reply sendBarrage(const FormFields& fields, const FaultInjector::Plan& plan);
    Reply getBarrage(const FormFields& fields, const FaultInjector::Plan& plan);
    Reply savePurchase(const FormFields& fields, const FaultInjector::Plan& plan);
    Reply getStatus(const FormFields& fields, const FaultInjector::Plan& plan);
    Reply activity(const FormFields& fields, const FaultInjector::Plan& plan);
    Reply pendingOrders(const FormFields& fields, const FaultInjector::Plan& plan);
    Reply completeOrder(const FormFields& fields, const FaultInjector::Plan& plan);

    Reply loginSuccess(std::int64_t accountId);
    static Reply loginFailure(const char* code, const char* errorstr, const std::string& result);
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
};
