/*
 * Answers the game client's requests: logins, saved games, diamond trades and rewards, rankings,
 * messages and barrages. handle() finds the endpoint in kRoutes and passes the fields, the fault
 * plan and the peer to one handler as a Call. A typical handler turns the session token into an
 * account, checks the fields and any signature, and only then has the store change something. The
 * login handlers end in loginSuccess(), which issues the token that later requests carry. Of the
 * fault plan, only badSignature, notYet and saveState are acted on here, as they need a handler's
 * knowledge.
 */
#include "server/GameEndpoints.h"

#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "model/base/SaveFieldNames.h"
#include "model/base/RequestSignature.h"
#include "platform/base/RapidJson.h"
#include "server/JsonWriter.h"
#include "server/PasswordHasher.h"
#include "server/PayConfig.h"
#include "server/ServerOptions.h"
#include "server/ServerStore.h"
#include "server/SessionTokens.h"
#include "server/TextCheck.h"
#include "server/WordFilter.h"

namespace {

using Reply = GameEndpoints::Reply;

// Texts the client shows to the player as they are.
const char kTextLogInAgain[] = "Please log in again";
const char kTextBadRequest[] = "Invalid request";
const char kTextEmpty[] = "The text is empty";
const char kTextTooLong[] = "The text is too long or holds characters that cannot be sent";
const char kTextForbidden[] = "The text holds a forbidden word";
const char kTextNoDiamonds[] = "Not enough diamonds";
const char kTextNoNickname[] = "Please set a nickname first";
const char kTextServerError[] = "Server error";
const char kTextTooManyLogins[] = "Too many failed logins: please try again later";
const char kTextTooManyRequests[] = "Too many requests from your network: please try again later";

// Longer than any name an account can have (registration allows 64 bytes).
constexpr std::size_t kMaxUsernameBytes = 64;
// Upper limit for the delay put on a locked login's reply, however long the lock still lasts.
constexpr std::int64_t kMaxLockedDelayMs = 1000;

// One value may take the whole of the save's room.
constexpr std::size_t kMaxSaveValue = GameEndpoints::kMaxSaveBytes;

// Where "highestZone" stands among the save values.
constexpr std::size_t kHighestZoneIndex = 12;
// Checks the two letters that mark "highestZone", 'h' at 0 and 'Z' at 7, so the build stops if the
// list is reordered. saveData() picks the zone by this index and would otherwise rank players by
// another value.
static_assert(saveFieldNames::kSaveValueNames[kHighestZoneIndex][0] == 'h' &&
                  saveFieldNames::kSaveValueNames[kHighestZoneIndex][7] == 'Z',
              "the highest zone's place among the save values");

// What the game writes into a save value: numbers and JSON texts, laid out
// with tabs and line feeds at most. Any other control byte would be stored
// and served escaped at six bytes each.
bool isSaveText(const std::string& value) {
    for (const char c : value) {
        // Without the cast, bytes of multi-byte characters could be negative and would fall under
        // the 0x20 test as control bytes.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7f) return false;
    }
    return TextCheck::isUtf8(value);
}

// The login-status character that switches the red bag on.
constexpr std::size_t kRedBagFeature = 5;
constexpr int kMessagesOnOpen = 30;
constexpr int kSmallMessagesOnOpen = 20;
constexpr int kMessagesPerPull = 20;
constexpr int kBarragesPerZone = 50;
constexpr int kRankingTop = 50;
constexpr int kRankingNeighbours = 5;

std::int64_t now() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::string today() {
    const std::time_t t = std::time(nullptr);
    // localtime_r fills this local struct, so requests on several threads do not share a result.
    // The day changes at midnight in the server's own time zone.
    std::tm local{};
    localtime_r(&t, &local);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

// Flips the first digit so a signed reply no longer verifies.
std::string spoiled(std::string signature) {
    if (!signature.empty()) signature[0] = signature[0] == '0' ? '1' : '0';
    return signature;
}

int randomBetween(int low, int high) {
    // Both ends are included: for 1 to 20 the remainder runs from 0 to 19 and low is added. high
    // must not be below low. If no random bytes can be had, the result is low, the smallest
    // outcome.
    unsigned int value = 0;
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&value), sizeof value) != 1) return low;
    return low + static_cast<int>(value % static_cast<unsigned int>(high - low + 1));
}

std::string rankGroup(std::int64_t rank) {
    // Each bound belongs to the better group: rank 10 is still "Champion", 11 is "Diamond", and
    // 101 is the first "Silver".
    if (rank <= 10) return "Champion";
    if (rank <= 50) return "Diamond";
    if (rank <= 100) return "Gold";
    return "Silver";
}

void writeRankRow(JsonWriter& json, const ServerStore::RankRow& row, std::int64_t me) {
    // The player's own row is found by account id, so it is marked "owner" in the top list as well
    // as among the neighbours.
    json.beginObject()
        .member("type", row.accountId == me ? "owner" : "other")
        .member("rank", std::to_string(row.rank))
        .member("nickname", row.nickname)
        .member("country", row.country)
        .member("highestzone", std::to_string(row.highestZone))
        .endObject();
}

void writeMessages(JsonWriter& json, const char* key, const std::vector<ServerStore::Message>& list) {
    json.key(key).beginArray();
    for (const auto& message : list)
        json.beginObject()
            .member("mid", message.mid)
            .member("name", message.name)
            .member("memo", message.memo)
            .member("mcolor", message.mcolor)
            .endObject();
    json.endArray();
}

// The purchase record's check: the text's bytes combined with the key's.
// The client sends it at the text's full length, zero bytes included.
std::string combined(const std::string& text, const std::string& key) {
    std::string out;
    // An empty key gives an empty result and also keeps the remainder below from dividing by zero.
    // Otherwise the key repeats along the text: with a two-byte key, bytes 0, 2 and 4 use its
    // first byte. For example, 0x41 combined with 0x03 gives 0x42.
    if (key.empty()) return out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) out.push_back(static_cast<char>(text[i] ^ key[i % key.size()]));
    return out;
}

}  // namespace


// knows() and handle() both read this table, but only knows() compares the method. A new endpoint
// needs a row here and, if its handler calls sessionAccount(), also its name in carriesSession().
const GameEndpoints::Route GameEndpoints::kRoutes[] = {
    {"login.php", "GET", &GameEndpoints::login},
    {"register.php", "GET", &GameEndpoints::registerAccount},
    {"3rd_login.php", "GET", &GameEndpoints::sdkLogin},
    {"getData.php", "GET", &GameEndpoints::getData},
    {"getReward.php", "GET", &GameEndpoints::getReward},
    {"purchase_check/pay_config.json", "GET", &GameEndpoints::payConfig},
    {"getTime.php", "GET", &GameEndpoints::serverTime},
    {"saveData.php", "POST", &GameEndpoints::saveData},
    {"buyDiamond.php", "POST", &GameEndpoints::buyDiamond},
    {"setNick.php", "POST", &GameEndpoints::setNick},
    {"getRank.php", "POST", &GameEndpoints::getRank},
    {"getMessage.php", "POST", &GameEndpoints::getMessage},
    {"sendMessage.php", "POST", &GameEndpoints::sendMessage},
    {"sendBarrage.php", "POST", &GameEndpoints::sendBarrage},
    {"getBarrage.php", "POST", &GameEndpoints::getBarrage},
    {"savePurchase.php", "POST", &GameEndpoints::savePurchase},
    {"getStatus.php", "POST", &GameEndpoints::getStatus},
    {"activity.php", "POST", &GameEndpoints::activity},
    {"check_panding_transaction.php", "GET", &GameEndpoints::pendingOrders},
    {"complete_transaction.php", "GET", &GameEndpoints::completeOrder},
};

// The decoy is hashed once with the same hasher as real passwords, so checking against it in
// login() costs the same work. The two sets of throttle limits differ in their failure counts but
// share one lock time.
GameEndpoints::GameEndpoints(ServerStore& store, const ServerOptions& options, Secrets secrets,
                             const PayConfig& payConfig, const WordFilter& words, const PasswordHasher& hasher)
    : store_(store),
      options_(options),
      secrets_(std::move(secrets)),
      payConfig_(payConfig),
      words_(words),
      hasher_(hasher),
      decoyHash_(hasher.hash("decoy")),
      throttle_({options.loginFreeFailures, options.loginLockFailures, options.loginLockSeconds},
                {options.accountFreeFailures, options.accountLockFailures, options.loginLockSeconds}) {}

// The comparison is exact, so an endpoint asked for with the wrong method, or with "get" in lower
// case, is not known.
bool GameEndpoints::knows(const std::string& method, const std::string& endpoint) {
    for (const auto& route : kRoutes)
        if (endpoint == route.endpoint && method == route.method) return true;
    return false;
}

// Kept by hand beside the route table: it lists the endpoints whose handlers call
// sessionAccount(). getMessage.php and sendBarrage.php are absent because theirs do not.
bool GameEndpoints::carriesSession(const std::string& endpoint) {
    for (const char* name : {"getData.php", "getReward.php", "saveData.php", "buyDiamond.php", "setNick.php",
                             "getRank.php", "sendMessage.php", "getBarrage.php", "savePurchase.php", "getStatus.php",
                             "activity.php"})
        if (endpoint == name) return true;
    return false;
}

Reply GameEndpoints::tooOften(const std::string& method, const std::string& endpoint) {
    // The three login endpoints refuse in the login reply's own form, which carries a text the
    // client can show to the player. Everything else, including a login sent with the wrong
    // method, gets a bare 503.
    if (knows(method, endpoint) && (endpoint == "login.php" || endpoint == "register.php" || endpoint == "3rd_login.php"))
        return loginFailure("1", "Too Many", kTextTooManyRequests);
    Reply reply;
    reply.status = 503;
    reply.body = "{}";
    return reply;
}

bool GameEndpoints::loginGoesFirst(const FormFields& fields, const std::string& peer) {
    // The name is cut to the same length as in login(), since the throttle would otherwise be
    // asked about a different name than the one it counted. A request without a username gets no
    // preference.
    const auto username = fields.value("username");
    return username && throttle_.known(username->substr(0, kMaxUsernameBytes), peer);
}

Reply GameEndpoints::handle(const std::string& endpoint, const FormFields& fields, const FaultInjector::Plan& plan,
                            const std::string& peer) {
    const Call call{fields, plan, peer};
    // The endpoint alone selects the handler, and a name missing from the table gets 404.
    for (const auto& route : kRoutes)
        if (endpoint == route.endpoint) return (this->*route.handler)(call);
    Reply reply;
    reply.status = 404;
    reply.body = "{}";
    return reply;
}

std::string GameEndpoints::sign(const std::string& text) const { return RequestSignature::of(text, secrets_.signSalt); }

// The length is checked first, so anything but a 64-byte token costs no digest and no store
// lookup. The store is asked by digest because loginSuccess() saved only that. The field's name is
// a parameter because buyDiamond() has its session in "usertoken" and a signature in "token".
std::optional<std::int64_t> GameEndpoints::sessionAccount(const FormFields& fields, const char* name) {
    const auto token = fields.value(name);
    if (!token || token->size() != 64) return std::nullopt;
    return store_.sessionAccount(SessionTokens::digest(*token), now());
}

// Limits here count characters, not bytes, so callers that also care about size test it
// themselves. A text that cannot be counted and an empty one both fail.
bool GameEndpoints::wellFormedText(const std::string& text, int maxCharacters, int maxLineFeeds) const {
    const auto count = TextCheck::countCharacters(text, maxLineFeeds);
    return count && *count >= 1 && *count <= maxCharacters;
}

Reply GameEndpoints::replyOf(std::string body) {
    Reply reply;
    reply.body = std::move(body);
    return reply;
}

Reply GameEndpoints::codeReply(const char* code, const std::string& errorstr) {
    return replyOf(JsonWriter().beginObject().member("errorcode", code).member("errorstr", errorstr).endObject().str());
}

// ---- accounts ----

std::string GameEndpoints::versionList() const {
    // ",1.5.9,1.6.0,": the client looks for its version between commas.
    std::string list = ",";
    std::stringstream parts(options_.acceptedVersions);
    std::string part;
    while (std::getline(parts, part, ',')) {
        while (!part.empty() && part.front() == ' ') part.erase(part.begin());
        while (!part.empty() && part.back() == ' ') part.pop_back();
        // Empty entries are skipped so no two commas stand together. " 1.5.9, ,1.6.0" becomes
        // ",1.5.9,1.6.0,", and the enclosing commas keep a search for ",1.5," from matching inside
        // 1.5.9.
        if (!part.empty()) list += part + ",";
    }
    return list;
}

Reply GameEndpoints::loginSuccess(std::int64_t accountId) {
    const std::string token = SessionTokens::generate();
    // An empty token means none could be generated, so the login stops before a session is stored
    // for it.
    if (token.empty()) return loginFailure("3", "Error", kTextServerError);
    const std::int64_t issued = now();
    // The store gets the digest and the client gets the token itself, so the token cannot be read
    // back from the session record. Hours are widened before multiplying: 24 hours become 86400
    // seconds, and a large setting does not overflow int.
    store_.createSession(accountId, SessionTokens::digest(token), issued,
                         issued + static_cast<std::int64_t>(options_.sessionHours) * 3600);
    return replyOf(JsonWriter()
                       .beginObject()
                       .member("result", token)
                       .member("errorstr", "Success")
                       .member("errorcode", "0")
                       .member("versioncode", versionList())
                       .member("loginstatus", options_.loginStatus)
                       .member("info", options_.notice)
                       .endObject()
                       .str());
}

Reply GameEndpoints::loginFailure(const char* code, const char* errorstr, const std::string& result) {
    return replyOf(JsonWriter()
                       .beginObject()
                       .member("result", result)
                       .member("errorstr", errorstr)
                       .member("errorcode", code)
                       .endObject()
                       .str());
}

Reply GameEndpoints::login(const Call& call) {
    const FormFields& fields = call.fields;
    const auto username = fields.value("username");
    const auto password = fields.value("password");
    if (!username || !password || username->empty() || password->empty())
        return loginFailure("4", "Bad Request", "Please enter a user name and a password");
    // Names longer than any account's are counted by their start, so the
    // counts stay small whatever is sent.
    const std::string name = username->substr(0, kMaxUsernameBytes);
    // Counted before the hash, so tries sent side by side get none extra.
    if (const auto wait = throttle_.attempt(name, call.peer, LoginThrottle::Clock::now());
        wait > LoginThrottle::Clock::duration::zero()) {
        // Answered late, holding no thread, so a guesser cannot even learn
        // of the lock at full speed.
        Reply refused = loginFailure("1", "Locked", kTextTooManyLogins);
        // The smaller value is taken while still 64 bits wide and then narrowed. A lock with 30 s
        // left delays the reply 1000 ms, and one with 250 ms left delays it 250 ms.
        refused.delayMs = static_cast<int>(std::min<std::int64_t>(
            kMaxLockedDelayMs, std::chrono::duration_cast<std::chrono::milliseconds>(wait).count()));
        return refused;
    }
    // Looked up by the full name, not the shortened one, so a longer name cannot reach the account
    // that matches its first 64 bytes.
    const auto account = store_.findLogin(*username);
    // An unknown name costs the same hash as a wrong password, so the time
    // taken does not tell which names exist.
    const bool verified = hasher_.verify(*password, account ? account->passwordHash : decoyHash_);
    // Both tests are needed: for an unknown name the password was checked against the decoy, so a
    // match there must still not count as a login.
    if (!account || !verified) {
        return account ? loginFailure("1", "Password Fail", "Wrong password")
                       : loginFailure("1", "No Exist", "No such account");
    }
    // Reported under the same shortened name and peer as the attempt above, so both calls concern
    // the same counts.
    throttle_.succeeded(name, call.peer);
    return loginSuccess(account->accountId);
}

// A name must keep within 32 characters and also 64 bytes. For three-byte characters the byte
// limit comes first: 21 of them take 63 bytes and fit, while 22 take 66 and are refused. A valid
// registration ends as a login, with no second request needed.
Reply GameEndpoints::registerAccount(const Call& call) {
    const FormFields& fields = call.fields;
    const auto username = fields.value("username");
    const auto password = fields.value("password");
    // "sdk:" names belong to SDK logins.
    if (!username || !password || !wellFormedText(*username, 32, 0) || username->size() > 64 ||
        username->rfind("sdk:", 0) == 0 || !wellFormedText(*password, 128, 0) || password->size() > 128)
        return loginFailure("4", "Invalid", "The user name or password is not valid");
    // Hashing comes after the checks, so refused input does not cost a hash. An empty hash means
    // hashing failed, and no account may be created with it.
    const std::string hash = hasher_.hash(*password);
    if (hash.empty()) return loginFailure("3", "Error", kTextServerError);
    const auto accountId = store_.createAccount(*username, hash, options_.initialDiamonds, now());
    if (!accountId) return loginFailure("1", "Exist", "The account already exists");
    // Its first address: a correct login from there is never held back.
    throttle_.succeeded(username->substr(0, kMaxUsernameBytes), call.peer);
    return loginSuccess(*accountId);
}

// Maps a platform identity to an ordinary account with a derived name, created at its first login.
// From then on the same identity finds the same account.
Reply GameEndpoints::sdkLogin(const Call& call) {
    const FormFields& fields = call.fields;
    // Nothing here can ask the SDK's maker whether the account is real, so
    // SDK accounts are taken on trust only where that is switched on.
    if (!options_.trustSdkLogin)
        return loginFailure("5", "Unsupported", "This server does not accept platform logins");
    const auto extra = fields.value("extra");
    rapidjson::Document account;
    if (extra) account.Parse(extra->c_str(), extra->size());
    if (!extra || account.HasParseError() || !account.IsObject())
        return loginFailure("4", "Bad Request", kTextBadRequest);
    // Reads ids sent as JSON text or as whole numbers, so 42 and "42" lead to the same account. A
    // member that is absent or of another type reads as empty.
    auto textOf = [&](const char* key) -> std::string {
        const auto member = account.FindMember(key);
        if (member == account.MemberEnd()) return std::string();
        // At its full length: an id with a zero byte must not pass as its first part.
        if (member->value.IsString())
            return std::string(member->value.GetString(), member->value.GetStringLength());
        if (member->value.IsInt64()) return std::to_string(member->value.GetInt64());
        return std::string();
    };
    const std::string userId = textOf("userId");
    const std::string platform = textOf("3rdplatform");
    if (!wellFormedText(userId, 64, 0) || (!platform.empty() && !wellFormedText(platform, 32, 0)))
        return loginFailure("4", "Bad Request", kTextBadRequest);
    // User 42 on platform "ab" becomes "sdk:ab:42", and without a platform "sdk:42".
    // registerAccount() refuses this prefix, so no player can register such a name first.
    const std::string name = "sdk:" + (platform.empty() ? std::string() : platform + ":") + userId;
    auto accountId = store_.accountByName(name);
    // "!" is no password hash at all: such an account never logs in by password.
    if (!accountId) accountId = store_.createAccount(name, "!", options_.initialDiamonds, now());
    // Creation also fails when another request made the same account after the first lookup; a
    // second lookup then finds it. Only if that fails too is it a server error.
    if (!accountId) accountId = store_.accountByName(name);
    if (!accountId) return loginFailure("3", "Error", kTextServerError);
    return loginSuccess(*accountId);
}

// ---- saved game ----

Reply GameEndpoints::getData(const Call& call) {
    const FormFields& fields = call.fields;
    const FaultInjector::Plan& plan = call.plan;
    const auto accountId = sessionAccount(fields);
    if (!accountId) {
        return replyOf(JsonWriter()
                           .beginObject()
                           .member("errorcode", "1")
                           .member("errorstr", "Error")
                           .member("result", kTextLogInAgain)
                           .endObject()
                           .str());
    }
    // The login version sent from here returns with each save, and saveData() hands it to the
    // store, which decides whether the save is accepted.
    ServerStore::Load load = store_.beginLoad(*accountId, today());
    const std::string userId = std::to_string(*accountId);
    const std::string loginVersion = std::to_string(load.loginVersion);
    const char* notice = load.rewardsWaiting ? "1" : "0";

    // Both replies carry the same members around their "result".
    auto answer = [&](const char* errorstr, const std::string& result, bool resultIsJson) {
        // The check covers the bytes of the result alone. A JSON result is therefore inserted
        // unchanged below, since writing it again could alter the bytes and break the signature.
        const std::string check = sign(result);
        JsonWriter json;
        json.beginObject().member("errorcode", "0").member("errorstr", errorstr).key("result");
        if (resultIsJson)
            json.rawValue(result);
        else
            json.text(result);
        json.member("rewardDiamond", load.awayDiamond)
            .member("loginVersion", loginVersion)
            .member("notice", notice)
            .member("chkToken", plan.badSignature ? spoiled(check) : check)
            .endObject();
        return replyOf(json.str());
    };
    // An account without a save still gets a signed reply, with its user id as the result in place
    // of the record.
    if (!load.hasSave) return answer("NoData", userId, false);

    // Parsed in place: the texts are read from the stored one, not copied.
    rapidjson::Document saved;
    // ParseInsitu rewrites the buffer, and the parsed strings point into it. load.saveFields must
    // therefore stay alive and unchanged while saved is in use, and it is no longer valid JSON to
    // store or send.
    saved.ParseInsitu(load.saveFields.data());
    if (saved.HasParseError() || !saved.IsObject()) throw std::runtime_error("a stored save is damaged");
    // A value missing from the save, or not stored as text, is served as an empty text, so the
    // record keeps all its members.
    auto savedText = [&](const char* key) -> std::string {
        const auto member = saved.FindMember(key);
        return member != saved.MemberEnd() && member->value.IsString()
                   ? std::string(member->value.GetString(), member->value.GetStringLength())
                   : std::string();
    };

    JsonWriter record;
    record.beginArray().beginObject();
    for (const char* key : saveFieldNames::kRecordHead) record.member(key, savedText(key));
    // Time away cannot be negative: saved at 1000 and loaded at 4600 gives 3600 seconds, but if
    // the clock was set back to 990 it gives 0.
    record.member("offlinetime", std::max<std::int64_t>(0, now() - load.savedAt))
        .member("currentStep", savedText("currentStep"))
        .member("dpsCoefficient", savedText("dpsCoefficient"))
        .member("diamond", load.diamond)
        .member("equip", savedText("equip"))
        .member("userid", userId)
        .member("todayshare", load.sharedToday ? 1 : 0);
    // Sent together or not at all; a player lacking either gets a record with neither member.
    if (load.nickname && load.country) record.member("country", *load.country).member("nickName", *load.nickname);
    record.member("getItems", load.items).endObject().endArray();

    // The signed part runs from just after "result": to the last "]" of the
    // body: exactly this array, since nothing after it holds a bracket.
    return answer("Success", record.str(), true);
}

Reply GameEndpoints::saveData(const Call& call) {
    const FormFields& fields = call.fields;
    const FaultInjector::Plan& plan = call.plan;
    // A forced state is answered before the session and field checks, so it shows whatever the
    // request holds, and the store is not touched.
    if (plan.saveState) return codeReply(std::to_string(*plan.saveState).c_str(), "Forced");
    const auto accountId = sessionAccount(fields);
    // The session is gone when the account logged in on another device.
    if (!accountId) return codeReply("2", "Logged In");
    const std::string* token = fields.find("token");

    // size counts the token for the later reserve, but the save limit leaves it out. A 64-byte
    // token with 40000 bytes of values makes 40064; with 5000 bytes of equip, 45000 is compared
    // with kMaxSaveBytes.
    std::size_t size = token->size();
    // Pointers into the form fields, in the order of kSaveKeys. The signature and the stored save
    // both walk this array, so the order must match the one the client signs in. A single missing
    // value refuses the save as a whole.
    std::array<const std::string*, std::size(kSaveKeys)> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = fields.find(kSaveKeys[i]);
        // Values are served back in a JSON reply, so they must be UTF-8.
        if (!values[i] || values[i]->size() > kMaxSaveValue || !isSaveText(*values[i]))
            return codeReply("1", "Bad Field");
        size += values[i]->size();
    }
    const std::string* localTime = fields.find("localtime");
    const std::string* equip = fields.find("equip");
    const std::string* check = fields.find("chkToken");
    const std::string* loginVersion = fields.find("loginVersion");
    if (!localTime || !equip || !check || !loginVersion || equip->size() > kMaxSaveValue || !isSaveText(*equip) ||
        size - token->size() + equip->size() > kMaxSaveBytes)
        return codeReply("1", "Bad Field");
    // The signed text is the token, the values, the local time and equip, with nothing between
    // them, so moving any part makes every honest save fail. The reserve includes the salt's
    // length to leave room for it at the end.
    std::string signedText;
    signedText.reserve(size + localTime->size() + equip->size() + secrets_.signSalt.size());
    signedText += *token;
    for (const std::string* value : values) signedText += *value;
    signedText += *localTime;
    signedText += *equip;
    // Moved in: the salt is added in place rather than to a copy.
    if (RequestSignature::of(std::move(signedText), secrets_.signSalt) != *check) return codeReply("1", "Bad Signature");
    // The signature covers the time as it was sent; only afterwards is it read as a number, from 0
    // to 2^40 seconds.
    const auto seconds = TextCheck::toInteger(*localTime, 0, 1LL << 40);
    if (!seconds) return codeReply("1", "Bad Field");

    // Values are stored as JSON texts under the names they came with, even those that hold
    // numbers. getData() relies on this, as its reader takes any other type for an empty value.
    JsonWriter stored;
    stored.beginObject();
    for (std::size_t i = 0; i < values.size(); ++i) stored.member(kSaveKeys[i], *values[i]);
    stored.member("equip", *equip).endObject();

    // Read as the client reads numbers that travel as text.
    const std::int64_t savedZone =
        std::clamp<std::int64_t>(TextCheck::leadingNumber(*values[kHighestZoneIndex]), 0, INT32_MAX);
    // Code 2 is the same answer a missing session gets, so the client learns of a login elsewhere
    // in one way whichever check notices it. Code 3 reports a save the store found out of step.
    switch (store_.storeSave(*accountId, *loginVersion, stored.str(), now(), *seconds, savedZone)) {
    case ServerStore::SaveOutcome::Saved: return codeReply("0", "Success");
    case ServerStore::SaveOutcome::LoggedInElsewhere: return codeReply("2", "Logged In");
    case ServerStore::SaveOutcome::OutOfStep: return codeReply("3", "Out Of Step");
    }
    return codeReply("1", "Error");
}

// ---- diamonds ----

Reply GameEndpoints::buyDiamond(const Call& call) {
    const FormFields& fields = call.fields;
    const FaultInjector::Plan& plan = call.plan;
    const std::string tradeNo = fields.value("tradeno").value_or("");
    const bool tradeNoValid = TextCheck::countCharacters(tradeNo, 0) && !tradeNo.empty() && tradeNo.size() <= 128;
    // A refused number is not echoed: the reply names no trade then.
    const std::string shownTradeNo = tradeNoValid ? tradeNo : std::string();
    const std::string userIdText = fields.value("userid").value_or("");
    const std::string itemText = fields.value("itemid").value_or("");
    // An unreadable user or item id becomes 0 instead of ending the request here, because every
    // reply, refusals included, carries both ids and signs them.
    const std::int64_t userId = TextCheck::toInteger(userIdText, 0, INT32_MAX).value_or(0);
    const int itemId = static_cast<int>(TextCheck::toInteger(itemText, 0, 1000000).value_or(0));

    // Signs the values shown in the reply, joined without separators and with a fixed "0" before
    // the item. Trade "T1", user 7, 50 diamonds and item 3 give "T175003". The balance signed must
    // be the one sent, so both come from the same argument.
    auto answer = [&](const std::string& code, const std::string& errorstr, std::int64_t diamond) {
        const std::string token =
            sign(shownTradeNo + std::to_string(userId) + std::to_string(diamond) + "0" + std::to_string(itemId));
        return replyOf(JsonWriter()
                           .beginObject()
                           .member("errorcode", code)
                           .member("errorstr", errorstr)
                           .member("tradeno", shownTradeNo)
                           .member("userid", userId)
                           .member("itemid", itemId)
                           .member("diamond", diamond)
                           .member("token", plan.badSignature ? spoiled(token) : token)
                           .endObject()
                           .str());
    };

    // In this request "token" holds the signature and "usertoken" the session.
    const auto signature = fields.value("token");
    const auto diamondText = fields.value("diamond");
    const auto fee = fields.value("totalfee");
    // The errorstr tells the refusals apart: "7" for missing fields or a bad trade number, "5" for
    // the session, "4" for the signature. The balance stays 0 until the session is confirmed, as
    // there is no account to read it from.
    if (!signature || !diamondText || !fee || !fields.value("userid") || !fields.value("itemid") || !tradeNoValid)
        return answer("1", "7", 0);
    const auto accountId = sessionAccount(fields, "usertoken");
    // The session must belong to the user the request names, so a valid session cannot trade for
    // another account.
    if (!accountId || *accountId != userId) return answer("1", "5", 0);
    // Built from the texts as they arrived, not from the parsed numbers: a user id sent as "007"
    // was signed as "007", and "7" would not match.
    if (sign(tradeNo + userIdText + *diamondText + itemText + *fee) != *signature)
        return answer("1", "4", store_.diamonds(*accountId));
    // Placed after all checks but before the trade, so nothing is credited and the same trade
    // number can be sent again later.
    if (plan.notYet) return answer("9", "9", store_.diamonds(*accountId));

    // The feature is the sixth character of the login status: "000001" turns the red bag on. The
    // length is tested before the character is read, so a short status such as "00000" counts as
    // off.
    const ItemCatalog::Rule rule = ItemCatalog::rule(itemId);
    // The red bag exists only for accounts whose login status enables it.
    if (rule.kind == ItemCatalog::Kind::RedBag &&
        (options_.loginStatus.size() <= kRedBagFeature || options_.loginStatus[kRedBagFeature] != '1'))
        return answer("1", "2", store_.diamonds(*accountId));

    // The item's rule and price come from the server's own catalogue and pay configuration. The
    // fee and diamond texts sent by the client serve only the signature check and do not reach the
    // store.
    ServerStore::TradeInput input;
    input.accountId = *accountId;
    input.tradeNo = tradeNo;
    input.itemId = itemId;
    input.rule = rule;
    input.price = payConfig_.price(itemId);
    input.today = today();
    input.now = now();
    input.trustUnknownOrders = options_.trustClientOrders;
    // Drawn for every trade, before it is known whether the item is a red bag; the store receives
    // it with the rule.
    input.redBagDiamonds = randomBetween(1, 20);
    const auto result = store_.trade(input);
    return answer(result.errorcode, result.errorstr, result.diamond);
}

Reply GameEndpoints::getReward(const Call& call) {
    const FormFields& fields = call.fields;
    const FaultInjector::Plan& plan = call.plan;
    const auto accountId = sessionAccount(fields);
    if (!accountId) return codeReply("1", "Error");
    const std::string token = fields.value("token").value_or("");
    const auto rewards = store_.takeRewards(*accountId, now());

    // The list is finished as text first, because the same bytes are signed and then inserted raw
    // into the reply. With no rewards waiting, the signed text is "[]".
    JsonWriter list;
    list.beginArray();
    for (const auto& reward : rewards)
        list.beginObject()
            .member("token", token)
            .member("rewardType", std::to_string(reward.rewardType))
            .member("gold", reward.gold)
            .member("diamond", reward.diamond)
            .member("heroSouls", reward.heroSouls)
            .member("ascend", reward.ascend)
            .member("monsterCard", reward.monsterCard)
            .member("other", reward.other)
            .member("memo", reward.memo)
            .endObject();
    list.endArray();
    const std::string signedPart = list.str();
    const std::string check = sign(signedPart);
    return replyOf(JsonWriter()
                       .beginObject()
                       .member("errorcode", "0")
                       .member("errorstr", "Success")
                       .key("result")
                       .rawValue(signedPart)
                       .member("chkToken", plan.badSignature ? spoiled(check) : check)
                       .endObject()
                       .str());
}

Reply GameEndpoints::payConfig(const Call&) {
    return replyOf(payConfig_.body());
}

Reply GameEndpoints::serverTime(const Call&) {
    // The body is a bare number of seconds, not a JSON object, hence the different content type.
    Reply reply = replyOf(std::to_string(now()));
    reply.contentType = "text/plain; charset=utf-8";
    return reply;
}

Reply GameEndpoints::savePurchase(const Call& call) {
    const FormFields& fields = call.fields;
    const auto accountId = sessionAccount(fields);
    if (!accountId) return codeReply("1", "Error");
    const std::string item = fields.value("purchaseItemID").value_or("");
    const std::string count = fields.value("purchaseNum").value_or("");
    const std::string amount = fields.value("getNum").value_or("");
    const std::string check = fields.value("checkPurchase").value_or("");
    const auto itemId = TextCheck::toInteger(item, 0, 1000000);
    // Count and amount are kept as the texts they came as, so only their lengths are limited; the
    // item id must be a number because it is stored as one.
    if (!itemId || count.size() > 64 || amount.size() > 256) return codeReply("1", "Bad Field");
    const std::string plain = item + count + amount;
    // Either of the two keys may have made the check. A mismatch does not refuse the request: the
    // purchase is recorded with verified set to false, and the client still gets success.
    const bool verified = !check.empty() && (combined(plain, secrets_.encryptKeyFormal) == check ||
                                             combined(plain, secrets_.encryptKeyTest) == check);
    store_.recordPurchase(*accountId, static_cast<int>(*itemId), count, amount, verified, now());
    return codeReply("0", "Success");
}

Reply GameEndpoints::pendingOrders(const Call& call) {
    const FormFields& fields = call.fields;
    JsonWriter json;
    json.beginObject().key("list").beginArray();
    const auto account = TextCheck::toInteger(fields.value("account").value_or(""), 1, INT64_MAX);
    // An unreadable account number leaves the list empty and is not reported as an error, so the
    // reply has the same shape either way.
    if (account) {
        for (const auto& order : store_.openOrders(*account)) {
            json.beginObject().member("order", order.order).member("type", std::to_string(order.itemId));
            // The price is left out when the order has none, so a reader must not count on the
            // member being there.
            if (!order.price.empty()) json.member("price", order.price);
            json.endObject();
        }
    }
    json.endArray().endObject();
    return replyOf(json.str());
}

Reply GameEndpoints::completeOrder(const Call& call) {
    const FormFields& fields = call.fields;
    const std::string order = fields.value("order").value_or("");
    // An unknown order and one not yet credited share code 1, and only the text tells them apart.
    switch (store_.completeOrder(order)) {
    case ServerStore::CompleteOutcome::Completed: return codeReply("0", "Success");
    case ServerStore::CompleteOutcome::NotCredited: return codeReply("1", "Not Credited");
    case ServerStore::CompleteOutcome::Unknown: break;
    }
    return codeReply("1", "No Exist");
}

// ---- social ----

Reply GameEndpoints::setNick(const Call& call) {
    const FormFields& fields = call.fields;
    const auto accountId = sessionAccount(fields);
    if (!accountId) return codeReply("2", "Error");
    const auto nickname = fields.value("nickname");
    const auto country = fields.value("country");
    // The nickname's two limits meet exactly: 12 characters of up to four bytes each make 48
    // bytes. For the country both limits are 16, so a name with multi-byte characters must be
    // shorter than 16 characters.
    if (!nickname || !country || !wellFormedText(*nickname, 12, 0) || nickname->size() > 48 ||
        !wellFormedText(*country, 16, 0) || country->size() > 16)
        return codeReply("1", "Invalid");
    // The word filter runs before the store call, so a refused nickname is never saved.
    if (!words_.isClean(*nickname)) return codeReply("1", "WordError");
    if (store_.setNickname(*accountId, *nickname, *country) == ServerStore::NickOutcome::Taken)
        return codeReply("1", "Exist");
    return codeReply("0", "Success");
}

Reply GameEndpoints::getRank(const Call& call) {
    const FormFields& fields = call.fields;
    const auto accountId = sessionAccount(fields);
    if (!accountId) return codeReply("1", "Error");
    const auto zone = TextCheck::toInteger(fields.value("highestzone").value_or(""), 0, INT32_MAX);
    const std::string show = fields.value("isshowme").value_or("1");
    if (!zone || (show != "0" && show != "1")) return codeReply("1", "Bad Field");
    // The ranking is updated before it is read, so the lists below already reflect this request.
    // The reached zone is the client's claim, and the bound built from the options goes along for
    // the store to apply. A missing "isshowme" counts as "1".
    store_.updateRanking(*accountId, *zone, show == "1", now(),
                         ServerStore::ReachBound{options_.rankFreeZones, options_.rankSecondsPerZone});

    // A player may have no rank after the update. The reply then says "NoRank", leaves out the
    // group and has an empty "resultme", but still carries the top list.
    const auto me = store_.rankOf(*accountId);
    JsonWriter json;
    json.beginObject().member("errorcode", "0").member("errorstr", me ? "Success" : "NoRank");
    if (me) json.member("group", rankGroup(me->rank));
    json.key("result").beginArray();
    for (const auto& row : store_.topRanking(kRankingTop)) writeRankRow(json, row, *accountId);
    json.endArray().key("resultme").beginArray();
    if (me)
        for (const auto& row : store_.rankingAround(me->rank, kRankingNeighbours, kRankingNeighbours))
            writeRankRow(json, row, *accountId);
    json.endArray().endObject();
    return replyOf(json.str());
}

Reply GameEndpoints::getMessage(const Call& call) {
    const FormFields& fields = call.fields;
    // Type 0 opens both boards at once, and 1 or 2 pulls older messages of one board. "mid" must
    // be a number even for type 0, where it is not used.
    const auto type = TextCheck::toInteger(fields.value("mtype").value_or(""), 0, 2);
    const auto mid = TextCheck::toInteger(fields.value("mid").value_or(""), 0, INT64_MAX);
    if (!type || !mid) return codeReply("1", kTextBadRequest);
    JsonWriter json;
    json.beginObject().member("errorcode", "0").member("errorstr", "Success");
    // Newest first: the board shows the first record lowest, where it opens,
    // and a pull asks for what is older than its smallest id.
    if (*type == 0) {
        writeMessages(json, "dzb", store_.messages(1, 0, kMessagesOnOpen));
        writeMessages(json, "xdxx", store_.messages(2, 0, kSmallMessagesOnOpen));
    } else {
        writeMessages(json, *type == 1 ? "dzb" : "xdxx", store_.messages(static_cast<int>(*type), *mid, kMessagesPerPull));
    }
    json.endObject();
    return replyOf(json.str());
}

Reply GameEndpoints::sendMessage(const Call& call) {
    const FormFields& fields = call.fields;
    // Every refusal carries a diamond balance along with its text. Before the session is known
    // that balance is 0.
    auto refuse = [](const std::string& text, std::int64_t balance) {
        return replyOf(JsonWriter()
                           .beginObject()
                           .member("errorcode", "1")
                           .member("errorstr", text)
                           .member("userdiamond", balance)
                           .endObject()
                           .str());
    };
    const auto accountId = sessionAccount(fields);
    if (!accountId) return refuse(kTextLogInAgain, 0);
    const auto memo = fields.value("memo");
    const auto type = TextCheck::toInteger(fields.value("mtype").value_or(""), 1, 2);
    const auto colour = TextCheck::toInteger(fields.value("mcolor").value_or(""), 0, 99);
    // Read before the remaining checks so their refusals can show it. Once postMessage() has run,
    // its own figure in "after" is used, since the balance may have changed.
    const std::int64_t balance = store_.diamonds(*accountId);
    if (!memo || !type || !colour) return refuse(kTextBadRequest, balance);
    if (memo->empty()) return refuse(kTextEmpty, balance);
    // The composer's limits: 30 characters for the big board, 10 for the small one.
    if (!wellFormedText(*memo, *type == 1 ? 30 : 10, 1)) return refuse(kTextTooLong, balance);
    if (!words_.isClean(*memo)) return refuse(kTextForbidden, balance);

    std::int64_t after = 0;
    // The big board, type 1, costs 10 diamonds and the small one, type 2, costs 20. Posting and
    // price go to the store in one call, so a refusal for want of a nickname or diamonds leaves no
    // message to take back.
    const std::int64_t price = *type == 1 ? 10 : 20;
    switch (store_.postMessage(*accountId, static_cast<int>(*type), *memo, static_cast<int>(*colour), price, now(),
                               after)) {
    case ServerStore::PostOutcome::NoNickname: return refuse(kTextNoNickname, after);
    case ServerStore::PostOutcome::NoDiamonds: return refuse(kTextNoDiamonds, after);
    case ServerStore::PostOutcome::Posted: break;
    }
    return replyOf(JsonWriter()
                       .beginObject()
                       .member("errorcode", "0")
                       .member("errorstr", "Success")
                       .member("userdiamond", after)
                       .endObject()
                       .str());
}

Reply GameEndpoints::sendBarrage(const Call& call) {
    const FormFields& fields = call.fields;
    const auto signature = fields.value("token");
    const auto memo = fields.value("memo");
    const auto time = fields.value("time");
    const auto colourText = fields.value("mcolor");
    const auto zoneText = fields.value("mzone");
    const auto userIdText = fields.value("userid");
    // All six fields must be present before the signature is built, since each text below is read
    // without another test.
    if (!signature || !memo || !time || !colourText || !zoneText || !userIdText) return codeReply("1", kTextBadRequest);
    // The barrage carries no session, only the salted signature.
    if (sign(*zoneText + *userIdText + *memo + *colourText + *time) != *signature)
        return codeReply("1", kTextBadRequest);
    // The numbers are read only after the signature over their original texts has matched.
    const auto userId = TextCheck::toInteger(*userIdText, 1, INT64_MAX);
    const auto zone = TextCheck::toInteger(*zoneText, 1, INT32_MAX);
    const auto colour = TextCheck::toInteger(*colourText, 0, 99);
    const auto sentTime = TextCheck::toInteger(*time, 0, 1LL << 40);
    // Barrages belong to every fifth zone: 5, 10 and 15 are accepted, 12 is refused. The account
    // is looked up as well, because the user id comes from a field and not from a session.
    if (!userId || !zone || *zone % 5 != 0 || !colour || !sentTime || !store_.accountExists(*userId))
        return codeReply("1", kTextBadRequest);
    if (memo->empty()) return codeReply("1", kTextEmpty);
    if (!wellFormedText(*memo, 15, 0)) return codeReply("1", kTextTooLong);
    if (!words_.isClean(*memo)) return codeReply("1", kTextForbidden);
    store_.addBarrage(*userId, static_cast<int>(*zone), *memo, static_cast<int>(*colour), *sentTime, now());
    return codeReply("0", "Success");
}

Reply GameEndpoints::getBarrage(const Call& call) {
    const FormFields& fields = call.fields;
    const auto accountId = sessionAccount(fields);
    if (!accountId) return codeReply("1", kTextLogInAgain);
    // Any zone from 0 up may be asked for, though sendBarrage() takes only multiples of five; an
    // empty list is a normal successful reply.
    const auto zone = TextCheck::toInteger(fields.value("mzone").value_or(""), 0, INT32_MAX);
    if (!zone) return codeReply("1", kTextBadRequest);
    JsonWriter json;
    json.beginObject().member("errorcode", "0").member("errorstr", "Success").key("barrage").beginArray();
    for (const auto& barrage : store_.barrages(static_cast<int>(*zone), kBarragesPerZone))
        json.beginObject().member("memo", barrage.memo).member("mcolor", barrage.mcolor).endObject();
    json.endArray().endObject();
    return replyOf(json.str());
}

Reply GameEndpoints::getStatus(const Call& call) {
    const FormFields& fields = call.fields;
    // The answer says only whether the session still holds, so a client can ask without changing
    // its save or ranking.
    if (!sessionAccount(fields)) return codeReply("1", "Error");
    return codeReply("0", "Success");
}

Reply GameEndpoints::activity(const Call& call) {
    const FormFields& fields = call.fields;
    if (!sessionAccount(fields)) return codeReply("1", "Error");
    // With a valid session the result is a fixed empty list, so the reply keeps the shape of a
    // list without any entries.
    return replyOf(JsonWriter()
                       .beginObject()
                       .member("errorcode", "0")
                       .member("errorstr", "Success")
                       .key("result")
                       .beginArray()
                       .endArray()
                       .endObject()
                       .str());
}
