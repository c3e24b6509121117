/*
 * Sends altered requests to the routes in kRoutes and checks that each reply is still one the
 * client can parse. For a route, attack() takes the fields from validFields(), changes one at a
 * time, lets resign() bring the signature up to date, and passes the encoded form through send()
 * to expectWellFormed(), which judges it by the route's Shape. The tests share client_ with its
 * own URL encoding switched off, so callers must escape whatever should arrive escaped. Further
 * tests cover unknown paths, oversized bodies, SDK account texts and text that is not UTF-8.
 */
#include <algorithm>
#include <functional>
#include <ctime>
#include <iterator>
#include <random>
#include <sstream>

#include "tests/server/ServerFixture.h"

namespace servertest {
namespace {

// What a 200 reply of a route must hold for the client to read it.
enum class Shape {
    Login,  // JSON object with "result", "errorstr" and a decimal "errorcode"
    Code,   // JSON object with a decimal "errorcode"
    List,   // JSON object with a "list" array
    Object, // any JSON object
    Time,   // decimal text
};

// The endpoint is the path below /mother_android/. The method is the one that may answer 200;
// attack() expects another status from the others it tries.
struct Route {
    const char* endpoint;
    const char* method;
    Shape shape;
};

// The SDK account test picks 3rd_login.php as entry 2, so a row inserted above it would aim that
// test at another route. A new route that takes fields also needs a branch in validFields();
// without one it gets an empty list and the per-field cases are skipped.
const Route kRoutes[] = {
    {"login.php", "GET", Shape::Login},
    {"register.php", "GET", Shape::Login},
    {"3rd_login.php", "GET", Shape::Login},
    {"getData.php", "GET", Shape::Code},
    {"getReward.php", "GET", Shape::Code},
    {"purchase_check/pay_config.json", "GET", Shape::Object},
    {"getTime.php", "GET", Shape::Time},
    {"saveData.php", "POST", Shape::Code},
    {"buyDiamond.php", "POST", Shape::Code},
    {"setNick.php", "POST", Shape::Code},
    {"getRank.php", "POST", Shape::Code},
    {"getMessage.php", "POST", Shape::Code},
    {"sendMessage.php", "POST", Shape::Code},
    {"sendBarrage.php", "POST", Shape::Code},
    {"getBarrage.php", "POST", Shape::Code},
    {"savePurchase.php", "POST", Shape::Code},
    {"getStatus.php", "POST", Shape::Code},
    {"activity.php", "POST", Shape::Code},
    {"check_panding_transaction.php", "GET", Shape::List},
    {"complete_transaction.php", "GET", Shape::Code},
};

// One field as it travels; a raw value goes out exactly as written, so
// broken %-escapes, "+" and "&" reach the server's own decoding.
struct Part {
    std::string name;
    std::string value;
    bool raw = false;
};

// Joins the parts as name=value pairs with '&' between them. Names are written unescaped. A value
// "a&b" becomes a%26b when escaped, but as a raw part it splits into a second field. No parts give
// an empty string, which send() relies on to leave out the '?'.
std::string encode(const std::vector<Part>& parts) {
    std::string text;
    for (const auto& part : parts) {
        if (!text.empty()) text += '&';
        text += part.name + "=" + (part.raw ? part.value : urlEncode(part.value));
    }
    return text;
}

// Makes arbitrary bytes readable in failure messages, showing at most 80 of them and then the full
// size. The byte 0xC3 comes out as \xc3. The cast to unsigned char matters: where char is signed,
// a high byte would be negative and would index kHex out of bounds.
std::string printable(const std::string& text) {
    std::ostringstream out;
    const std::size_t shown = std::min<std::size_t>(text.size(), 80);
    for (std::size_t i = 0; i < shown; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7f) {
            out << text[i];
        } else {
            static const char kHex[] = "0123456789abcdef";
            out << "\\x" << kHex[byte >> 4] << kHex[byte & 15];
        }
    }
    if (shown < text.size()) out << "...(" << text.size() << " bytes)";
    return out.str();
}

// Accepts an optional leading minus and digits, up to 20 characters, which is exactly the length
// of -9223372036854775808. Leading zeros pass, as in "007"; an empty text, a lone "-", a "+" sign
// and a decimal point do not.
bool isDecimal(const std::string& text) {
    if (text.empty() || text.size() > 20) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!((text[i] >= '0' && text[i] <= '9') || (text[i] == '-' && i == 0 && text.size() > 1))) return false;
    return true;
}

// Texts in number fields and the reverse, signs, overflows and lookalikes.
const char* const kOddScalars[] = {
    "0", "-1", "-0", "007", "12345", "1.5", "1e308", "-9223372036854775808", "9223372036854775807",
    "9223372036854775808", "99999999999999999999999999999", "0x1f", " 7", "7 ", "abc", "true", "null", "[]",
    "{}", "NaN", "-", "--1", "\"\"", "sdk:x",
};

// Pieces of broken form text, sent unencoded.
const char* const kRawPieces[] = {"%", "%G1", "%4", "%%41", "+", "&", "&=", "=", "a=b", "%00", "%ZZ",
                                  "%e4%b8", "%C0%AF", ";", "%ff%fe", "%0a", "%2", "++", "==&&"};

class MalformedRequestTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        // Raw values must reach the server unchanged.
        client_->set_url_encode(false);
    }

    // A signed-in player with a nickname and diamonds, so that the requests
    // get past the session and reach the deeper checks.
    Account player(const std::string& name) {
        Account account = newAccount(name);
        postJson("setNick.php", {{"token", account.token}, {"country", "USA"}, {"nickname", name}});
        grant(account, 1000);
        return account;
    }

    // The valid fields of each route, in the order the client sends them.
    std::vector<Part> validFields(const std::string& endpoint, const Account& account) {
        const std::string user = std::to_string(account.userId);
        if (endpoint == "login.php")
            return {{"username", "mallory"}, {"password", "secret"}, {"accounttype", "marlix"},
                    {"ostype", "2"},         {"gametype", "1"},      {"version", "1.5.9"}};
        if (endpoint == "register.php")
            return {{"username", "newcomer"}, {"password", "secret"}, {"accounttype", "marlix"},
                    {"ostype", "2"},          {"gametype", "1"}};
        if (endpoint == "3rd_login.php")
            return {{"extra", R"({"userId":"u-17","3rdplatform":"vorel"})"}, {"ostype", "2"}, {"version", "1.5.9"}};
        if (endpoint == "getData.php" || endpoint == "getReward.php" || endpoint == "getStatus.php" ||
            endpoint == "activity.php")
            return {{"token", account.token}};
        if (endpoint == "saveData.php") {
            std::vector<Part> parts;
            for (const auto& field : saveFields(account, saveValues(3), std::to_string(std::time(nullptr)), true))
                parts.push_back({field.name, field.value});
            return parts;
        }
        // The signature field starts out empty here and for sendBarrage.php. In attack(), run()
        // has resign() fill it in, except when that field is itself the one under test. The
        // wrong-method requests skip that step and go out with it empty.
        if (endpoint == "buyDiamond.php")
            return {{"token", ""},      {"tradeno", "t-1"},  {"userid", user},           {"diamond", "0"},
                    {"itemid", "1"},    {"totalfee", "0.000000"}, {"usertoken", account.token}};
        if (endpoint == "setNick.php") return {{"token", account.token}, {"country", "USA"}, {"nickname", "Nick"}};
        if (endpoint == "getRank.php")
            return {{"token", account.token}, {"highestzone", "40"}, {"isshowme", "1"}};
        if (endpoint == "getMessage.php") return {{"mtype", "0"}, {"mid", "0"}};
        if (endpoint == "sendMessage.php")
            return {{"token", account.token}, {"memo", "hi"}, {"mcolor", "3"}, {"mtype", "1"}};
        if (endpoint == "sendBarrage.php")
            return {{"token", ""}, {"memo", "go"}, {"time", std::to_string(std::time(nullptr))},
                    {"mcolor", "2"}, {"mzone", "10"}, {"userid", user}};
        if (endpoint == "getBarrage.php") return {{"token", account.token}, {"mzone", "10"}};
        if (endpoint == "savePurchase.php")
            return {{"token", account.token}, {"purchaseItemID", "1"}, {"purchaseNum", "1"},
                    {"checkPurchase", "x"},   {"getNum", "5"}};
        if (endpoint == "check_panding_transaction.php")
            return {{"account", user}, {"role", "1"}, {"server", "1"}};
        if (endpoint == "complete_transaction.php") return {{"order", "o-1"}};
        return {};
    }

    // Signs the request again after a change, as a client with the salt
    // would, so that a changed value meets the checks behind the signature.
    // The signature field itself, when it is the one changed, stays as is.
    static void resign(const std::string& endpoint, std::vector<Part>& parts, const std::string& changed) {
        // Returns the first value under a name, or an empty string when the field is missing. Raw
        // values are decoded first, since the signature has to cover the text after form decoding
        // and not the escapes. With a repeated field, the first occurrence is the one signed.
        auto first = [&](const char* name) {
            for (const auto& part : parts)
                if (part.name == name) return part.raw ? FormFields::decode(part.value) : part.value;
            return std::string();
        };
        const char* signatureName = nullptr;
        std::string text;
        if (endpoint == "buyDiamond.php") {
            signatureName = "token";
            // The values are joined without separators in this fixed order. For user 7 the valid
            // fields give "t-1" + "7" + "0" + "1" + "0.000000", which is "t-17010.000000".
            text = first("tradeno") + first("userid") + first("diamond") + first("itemid") + first("totalfee");
        } else if (endpoint == "sendBarrage.php") {
            signatureName = "token";
            // This order differs from the order in which the fields are sent: the zone and user
            // come first and the time last. User 7's valid message is signed over "107go2"
            // followed by the time.
            text = first("mzone") + first("userid") + first("memo") + first("mcolor") + first("time");
        } else if (endpoint == "saveData.php") {
            signatureName = "chkToken";
            // The session token leads, then the save values in the order of kSaveKeys, then
            // localtime and equip. A missing field adds nothing to the text.
            text = first("token");
            for (const char* key : GameEndpoints::kSaveKeys) text += first(key);
            text += first("localtime") + first("equip");
        }
        if (!signatureName || changed == signatureName) return;
        // Only a signature part that is already there is overwritten and none is added, so the
        // request with no fields stays empty.
        for (auto& part : parts)
            if (part.name == signatureName) {
                part.value = sign(text);
                part.raw = false;
            }
    }

    // For GET the form travels as the query string and the content type is ignored; for the other
    // methods it is the body. Any method name besides GET, POST and PUT is sent as DELETE.
    httplib::Result send(const std::string& method, const std::string& endpoint, const std::string& form,
                         const char* contentType = "application/x-www-form-urlencoded") {
        const std::string path = "/mother_android/" + endpoint;
        if (method == "GET") return client_->Get((form.empty() ? path : path + "?" + form).c_str());
        if (method == "POST") return client_->Post(path.c_str(), form, contentType);
        if (method == "PUT") return client_->Put(path.c_str(), form, contentType);
        return client_->Delete(path.c_str(), form, contentType);
    }

    // The reply is one the client can read: a 200 of the route's shape, or
    // an error status whose body, if any, is JSON.
    void expectWellFormed(const Route& route, const httplib::Result& result, const std::string& what) {
        // A failed ASSERT leaves only this function, not its caller. Tests that must stop on it
        // have to look at HasFatalFailure() themselves.
        ASSERT_TRUE(result) << what << ": no answer (" << httplib::to_string(result.error()) << ")";
        const std::string& body = result->body;
        if (result->status != 200) {
            // Status 500 is deliberately not in this list, so an error that escapes a handler and
            // surfaces as a server error fails the test.
            EXPECT_TRUE(result->status == 400 || result->status == 404 || result->status == 405 ||
                        result->status == 413 || result->status == 414 || result->status == 431)
                << what << ": status " << result->status << " " << printable(body);
            // A head too long for the server is refused before any route,
            // with the HTTP layer's own page; the client reads the status.
            if (!body.empty() && result->status != 414 && result->status != 431) {
                EXPECT_FALSE(parseJson(body).HasParseError()) << what << ": " << printable(body);
            }
            return;
        }
        // The time reply has to be handled before the JSON checks: a bare number can parse as
        // JSON, but it would fail the object check below.
        if (route.shape == Shape::Time) {
            EXPECT_TRUE(isDecimal(body)) << what << ": " << printable(body);
            return;
        }
        const auto document = parseJson(body);
        ASSERT_FALSE(document.HasParseError()) << what << ": " << printable(body);
        ASSERT_TRUE(document.IsObject()) << what << ": " << printable(body);
        switch (route.shape) {
        case Shape::Login:
            EXPECT_TRUE(document.HasMember("result") && document["result"].IsString()) << what;
            EXPECT_TRUE(document.HasMember("errorstr") && document["errorstr"].IsString()) << what;
            // A login reply needs everything a Code reply needs plus the two strings above.
            [[fallthrough]];
        case Shape::Code:
            EXPECT_TRUE(isDecimal(member(document, "errorcode"))) << what << ": " << printable(body);
            break;
        case Shape::List:
            EXPECT_TRUE(document.HasMember("list") && document["list"].IsArray()) << what;
            break;
        // Shape::Object has nothing left to check once IsObject() has held, and Shape::Time has
        // already returned.
        default: break;
        }
    }

    // Every field missing, emptied, replaced, broken and repeated in turn,
    // then requests that are wrong as a whole.
    void attack(const Route& route, const Account& account, std::mt19937& random, int* count) {
        const std::vector<Part> valid = validFields(route.endpoint, account);
        // Yields an index from 0 to size - 1. The size must not be zero, because size - 1 would
        // wrap round to the largest value.
        auto pick = [&](std::size_t size) { return std::uniform_int_distribution<std::size_t>(0, size - 1)(random); };
        auto randomBytes = [&] {
            static const char kSpecial[] = {'\0', '\xff', '\xc3', '\xed', '\xa0', '\x80', '&', '=', '+', '%',
                                            '\n', '\r', '\t', '"', '\\', '\x7f', '\xe4'};
            // The length runs from 1 to 48, never 0, as the empty value is a case of its own.
            // About one byte in three is drawn from kSpecial, so bytes with a meaning in forms,
            // JSON or UTF-8 turn up far more often than chance would give.
            std::string text(1 + pick(48), ' ');
            for (char& c : text)
                c = pick(3) == 0 ? kSpecial[pick(sizeof kSpecial)] : static_cast<char>(pick(256));
            return text;
        };
        auto rawPieces = [&] {
            std::string text;
            // Joins one to four pieces, so a broken escape can run into the start of the next
            // piece: "%4" followed by "%G1" gives "%4%G1".
            for (std::size_t n = 1 + pick(4); n > 0; --n) text += kRawPieces[pick(std::size(kRawPieces))];
            return text;
        };
        // Sends one variant and checks its reply. The name in `changed` tells resign() which field
        // was altered, so that a damaged signature is not repaired; an empty string stands for no
        // particular field. The signing works on a copy, because the caller may send the same
        // parts again.
        auto run = [&](const std::vector<Part>& parts, const std::string& changed, const std::string& what,
                       const char* type = "application/x-www-form-urlencoded") {
            std::vector<Part> signedParts = parts;
            resign(route.endpoint, signedParts, changed);
            ++*count;
            const auto result = send(route.method, route.endpoint, encode(signedParts), type);
            // Refused before it was read whole, a request of a megabyte may
            // find its connection closed while it is still being written.
            if (!result && result.error() == httplib::Error::Write && what.find(" of 1 MB") != std::string::npos)
                return;
            expectWellFormed(route, result, std::string(route.endpoint) + " " + what);
        };

        // The unaltered request is held only to the reply's shape, not to an errorcode of 0.
        run(valid, "", "as sent by the client");
        run({}, "", "with no fields");
        for (std::size_t i = 0; i < valid.size(); ++i) {
            const std::string& name = valid[i].name;
            // Replaces field i in place and keeps the order of the others. It captures i by
            // reference, so it is only valid within the current round of the loop.
            auto with = [&](Part part) {
                auto parts = valid;
                parts[i] = std::move(part);
                return parts;
            };
            auto without = valid;
            without.erase(without.begin() + static_cast<std::ptrdiff_t>(i));
            run(without, name, "without " + name);
            run(with({name, ""}), name, name + " empty");
            for (int n = 0; n < 3; ++n) {
                const std::string bytes = randomBytes();
                run(with({name, bytes}), name, name + "=" + printable(bytes));
            }
            for (int n = 0; n < 2; ++n) {
                // A raw piece with '&' or '=' can end this value and begin further fields, so one
                // changed part may reach the server as several.
                const std::string raw = rawPieces();
                run(with({name, raw, true}), name, name + " raw " + raw);
            }
            for (int n = 0; n < 3; ++n) {
                const std::string scalar = kOddScalars[pick(std::size(kOddScalars))];
                run(with({name, scalar}), name, name + "=" + scalar);
            }
            // The value is 1,048,576 characters of either 'a' or '9', so both text and number
            // handling meet the great length.
            const auto overlong = with({name, std::string(1 << 20, pick(2) ? 'a' : '9')});
            run(overlong, name, name + " of 1 MB");
            // The HTTP layer refuses large form bodies itself; as plain text
            // the same body reaches the endpoint's own checks.
            if (std::string(route.method) == "POST") run(overlong, name, name + " of 1 MB as text", "text/plain");
            // Here the garbage stands before the valid value, and resign() signs the garbage
            // because it takes the first occurrence. In the case after it the garbage comes last
            // and the signature covers the valid value. Between them, both ways of settling a
            // duplicate are tried with a signature made over the first one.
            auto twice = valid;
            twice.insert(twice.begin() + static_cast<std::ptrdiff_t>(i), {name, randomBytes()});
            run(twice, name, name + " twice, garbage first");
            twice = valid;
            twice.push_back({name, randomBytes()});
            run(twice, name, name + " twice, garbage last");
        }

        // Taking the opposite of the route's own method makes all three methods below wrong for
        // it. The string needs a name of its own because the loop holds only a pointer into it.
        const std::string other = std::string(route.method) == "GET" ? "POST" : "GET";
        for (const char* method : {other.c_str(), "PUT", "DELETE"}) {
            const auto result = send(method, route.endpoint, encode(valid));
            ++*count;
            ASSERT_TRUE(result) << route.endpoint << " by " << method;
            EXPECT_NE(result->status, 200) << route.endpoint << " by " << method;
        }
        const std::string bodies[] = {
            R"({"token":")" + account.token + R"("})", randomBytes(), "&&&&", "=====", "%", "=&=&=",
            std::string(1 << 16, '&'), std::string(20000, '['),
        };
        for (const auto& body : bodies) {
            for (const char* type : {"application/json", "application/octet-stream", "text/plain"}) {
                if (std::string(route.method) == "GET") {
                    // The cut comes before escaping. If each of 4000 brackets turns into a
                    // three-character escape, the query still reaches 12,000 characters, so a 414
                    // is a possible and accepted answer.
                    const std::string query = body.size() > 4000 ? body.substr(0, 4000) : body;
                    ++*count;
                    // The whole body is escaped at once, so its '&' and '=' arrive as part of a
                    // single name and do not separate fields.
                    expectWellFormed(route, send("GET", route.endpoint, urlEncode(query)),
                                     std::string(route.endpoint) + " query " + printable(query));
                    // The content type plays no part in a GET, so one round per body is enough.
                    break;
                }
                ++*count;
                expectWellFormed(route, send("POST", route.endpoint, body, type),
                                 std::string(route.endpoint) + " body " + printable(body) + " as " + type);
            }
        }
    }
};

TEST_F(MalformedRequestTest, EveryRouteAnswersMalformedRequestsWithAReadableError) {
    // The valid login.php fields name this user and password, so the account has to exist before
    // the loop reaches that route.
    registerUser("mallory", "secret");
    // The fixed seed makes the generator repeat its sequence from run to run, so a failing value
    // can be produced again.
    std::mt19937 random(20240611);
    int count = 0;
    int index = 0;
    for (const auto& route : kRoutes) {
        // Ties the table to the server: a renamed or removed route would otherwise answer 404 to
        // everything, which expectWellFormed() accepts.
        ASSERT_TRUE(GameEndpoints::knows(route.method, route.endpoint)) << route.endpoint;
        // A new account for each route keeps the state left by one route's requests away from the
        // next.
        const Account account = player("fuzz" + std::to_string(index++));
        attack(route, account, random, &count);
        if (::testing::Test::HasFatalFailure()) return;
    }
    // Guards against the per-field loops quietly doing nothing. Apart from them a GET route makes
    // 13 requests and a POST route 29, which for 9 and 11 routes comes to 436. Each field adds 13
    // requests on a GET route and 14 on a POST route.
    EXPECT_GT(count, 1000);

    // The server is still whole: a login and a download work.
    const auto login = loginUser("mallory", "secret");
    ASSERT_EQ(member(login, "errorcode"), "0");
    EXPECT_EQ(member(getJson("getData.php", {{"token", member(login, "result")}}), "errorcode"), "0");
}

TEST_F(MalformedRequestTest, UnknownPathsAndOversizedBodiesAreRefused) {
    // Mostly near misses of a real route: other letter case, a trailing slash or suffix, an
    // escaped zero byte, a parent directory step or a missing prefix.
    const std::string paths[] = {
        "/mother_android/nothing.php",  "/mother_android/",          "/mother_android/login.php/",
        "/mother_android/LOGIN.PHP",    "/mother_android/login.php%00", "/mother_android/../login.php",
        "/login.php",                   "/",                         "/mother_android/" + std::string(5000, 'a'),
        "/mother_android/%ff%fe.php",   "/mother_android/login.php;x",
    };
    for (const auto& path : paths) {
        for (const auto& result : {client_->Get(path.c_str()), client_->Post(path.c_str(), "a=1", "text/plain")}) {
            ASSERT_TRUE(result) << path;
            EXPECT_NE(result->status, 200) << path;
            if (!result->body.empty()) {
                EXPECT_FALSE(parseJson(result->body).HasParseError()) << path;
            }
        }
    }
    const auto huge = client_->Post("/mother_android/saveData.php", std::string(9 << 20, 'a'),
                                    "application/x-www-form-urlencoded");
    // The server may refuse the 9 MiB body and close the connection while the client is still
    // writing. Then there is no result to check, which is allowed; an answer that does arrive must
    // be 413.
    if (huge) {
        EXPECT_EQ(huge->status, 413);
    }

    // A normal registration afterwards shows that the server still serves requests after the
    // refusals.
    const auto reply = registerUser("victor", "secret");
    EXPECT_EQ(member(reply, "errorcode"), "0");
}

// SDK accounts arrive as JSON inside a field; only a server that trusts
// them parses it.
TEST_F(MalformedRequestTest, SdkAccountTextsThatAreNotAccountsAreRefused) {
    // The fixture's server is already running, so it has to be stopped and started again for
    // trustSdkLogin to take effect.
    stopServer();
    ServerOptions options = defaultOptions();
    options.trustSdkLogin = true;
    startServer(options);
    client_->set_url_encode(false);

    const Route& route = kRoutes[2];
    // Repeats the opening text without ever closing it, so the result is deep nesting that is also
    // incomplete JSON.
    auto nested = [](const char* open, int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += open;
        return text;
    };
    struct Case {
        std::string extra;
        bool accepted;
    };
    // The first two still fit the longest URL the server reads, so they reach the parser.
    const Case cases[] = {
        {nested("[", 2600), false},
        {nested("{\"a\":", 550), false},
        {nested("[", 200000), false},
        {R"({"userId":{"a":1}})", false},
        {R"({"userId":12345678901234567890})", false},
        {R"({"userId":"","3rdplatform":""})", false},
        {R"({"userId":"a\u0000b"})", false},
        {R"({"userId":"\ud800"})", false},
        {R"(["userId","x"])", false},
        {"{\"userId\":\"\xff\xfe\"}", false},
        {"null", false},
        {R"({"userId":-5,"3rdplatform":7})", true},
    };
    for (const auto& c : cases) {
        const auto result =
            send("GET", route.endpoint, encode({{"extra", c.extra}, {"ostype", "2"}, {"version", "1.5.9"}}));
        expectWellFormed(route, result, "extra " + printable(c.extra));
        // Fully escaped, 2600 brackets take 7800 characters, so that case must be answered with
        // 200 and a refusal in the JSON. The 200,000 brackets lie far beyond the limit; their
        // status is left open here and only the general reply check applies.
        if (urlEncode(c.extra).size() < 8000) {
            ASSERT_TRUE(result);
            EXPECT_EQ(result->status, 200) << printable(c.extra);
        }
        if (result && result->status == 200) {
            // With status 200 the verdict is in errorcode: it must be "0" exactly when the case is
            // marked accepted.
            EXPECT_EQ(member(parseJson(result->body), "errorcode") == "0", c.accepted) << printable(c.extra);
        }
    }
    const auto good =
        getJson("3rd_login.php", {{"extra", R"({"userId":"u-1"})"}, {"ostype", "2"}, {"version", "1.5.9"}});
    EXPECT_EQ(member(good, "errorcode"), "0");
}

// Text that is not UTF-8 is refused where it comes in, with the route's
// usual error, and nothing of it comes back: every reply stays UTF-8 JSON.
TEST_F(MalformedRequestTest, TextThatIsNotUtf8IsRefusedAndNeverEchoed) {
    // RapidJSON does not check the encoding of strings unless asked, so the flag is what turns a
    // stray byte in a reply into a parse error. The missing-result check uses EXPECT because
    // ASSERT cannot be used in a lambda that returns a value; the caller then gets a null
    // document.
    auto strictJson = [](const httplib::Result& result, const std::string& context) {
        rapidjson::Document document;
        EXPECT_TRUE(result) << context;
        if (!result) return document;
        document.Parse<rapidjson::kParseValidateEncodingFlag>(result->body.c_str(), result->body.size());
        EXPECT_FALSE(document.HasParseError()) << context << ": " << printable(result->body);
        return document;
    };
    // Quoted as it is: the test texts hold no '"' or '\\'.
    auto jsonText = [](const std::string& text) { return "\"" + text + "\""; };
    // Shared by the cases through their reference captures, so each run gets an account name not
    // used before.
    int accounts = 0;

    struct Case {
        const char* name;
        std::function<void(const std::string& text, bool utf8, const std::string& context)> run;
    };
    const Case cases[] = {
        {"buyDiamond.php tradeno",
         [&](const std::string& text, bool utf8, const std::string& context) {
             const Account account = player("trader" + std::to_string(accounts++));
             const std::string tradeNo = "T-" + text;
             const std::string user = std::to_string(account.userId);
             // The signature is made over the damaged trade number, so the request is refused for
             // its text and not for a wrong signature.
             const auto reply = strictJson(post("buyDiamond.php", {{"token", sign(tradeNo + user + "0" + "1" + "0")},
                                                                   {"tradeno", tradeNo},
                                                                   {"userid", user},
                                                                   {"diamond", "0"},
                                                                   {"itemid", "1"},
                                                                   {"totalfee", "0"},
                                                                   {"usertoken", account.token}}),
                                           context);
             EXPECT_EQ(member(reply, "tradeno"), utf8 ? tradeNo : "") << context;
             if (!utf8) {
                 EXPECT_EQ(member(reply, "errorstr"), "7") << context;
             }
             // The reply's signature must hold on both paths, including a refusal whose tradeno is
             // left empty.
             EXPECT_TRUE(tradeReplyVerifies(reply)) << context;
         }},
        {"/__control/fault rule key",
         [&](const std::string& text, bool utf8, const std::string& context) {
             const auto result = control("fault", "{\"kind\":\"http500\"," + jsonText("k" + text) + ":1}");
             const auto reply = strictJson(result, context);
             ASSERT_TRUE(result);
             EXPECT_EQ(result->status, 400) << context;
             // Both variants end in status 400, so only the message tells them apart: valid text
             // gets as far as the key lookup and is quoted back, while invalid text is refused for
             // its encoding.
             EXPECT_EQ(member(reply, "error"), utf8 ? "unknown fault key k" + text : "the body is UTF-8 text")
                 << context;
             // A rule that had been taken up in spite of the 400 could show here as a failing
             // ordinary request.
             EXPECT_EQ(get("getTime.php")->status, 200) << context;
         }},
        {"/__control/reward other and memo",
         [&](const std::string& text, bool utf8, const std::string& context) {
             const Account account = newAccount("rewarded" + std::to_string(accounts++));
             const std::string user = std::to_string(account.userId);
             // Two rewards are sent, one with the text in "other" and one with it in "memo". The
             // checks below rely on their being listed in that order.
             for (const char* key : {"other", "memo"}) {
                 const auto result = control("reward", "{\"userid\":" + user + ",\"diamond\":5,\"" + key +
                                                           "\":" + jsonText(text) + "}");
                 strictJson(result, context);
                 ASSERT_TRUE(result);
                 EXPECT_EQ(result->status, utf8 ? 200 : 400) << context << " " << key;
             }
             const auto rewards = strictJson(get("getReward.php", {{"token", account.token}}), context);
             ASSERT_TRUE(rewards.IsObject() && rewards.HasMember("result") && rewards["result"].IsArray());
             const auto& list = rewards["result"];
             // The count shows that a refused reward was not stored in part: both are listed or
             // neither is.
             ASSERT_EQ(list.Size(), utf8 ? 2u : 0u) << context;
             if (utf8) {
                 EXPECT_EQ(member(list[0], "other"), text) << context;
                 EXPECT_EQ(member(list[1], "memo"), text) << context;
             }
         }},
        {"saveData.php values",
         [&](const std::string& text, bool utf8, const std::string& context) {
             for (const char* key : {"currentGold", "heroData", "treasureGilded"}) {
                 // A fresh account for each key means that nothing was saved before, so "NoData"
                 // after a refusal proves that the refused save left nothing behind.
                 const Account account = newAccount("saver" + std::to_string(accounts++));
                 auto values = saveValues(1);
                 values[key] = "1" + text;
                 const auto saved = strictJson(
                     post("saveData.php", saveFields(account, values, std::to_string(std::time(nullptr)))), context);
                 EXPECT_EQ(member(saved, "errorcode"), utf8 ? "0" : "1") << context << " " << key;
                 EXPECT_EQ(member(saved, "errorstr"), utf8 ? "Success" : "Bad Field") << context << " " << key;
                 const auto load = strictJson(get("getData.php", {{"token", account.token}}), context);
                 EXPECT_EQ(member(load, "errorstr"), utf8 ? "Success" : "NoData") << context << " " << key;
                 if (utf8 && load.HasMember("result") && load["result"].IsArray() && !load["result"].Empty()) {
                     EXPECT_EQ(member(load["result"][0], key), "1" + text) << context;
                 }
             }
         }},
    };
    struct Text {
        std::string text;
        bool utf8;
    };
    // The last text is the only one expected to pass. It keeps the test from being satisfied by a
    // server that refuses everything outside ASCII.
    const Text texts[] = {
        {"\xFF\xFE", false},        {"\xC3", false},          {"\xC0\xAF", false},
        {"\xED\xA0\x80", false},    {"x\xE5\x86", false},     {"冲啊-€-𝄞", true},
    };
    for (const auto& c : cases) {
        for (const auto& t : texts) {
            c.run(t.text, t.utf8, std::string(c.name) + " with " + printable(t.text));
            // An ASSERT inside a case leaves only that case's lambda, so the loop has to stop here
            // by itself.
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

}  // namespace
}  // namespace servertest
