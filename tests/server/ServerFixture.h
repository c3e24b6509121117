/*
 * Runs a real GameServer in the test process and gives tests the client's side of the
 * conversation. SetUp starts a server on a new temporary directory and connects client_ to the
 * port it reports; TearDown undoes this in reverse. Requests pass from field lists through
 * formText to the server, and replies come back through parseJson and member as plain strings to
 * compare. Signatures on both sides rest on kSalt, which is given to the server and used by sign.
 * An account must come from newAccount before it can save, as saves need both its token and its
 * login version.
 */
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/base/DeploymentSettings.h"
#include "model/base/RequestSignature.h"
#include "platform/base/RapidJson.h"
#include "server/GameEndpoints.h"
#include "server/GameServer.h"
#include "services/bridge/UrlEncode.h"

namespace servertest {

// One field of a request; the client URL-encodes every value.
struct Field {
    // Sent as it is, without URL encoding, so it must hold no reserved characters.
    std::string name;
    std::string value;
};

// Gives "a=1&b=2" for the fields a=1 and b=2, and an empty text for no fields. The same text
// serves as a query string and as a POST body.
inline std::string formText(const std::vector<Field>& fields) {
    std::string text;
    for (const auto& field : fields) {
        if (!text.empty()) text += '&';
        text += field.name + "=" + urlEncode(field.value);
    }
    return text;
}

// Text that does not parse leaves the document null instead of throwing, and member then answers
// "<not an object>".
inline rapidjson::Document parseJson(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    return document;
}

// Strings and integers both come back as text, so "0" matches the number 0 as well as the string
// "0". What cannot be read this way gives a marker in angle brackets, which shows up in the
// failure message. Doubles, booleans, arrays and objects all end as "<other>".
inline std::string member(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject()) return "<not an object>";
    const auto found = object.FindMember(key);
    if (found == object.MemberEnd()) return "<missing>";
    if (found->value.IsString()) return found->value.GetString();
    if (found->value.IsInt64()) return std::to_string(found->value.GetInt64());
    if (found->value.IsNull()) return "<null>";
    return "<other>";
}

// The client's check of a signed reply: from just after the first
// "result": up to and including the last "]", followed by the salt.
inline std::string signedPartOf(const std::string& body) {
    const std::string marker = "\"result\":";
    const auto start = body.find(marker);
    const auto end = body.rfind(']');
    if (start == std::string::npos || end == std::string::npos || end < start) return std::string();
    // For {"result":[1],"x":2} the marker starts at 1 and is 9 long, and the last "]" is at 12:
    // from 10, 12 - 1 - 9 + 1 = 3 characters give "[1]". A "]" in a later field would stretch the
    // part up to there.
    return body.substr(start + marker.size(), end - start - marker.size() + 1);
}

struct Account {
    std::string token;
    std::int64_t userId = 0;
    // The version from the account's latest known download. It is text so that tests can also send
    // values that are no number, such as an empty one.
    std::string loginVersion;
};

// A game server on a free loopback port with its own data directory,
// talked to over HTTP exactly as the game client talks to it.
class ServerFixture : public ::testing::Test {
protected:
    // startServer hands this to the server and sign uses it for requests and reply checks; the two
    // must stay the same or every signature fails.
    static constexpr const char* kSalt = "qazwsxedcr";

    void SetUp() override { startServer(defaultOptions()); }
    void TearDown() override { stopServer(); }

    ServerOptions defaultOptions() {
        ServerOptions options;
        // Port 0 lets the system choose a free port, so tests running side by side do not collide;
        // start() returns the chosen one.
        options.port = 0;
        options.passwordIterations = 1000;
        options.enableControl = true;
        options.logRequests = false;
        // Tests send many registrations and requests from 127.0.0.1 in a
        // moment; the tests of these rates set their own.
        options.registerBurst = 100000;
        options.peerRequestsPerSecond = 100000;
        return options;
    }

    void startServer(ServerOptions options) {
        // The server may refuse a body before it is all sent: the test's
        // HTTP client then writes to a closed socket.
        std::signal(SIGPIPE, SIG_IGN);
        // mkdtemp writes the real name over the XXXXXX, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/swipequest-server-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        // Kept as soon as the directory exists, so stopServer removes it even if a later step here
        // fails. It also replaces any dataDir the caller set.
        dataDir_ = pattern;
        options.dataDir = dataDir_;
        DeploymentSettings settings;
        // The path is the one get() and post() put before each endpoint. The port in it plays no
        // part for client_, which connects to the one start() returns.
        settings.serverUrl = "http://127.0.0.1:8765/mother_android/";
        settings.signSalt = kSalt;
        settings.encryptKeyFormal = "qmvrtazd";
        settings.encryptKeyTest = "plokiu";
        server_ = std::make_unique<GameServer>(options, settings);
        const int port = server_->start();
        ASSERT_GT(port, 0);
        client_ = std::make_unique<httplib::Client>("127.0.0.1", port);
        // Seconds and microseconds: a server that never answers fails the request after 5 s
        // instead of hanging the test.
        client_->set_read_timeout(5, 0);
        client_->set_connection_timeout(2, 0);
    }

    void stopServer() {
        // The client's connection closes before the server goes, and the server goes before the
        // directory it works in is deleted. Clearing dataDir_ makes a second call harmless.
        client_.reset();
        server_.reset();
        if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_);
        dataDir_.clear();
    }

    // The server started again with the test's options changed from the defaults.
    void restart(const std::function<void(ServerOptions&)>& change) {
        // This deletes the data directory too, so accounts, tokens and saves from before the
        // restart are gone. The change is applied to fresh defaults, not to the options of an
        // earlier restart.
        stopServer();
        ServerOptions options = defaultOptions();
        change(options);
        startServer(options);
    }

    // A loopback address of its own for a client: 127.0.0.`address`.
    static std::string from(int address) { return "127.0.0." + std::to_string(address); }

    static std::string sign(const std::string& text) { return RequestSignature::of(text, kSalt); }

    // The result is false when no reply arrived at all; test it before reading status or body.
    httplib::Result get(const std::string& endpoint, const std::vector<Field>& fields = {}) {
        std::string target = "/mother_android/" + endpoint;
        if (!fields.empty()) target += "?" + formText(fields);
        return client_->Get(target.c_str());
    }

    httplib::Result post(const std::string& endpoint, const std::vector<Field>& fields) {
        return client_->Post(("/mother_android/" + endpoint).c_str(), formText(fields),
                             "application/x-www-form-urlencoded");
    }

    httplib::Result control(const std::string& action, const std::string& json) {
        return client_->Post(("/__control/" + action).c_str(), json, "application/json");
    }

    // Uses EXPECT because ASSERT needs a function returning void. Without a reply it returns a
    // null document, so member still works on it. Refusals are expected with status 200 as well:
    // the errorcode in the body tells them apart.
    rapidjson::Document getJson(const std::string& endpoint, const std::vector<Field>& fields = {}) {
        const auto result = get(endpoint, fields);
        EXPECT_TRUE(result) << endpoint;
        if (!result) return parseJson("null");
        EXPECT_EQ(result->status, 200) << endpoint;
        return parseJson(result->body);
    }

    rapidjson::Document postJson(const std::string& endpoint, const std::vector<Field>& fields) {
        const auto result = post(endpoint, fields);
        EXPECT_TRUE(result) << endpoint;
        if (!result) return parseJson("null");
        EXPECT_EQ(result->status, 200) << endpoint;
        return parseJson(result->body);
    }

    rapidjson::Document registerUser(const std::string& user, const std::string& password) {
        return getJson("register.php", {{"username", user},
                                        {"password", password},
                                        {"accounttype", "marlix"},
                                        {"ostype", "2"},
                                        {"gametype", "1"}});
    }

    rapidjson::Document loginUser(const std::string& user, const std::string& password) {
        return getJson("login.php", {{"username", user},
                                     {"password", password},
                                     {"accounttype", "marlix"},
                                     {"ostype", "2"},
                                     {"gametype", "1"},
                                     {"version", "1.5.9"}});
    }

    // Registers and downloads the (empty) game, as the client does first.
    Account newAccount(const std::string& user) {
        Account account;
        const auto reply = registerUser(user, "secret");
        account.token = member(reply, "result");
        const auto data = getJson("getData.php", {{"token", account.token}});
        // While nothing is saved, the download's result is the user id. If it is missing, member
        // gives a marker and stoll throws, which fails the test here.
        account.userId = std::stoll(member(data, "result"));
        account.loginVersion = member(data, "loginVersion");
        return account;
    }

    // The 36 save values a fresh game might send, varied by `seed`.
    static std::map<std::string, std::string> saveValues(int seed) {
        std::map<std::string, std::string> values;
        // Fills every key first, so that saveFields finds each one; the lines below then replace
        // some. Seed 7 gives currentGold 1007, totalGold 5007 and highestZone 17.
        for (const char* key : GameEndpoints::kSaveKeys) values[key] = "1";
        values["currentGold"] = std::to_string(1000 + seed);
        values["totalGold"] = std::to_string(5000 + seed);
        values["highestZone"] = std::to_string(10 + seed);
        values["criticalClickChance"] = "0.020000";
        values["dpsCoefficient"] = "1.0";
        // JSON held as a string inside JSON: its inner quotes must survive being escaped again in
        // the reply.
        values["heroData"] = R"({"heroesKey":[{"id":1,"level":5}],"taskKey":"{\"taskKey\":[]}"})";
        values["achievements"] = R"({"achievementKey":[{"id":1,"owned":true}]})";
        // cJSON writes large doubles with an exponent: the "+" must survive.
        values["upgradeData"] = R"({"upgradeKey":[{"id":1,"cost":"1e+20"}]})";
        // Line breaks and tabs are part of the value and must come back unchanged.
        values["treasureGilded"] = "{\n\t\"gildedMaxLevel\":\t100,\n\t\"gildedLevelCount\":\t0\n}";
        return values;
    }

    std::vector<Field> saveFields(const Account& account, const std::map<std::string, std::string>& values,
                                  const std::string& localTime, bool shop = false, bool goodSignature = true) {
        std::vector<Field> fields{{"token", account.token}};
        // The signed text is the token, the save values in kSaveKeys order, the local time and
        // equip, joined without separators. The order must match the server's. loginVersion and
        // from are sent but not signed.
        std::string signedText = account.token;
        for (const char* key : GameEndpoints::kSaveKeys) {
            fields.push_back({key, values.at(key)});
            signedText += values.at(key);
        }
        const std::string equip = R"({"equipKey":[]})";
        signedText += localTime + equip;
        fields.push_back({"localtime", localTime});
        // The bad signature is a real one over a text with one more character, so only its value
        // is wrong, not its form.
        fields.push_back({"chkToken", goodSignature ? sign(signedText) : sign(signedText + "x")});
        fields.push_back({"loginVersion", account.loginVersion});
        fields.push_back({"equip", equip});
        if (shop) fields.push_back({"from", "shop"});
        return fields;
    }

    // Another connection to the server, for requests sent side by side.
    std::unique_ptr<httplib::Client> newClient() const {
        auto client = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
        client->set_read_timeout(10, 0);
        client->set_connection_timeout(5, 0);
        return client;
    }

    // A diamond trade signed as the model signs it.
    rapidjson::Document trade(const Account& account, const std::string& tradeNo, int itemId,
                              const std::string& fee = "0.000000", bool goodSignature = true) {
        return tradeOn(*client_, account, tradeNo, itemId, fee, goodSignature);
    }

    static rapidjson::Document tradeOn(httplib::Client& client, const Account& account, const std::string& tradeNo,
                                       int itemId, const std::string& fee = "0.000000", bool goodSignature = true) {
        const std::string userId = std::to_string(account.userId);
        const std::string diamond = "0";
        const std::string item = std::to_string(itemId);
        // The order is tradeno, userid, diamond, itemid, totalfee. Note the field names below:
        // token carries this signature, while the session token travels as usertoken.
        const std::string signature = sign(tradeNo + userId + diamond + item + fee + (goodSignature ? "" : "x"));
        const auto result = client.Post("/mother_android/buyDiamond.php",
                                        formText({{"token", signature},
                                                  {"tradeno", tradeNo},
                                                  {"userid", userId},
                                                  {"diamond", diamond},
                                                  {"itemid", item},
                                                  {"totalfee", fee},
                                                  {"usertoken", account.token}}),
                                        "application/x-www-form-urlencoded");
        EXPECT_TRUE(result) << "buyDiamond.php";
        if (!result) return parseJson("null");
        EXPECT_EQ(result->status, 200) << "buyDiamond.php";
        return parseJson(result->body);
    }

    // The client's check of a trade reply.
    static bool tradeReplyVerifies(const rapidjson::Value& reply) {
        // The literal "0" stands between diamond and itemid. Trade "t1" of user 5 with 100
        // diamonds and item 53 is signed over "t15100053".
        return member(reply, "token") == sign(member(reply, "tradeno") + member(reply, "userid") +
                                              member(reply, "diamond") + "0" + member(reply, "itemid"));
    }

    void grant(const Account& account, int diamonds) {
        // Both numbers go unquoted, as in {"userid":5,"diamond":100}. A failed ASSERT leaves only
        // this method; the calling test goes on.
        const auto result =
            control("grant", R"({"userid":)" + std::to_string(account.userId) + R"(,"diamond":)" +
                                 std::to_string(diamonds) + "}");
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200) << result->body;
    }

    // Declared before client_, so that the client is destroyed first even when stopServer has not
    // run.
    std::unique_ptr<GameServer> server_;
    std::unique_ptr<httplib::Client> client_;
    std::string dataDir_;
};

}  // namespace servertest
