// libFuzzer target over the game server's request handling, in process:
// GameEndpoints::handle (and the control endpoint) over a scratch SQLite
// store, with two registered accounts whose sessions the input can name.
//
// Byte 0 picks the endpoint, byte 1 the fault plan and how the fields are
// made, the rest is the query or form text as the HTTP layer hands it over.
// In that text "$T", "$U", "$L", "$N" and "$P" stand for the session token,
// account id, login version, user name and password of one of the accounts.
// Every reply must be well formed: status 200, a JSON object (the time as
// digits), an "errorcode" text where the client reads one, and
// signatures that verify unless the plan spoils them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/base/Log.h"
#include "platform/system/Md5.h"
#include "platform/base/RapidJson.h"
#include "server/ControlEndpoint.h"
#include "server/FaultInjector.h"
#include "server/FormFields.h"
#include "server/GameEndpoints.h"
#include "server/PasswordHasher.h"
#include "server/PayConfig.h"
#include "server/ServerOptions.h"
#include "server/ServerStore.h"
#include "server/WordFilter.h"
#include "services/bridge/UrlEncode.h"

namespace {

const char kSalt[] = "fuzz-salt";
const char kKeyFormal[] = "fuzz-key-formal";
const char kKeyTest[] = "fuzz-key-test";

// The game requests in the order byte 0 picks them; then one name the
// server does not know, then the control endpoint.
const char* const kEndpoints[] = {
    "login.php",       "register.php",     "3rd_login.php",   "getData.php",
    "getReward.php",   "purchase_check/pay_config.json",      "getTime.php",
    "saveData.php",    "buyDiamond.php",   "setNick.php",     "getRank.php",
    "getMessage.php",  "sendMessage.php",  "sendBarrage.php", "getBarrage.php",
    "savePurchase.php", "getStatus.php",   "activity.php",    "check_panding_transaction.php",
    "complete_transaction.php", "unknown.php",
};
constexpr int kEndpointCount = sizeof kEndpoints / sizeof kEndpoints[0];
constexpr int kPickCount = kEndpointCount + 1;  // the last: control

[[noreturn]] void fault(const std::string& what, const std::string& endpoint, const std::string& body) {
    std::fprintf(stderr, "ServerFuzz: %s: %s\nreply: %s\n", endpoint.c_str(), what.c_str(), body.c_str());
    std::abort();
}

std::string sign(const std::string& text) { return vg::Md5::hex(text + kSalt); }

// The purchase record's check as the client makes it.
std::string combined(const std::string& text, const std::string& key) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) out.push_back(static_cast<char>(text[i] ^ key[i % key.size()]));
    return out;
}

// The client's parser takes any bytes inside a string, so a reply is read
// the same way; SWIPEQUEST_FUZZ_STRICT_UTF8=1 demands valid UTF-8 as well.
void parse(rapidjson::Document& document, const std::string& body) {
    static const bool strict = [] {
        const char* value = std::getenv("SWIPEQUEST_FUZZ_STRICT_UTF8");
        return value && std::string(value) == "1";
    }();
    if (strict) {
        document.Parse<rapidjson::kParseValidateEncodingFlag>(body.c_str(), body.size());
    } else {
        document.Parse(body.c_str(), body.size());
    }
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string textMember(const rapidjson::Value& object, const char* name) {
    const auto found = object.FindMember(name);
    return found != object.MemberEnd() && found->value.IsString()
               ? std::string(found->value.GetString(), found->value.GetStringLength())
               : std::string();
}

std::string numberMember(const rapidjson::Value& object, const char* name) {
    const auto found = object.FindMember(name);
    if (found == object.MemberEnd() || !found->value.IsInt64()) return "?";
    return std::to_string(found->value.GetInt64());
}

struct Account {
    std::string name;
    std::string password;
    std::string token;
    std::string id;
    std::string loginVersion;
};

// The parts GameServer builds, over a fresh store file. Made again every
// few thousand inputs so that the store stays small.
class Server {
public:
    explicit Server(const std::string& path)
        : hasher_(1), store_(path),
          endpoints_(store_, options_, GameEndpoints::Secrets{kSalt, kKeyFormal, kKeyTest}, payConfig_, words_,
                     hasher_),
          control_(store_, faults_) {
        options_.passwordIterations = 1;
        options_.logRequests = false;
        for (int i = 0; i < 2; ++i) {
            Account& account = accounts_[i];
            account.name = i == 0 ? "fuzz-a" : "fuzz-b";
            account.password = i == 0 ? "pass-a" : "pass-b";
            const auto reply = endpoints_.handle(
                "register.php", FormFields::parse("username=" + account.name + "&password=" + account.password), {});
            rapidjson::Document document;
            document.Parse(reply.body.c_str(), reply.body.size());
            if (document.HasParseError() || textMember(document, "errorcode") != "0") std::abort();
            account.token = textMember(document, "result");
            if (!refreshAccount(account)) std::abort();
        }
        // Diamonds to spend and a nickname, so trades and posts get past
        // their first refusals.
        control_.handle("grant", R"({"userid":)" + accounts_[0].id + R"(,"diamond":100000})");
        endpoints_.handle("setNick.php", FormFields::parse("token=" + accounts_[0].token + "&country=USA&nickname=A"),
                          {});
    }

    void run(std::uint8_t pick, std::uint8_t bits, std::string text) {
        Account& account = accounts_[(bits >> 4) & 1];
        replaceAll(text, "$T", account.token);
        replaceAll(text, "$U", account.id);
        replaceAll(text, "$L", account.loginVersion);
        replaceAll(text, "$N", account.name);
        replaceAll(text, "$P", account.password);

        if (pick % kPickCount == kEndpointCount) {
            runControl(text);
            return;
        }
        const std::string endpoint = kEndpoints[pick % kPickCount];
        FaultInjector::Plan plan;
        plan.badSignature = bits & 0x01;
        plan.notYet = bits & 0x02;
        if (bits & 0x04) plan.saveState = (bits >> 5) & 3;
        // Development switches, either way.
        options_.trustSdkLogin = bits & 0x80;
        options_.trustClientOrders = bits & 0x80;
        if (bits & 0x08) text = signedField(endpoint, FormFields::parse(text)) + text;

        const FormFields fields = FormFields::parse(text);
        GameEndpoints::Reply reply;
        try {
            reply = endpoints_.handle(endpoint, fields, plan);
        } catch (const std::exception& e) {
            // The HTTP layer answers 500 then; a request must not get there.
            fault(std::string("threw: ") + e.what(), endpoint, text);
        }
        check(endpoint, reply, plan);

        if (endpoint == "getData.php") noteLoginVersion(fields, reply);
        // A login elsewhere ends the session it replaces: log in again.
        if (endpoint == "login.php" || endpoint == "register.php" || endpoint == "3rd_login.php") {
            for (Account& a : accounts_)
                if (!sessionWorks(a) && !logIn(a)) std::abort();
        }
    }

private:
    // The field an endpoint signs, made over the values the text holds,
    // ready to go in front of it (the first field of a name counts).
    std::string signedField(const std::string& endpoint, const FormFields& fields) const {
        const auto value = [&](const char* name) { return fields.value(name).value_or(""); };
        if (endpoint == "saveData.php") {
            std::string text = value("token");
            for (const char* key : GameEndpoints::kSaveKeys) text += value(key);
            return "chkToken=" + sign(text + value("localtime") + value("equip")) + "&";
        }
        if (endpoint == "buyDiamond.php")
            return "token=" +
                   sign(value("tradeno") + value("userid") + value("diamond") + value("itemid") + value("totalfee")) +
                   "&";
        if (endpoint == "sendBarrage.php")
            return "token=" + sign(value("mzone") + value("userid") + value("memo") + value("mcolor") + value("time")) +
                   "&";
        if (endpoint == "savePurchase.php")
            return "checkPurchase=" +
                   urlEncode(combined(value("purchaseItemID") + value("purchaseNum") + value("getNum"), kKeyFormal)) +
                   "&";
        return std::string();
    }

    void check(const std::string& endpoint, const GameEndpoints::Reply& reply, const FaultInjector::Plan& plan) const {
        if (endpoint == "unknown.php") {
            if (reply.status != 404) fault("an unknown endpoint answered", endpoint, reply.body);
            return;
        }
        if (reply.status != 200) fault("status " + std::to_string(reply.status), endpoint, reply.body);
        if (endpoint == "getTime.php") {
            if (reply.body.empty() || reply.body.find_first_not_of("0123456789") != std::string::npos)
                fault("the time is no number", endpoint, reply.body);
            return;
        }
        if (reply.contentType.rfind("application/json", 0) != 0) fault("not JSON: " + reply.contentType, endpoint, reply.body);
        rapidjson::Document document;
        parse(document, reply.body);
        if (document.HasParseError() || !document.IsObject())
            fault("the body is no JSON object (at byte " + std::to_string(document.GetErrorOffset()) + ")", endpoint,
                  reply.body);
        if (endpoint == "purchase_check/pay_config.json" || endpoint == "check_panding_transaction.php") return;

        const auto code = document.FindMember("errorcode");
        if (code == document.MemberEnd() || !code->value.IsString() || code->value.GetStringLength() == 0 ||
            std::string(code->value.GetString()).find_first_not_of("0123456789") != std::string::npos)
            fault("no errorcode text", endpoint, reply.body);
        if (std::string(code->value.GetString()) != "0") return;

        // The signed replies verify as the client verifies them.
        std::string signedText, signature;
        if (endpoint == "getData.php" || endpoint == "getReward.php") {
            signature = textMember(document, "chkToken");
            signedText = textMember(document, "errorstr") == "NoData" ? textMember(document, "result")
                                                                       : fuzzsupport::signedPartOf(reply.body);
        } else if (endpoint == "buyDiamond.php") {
            signature = textMember(document, "token");
            signedText = textMember(document, "tradeno") + numberMember(document, "userid") +
                         numberMember(document, "diamond") + "0" + numberMember(document, "itemid");
        } else {
            return;
        }
        if ((sign(signedText) == signature) == plan.badSignature)
            fault(plan.badSignature ? "a spoiled signature verifies" : "the signature does not verify", endpoint,
                  reply.body);
    }

    void runControl(const std::string& text) {
        // "action\nbody"
        const std::size_t line = text.find('\n');
        const std::string action = text.substr(0, line);
        const std::string body = line == std::string::npos ? std::string() : text.substr(line + 1);
        ControlEndpoint::Reply reply;
        try {
            reply = control_.handle(action, body);
        } catch (const std::exception& e) {
            fault(std::string("threw: ") + e.what(), "__control/" + action, body);
        }
        rapidjson::Document document;
        parse(document, reply.body);
        if (document.HasParseError() || !document.IsObject())
            fault("the body is no JSON object", "__control/" + action, reply.body);
        // The plan comes from byte 1 here; rules must not pile up.
        faults_.clear();
    }

    void noteLoginVersion(const FormFields& fields, const GameEndpoints::Reply& reply) {
        rapidjson::Document document;
        document.Parse(reply.body.c_str(), reply.body.size());
        const std::string version = document.IsObject() ? textMember(document, "loginVersion") : std::string();
        if (version.empty()) return;
        for (Account& a : accounts_)
            if (fields.value("token") == a.token) a.loginVersion = version;
    }

    bool sessionWorks(const Account& account) {
        const auto reply = endpoints_.handle("getStatus.php", FormFields::parse("token=" + account.token), {});
        return reply.body.find("\"errorcode\":\"0\"") != std::string::npos;
    }

    bool logIn(Account& account) {
        const auto reply = endpoints_.handle(
            "login.php", FormFields::parse("username=" + account.name + "&password=" + account.password), {});
        rapidjson::Document document;
        document.Parse(reply.body.c_str(), reply.body.size());
        if (document.HasParseError() || !document.IsObject() || textMember(document, "errorcode") != "0") return false;
        account.token = textMember(document, "result");
        return refreshAccount(account);
    }

    // The account's id and login version, from a download.
    bool refreshAccount(Account& account) {
        const auto reply = endpoints_.handle("getData.php", FormFields::parse("token=" + account.token), {});
        rapidjson::Document document;
        document.Parse(reply.body.c_str(), reply.body.size());
        if (document.HasParseError() || !document.IsObject() || textMember(document, "errorcode") != "0") return false;
        account.loginVersion = textMember(document, "loginVersion");
        if (textMember(document, "errorstr") == "NoData") {
            account.id = textMember(document, "result");
        } else {
            const auto result = document.FindMember("result");
            if (result == document.MemberEnd() || !result->value.IsArray() || result->value.Empty()) return false;
            account.id = textMember(result->value[0], "userid");
        }
        return !account.id.empty();
    }

    ServerOptions options_;
    PayConfig payConfig_;
    WordFilter words_;
    PasswordHasher hasher_;
    ServerStore store_;
    FaultInjector faults_;
    GameEndpoints endpoints_;
    ControlEndpoint control_;
    Account accounts_[2];
};

// The store on memory-backed storage when there is some: every request
// commits.
const std::string& storeDirectory() {
    // Kept past the exit handlers, which still need it.
    static const std::string* dir = [] {
        std::error_code error;
        if (std::filesystem::is_directory("/dev/shm", error)) {
            char pattern[] = "/dev/shm/swipequest-fuzz-XXXXXX";
            if (const char* made = ::mkdtemp(pattern)) {
                std::atexit([] {
                    std::error_code ignored;
                    std::filesystem::remove_all(storeDirectory(), ignored);
                });
                return new std::string(std::string(made) + "/");
            }
        }
        return new std::string(fuzzsupport::scratchDirectory());
    }();
    return *dir;
}

Server& server() {
    // Never destroyed at exit, like the game's singletons.
    static Server* current = nullptr;
    static unsigned uses = 0;
    static unsigned generation = 0;
    if (!current || ++uses % 4096 == 0) {
        vg::Log::setSink([](const std::string&) {});
        delete current;
        current = nullptr;
        const std::string old = storeDirectory() + "store-" + std::to_string(generation) + ".sqlite";
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::error_code ignored;
            std::filesystem::remove(old + suffix, ignored);
        }
        ++generation;
        current = new Server(storeDirectory() + "store-" + std::to_string(generation) + ".sqlite");
    }
    return *current;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    server().run(data[0], data[1], std::string(reinterpret_cast<const char*>(data) + 2, size - 2));
    return 0;
}
