/*
 * Turns game operations into HTTP requests and their replies into calls on the one owner this
 * connection was made for. An operation lists its fields, formText encodes them, and sendForm puts
 * the form into the query or the body and hands the request to the shared client. The reply comes
 * back through a member-function pointer to a handler, which checks the JSON and then calls the
 * owner. Two values link the requests: a successful login stores the session token that later
 * requests read, and the data download stores the loginVersion that saves send back. So a login
 * comes first, then the download, then saves.
 */
#include "services/net/ServerConnect.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "model/base/ConfigData.h"
#include "model/base/CurrentLanguage.h"
#include "model/base/GetJsonDocumentValue.h"
#include "model/base/JsonReadWrite.h"
#include "model/base/TypeConverter.h"
#include "platform/system/HttpClient.h"
#include "model/base/RequestSignature.h"
#include "platform/base/RapidJson.h"
#include "platform/system/SecureStore.h"
#include "platform/base/String.h"
#include "platform/system/UserDefault.h"
#include "platform/system/WallClock.h"
#include "services/bridge/UrlEncode.h"
#include "services/net/IServerConnectApplication.h"
#include "services/net/IServerConnectEngine.h"
#include "services/net/IServerConnectLoginPage.h"
#include "services/net/IServerConnectRegisterPage.h"

namespace {

// Seconds, set for connecting and for reading separately. Neither may become 0, since sendForm
// takes 0 (kKeepTimeouts) as "leave the client's time-outs alone".
constexpr int kShortTimeout = 5;
constexpr int kLongTimeout = 10;

// Read from the store for each request and not cached, so the first request after a new login
// already carries the new token.
std::string sessionToken() { return vg::SecureStore::getInstance().getString("token"); }

// The signature depends on the order in which the caller joins its values, so that order must not
// change on one side alone.
std::string sign(const std::string& text) { return RequestSignature::of(text, ConfigData::getInstance()->getSignSalt()); }

std::string text(const char* key) { return CurrentLanguage::getInstance()->getStringForKey(key); }

// Whole seconds since the epoch; one value is both signed and posted.
long nowSeconds() { return static_cast<long>(std::floor(vg::WallClock::nowSeconds())); }

// True when the body is a JSON object; replies of any other shape are failures.
bool parseObject(const std::string& body, rapidjson::Document& document) {
    // An empty body is a parse error. An array or a bare number parses, but IsObject refuses it,
    // because the member lookups that follow need an object.
    document.Parse(body.c_str(), body.size());
    return !document.HasParseError() && document.IsObject();
}

// A member read directly: present and a JSON string, or JSON null (as the
// empty text) where the reply allows null. Anything else counts as missing.
std::optional<std::string> directText(const rapidjson::Value& object, const char* name, bool nullAllowed) {
    // FindMember is used because operator[] asserts on a missing member. The type is strict:
    // "errorcode": "0" is found, while "errorcode": 0 without quotes counts as missing.
    const auto found = object.FindMember(name);
    if (found == object.MemberEnd()) return std::nullopt;
    // Copied with its length, so a text containing a NUL character stays whole and the result
    // outlives the document.
    if (found->value.IsString()) return std::string(found->value.GetString(), found->value.GetStringLength());
    if (nullAllowed && found->value.IsNull()) return std::string();
    return std::nullopt;
}

// A caller cannot tell an absent member from one that holds the default. Where the difference
// matters, as in the save and message replies, the handler looks with FindMember first.
int typedInt(const rapidjson::Document& document, const char* name, int defaultValue) {
    return GetJsonDocumentValue::getInstance()->getJsonDocumentIntValue(document, name, defaultValue);
}

std::string typedText(const rapidjson::Document& document, const char* name, const char* defaultValue) {
    return GetJsonDocumentValue::getInstance()->getJsonDocumentStringValue(document, name, defaultValue)->getString();
}

// The preamble of every reply to the engine: the owner is still there and
// the reply is a JSON object. `failed` hears a reply that is none (and not
// a vanished owner).
template <typename Failed>
bool replyFor(IServerConnectEngine* engine, const vg::HttpResponse& response, rapidjson::Document& document,
              Failed failed) {
    // Tested before anything else, because `failed` receives the engine by reference. The document
    // may be read only after a true result.
    if (!engine) return false;
    if (response.ok() && parseObject(response.body, document)) return true;
    failed(*engine);
    return false;
}

// For replies whose failure the player is not told about: rewards, pay configuration and the
// barrage download.
bool replyFor(IServerConnectEngine* engine, const vg::HttpResponse& response, rapidjson::Document& document) {
    return replyFor(engine, response, document, [](IServerConnectEngine&) {});
}

// A message or barrage that did not go out.
void postFailed(IServerConnectEngine& engine) { engine.failedSaveMsgData(text("Engine_cpp_50")); }

// How the trade reply shows a new balance: 2 flies diamonds to the counter
// and alerts, 1 alerts, 0 is silent.
int balanceMode(int itemId) {
    // Item 43 gives 2, item 22 gives 1, and item 47 falls through to 0.
    if ((itemId >= 41 && itemId <= 46) || itemId == 54 || itemId == 60) return 2;
    if (itemId >= 21 && itemId <= 23) return 1;
    return 0;
}

}  // namespace


// The int behind lifeToken_ is not read; only the token's existence counts. Each constructor must
// create one, or the replies to its requests would be dropped.
ServerConnect::ServerConnect(IServerConnectEngine* engine)
    : engine_(engine), lifeToken_(std::make_shared<int>(0)) {}

ServerConnect::ServerConnect(IServerConnectLoginPage* loginPage)
    : loginPage_(loginPage), lifeToken_(std::make_shared<int>(0)) {}

ServerConnect::ServerConnect(IServerConnectRegisterPage* registerPage)
    : registerPage_(registerPage), lifeToken_(std::make_shared<int>(0)) {}

ServerConnect::ServerConnect(IServerConnectApplication* application)
    : application_(application), lifeToken_(std::make_shared<int>(0)) {}

// Destroying the connection releases lifeToken_, which drops replies still in flight. The response
// callbacks hold a bare `this` and rely on that.
ServerConnect::~ServerConnect() = default;

// Detaching is final, as nothing here makes a new token. The null pointers cover what the token
// does not: a handler called directly returns early, and saveBarrageToServer sends nothing. Other
// requests can still go out, but their replies reach nobody.
void ServerConnect::detachOwner() {
    lifeToken_.reset();
    engine_ = nullptr;
    loginPage_ = nullptr;
    registerPage_ = nullptr;
    application_ = nullptr;
}

// Keeps the order of the fields. Only values are encoded, so names must be plain URL-ready
// literals: mtype "1" and memo "a&b" become mtype=1&memo=a%26b.
std::string ServerConnect::formText(const std::vector<Field>& fields) {
    std::string form;
    for (const auto& [name, value] : fields) {
        // The form is empty only before the first field, since even an empty value leaves "name="
        // behind.
        if (!form.empty()) form += '&';
        form += name;
        form += '=';
        form += urlEncode(value);
    }
    return form;
}

// Takes raw values. A form that is already encoded goes straight to sendForm, or its values would
// be encoded twice.
void ServerConnect::send(vg::HttpRequest::Method method, const std::string& path, const std::vector<Field>& fields,
                         int timeout, Handler handler) {
    sendForm(method, path, formText(fields), timeout, handler);
}

void ServerConnect::sendForm(vg::HttpRequest::Method method, const std::string& path, std::string form, int timeout,
                             Handler handler) {
    vg::HttpRequest request;
    request.method = method;
    request.url = ConfigData::getInstance()->getServerUrl() + path;
    // A request without fields keeps its bare path: getTime.php goes out with no trailing "?".
    if (method == vg::HttpRequest::Method::Get) {
        if (!form.empty()) request.url += "?" + form;
    } else {
        request.body = std::move(form);
    }
    // A null handler means nobody waits for the outcome, as with savePurchaseToServer; the request
    // then gets no callback.
    if (handler) {
        request.onResponse = [this, handler](const vg::HttpResponse& response) { (this->*handler)(response); };
    }
    // A detached connection has no token: its replies are dropped.
    request.setOwner(lifeToken_);

    vg::HttpClient& client = vg::HttpClient::getInstance();
    // The time-outs belong to the shared client, not to the request, so they must be set before
    // the send and they stay in force afterwards. A kKeepTimeouts request that follows a 5-second
    // one through here runs with 5 seconds too, unless something else has changed them.
    if (timeout != kKeepTimeouts) {
        client.setTimeoutForConnect(timeout);
        client.setTimeoutForRead(timeout);
    }
    client.send(std::move(request));
}

// ---- Requests ---------------------------------------------------------------

void ServerConnect::userLogin(const std::string& user, const std::string& password) {
    send(vg::HttpRequest::Method::Get, "login.php",
         {{"username", user},
          {"password", password},
          {"accounttype", "marlix"},
          {"ostype", "2"},
          {"gametype", "1"},
          {"version", ConfigData::getInstance()->getVerName()}},
         kKeepTimeouts, &ServerConnect::onHttpLoginConnectComplete);
}

void ServerConnect::userRegister(const std::string& user, const std::string& password) {
    send(vg::HttpRequest::Method::Get, "register.php",
         {{"username", user}, {"password", password}, {"accounttype", "marlix"}, {"ostype", "2"}, {"gametype", "1"}},
         kKeepTimeouts, &ServerConnect::onHttpRegisterConnectComplete);
}

// The whole dictionary travels as one JSON text in `extra`. The reply goes to the same handler as
// a password login, so it must have the same shape and yields the same result codes.
void ServerConnect::sdkUserLogin(const vg::Dictionary* account) {
    const std::string extra = JsonReadWrite().makeJsonStringFromDictionary(account)->getString();
    send(vg::HttpRequest::Method::Get, "3rd_login.php",
         {{"extra", extra}, {"ostype", "2"}, {"version", ConfigData::getInstance()->getVerName()}}, kKeepTimeouts,
         &ServerConnect::onHttpLoginConnectComplete);
}

void ServerConnect::requestServerTime() {
    send(vg::HttpRequest::Method::Get, "getTime.php", {}, kShortTimeout, &ServerConnect::onHttpRequestServerTimeComplete);
}

void ServerConnect::getDataFromServer() {
    send(vg::HttpRequest::Method::Get, "getData.php", {{"token", sessionToken()}}, kShortTimeout,
         &ServerConnect::onHttpGetDataConnectComplete);
}

void ServerConnect::getRewardFromServer() {
    send(vg::HttpRequest::Method::Get, "getReward.php", {{"token", sessionToken()}}, kLongTimeout,
         &ServerConnect::onHttpGetRewardConnectComplete);
}

// Fetches a JSON file by its path, so no session token is needed.
void ServerConnect::getPayInfo() {
    send(vg::HttpRequest::Method::Get, "purchase_check/pay_config.json", {}, kLongTimeout,
         &ServerConnect::onHttpGetPayInfoConnectComplete);
}

// Calls sendForm directly because saveDataForm returns an encoded form. The loginVersion sent is
// the one ConfigData holds, which the data download refreshes.
void ServerConnect::saveDataToServer(const SaveValues& values, const std::string& equip, bool shop) {
    sendForm(vg::HttpRequest::Method::Post, "saveData.php",
             saveDataForm(values, equip, shop, sessionToken(), ConfigData::getInstance()->loginVersion, nowSeconds()),
             kKeepTimeouts, &ServerConnect::onHttpSaveDataConnectComplete);
}

// Reads neither clock nor session, but still takes the salt from ConfigData through sign(). The
// signed text is the token, the save values in index order, the local time and the equip text,
// joined without separators: token "T", values "1", "2" and so on, time 100 and equip "E" sign as
// "T12...100E".
std::string ServerConnect::saveDataForm(const SaveValues& values, const std::string& equip, bool shop,
                                        const std::string& token, const std::string& loginVersion, long localTime) {
    const std::string localTimeText = std::to_string(localTime);
    std::vector<Field> fields;
    // The six besides the save values are token, localtime, chkToken, loginVersion, equip and the
    // optional from.
    fields.reserve(kSaveValueCount + 6);
    fields.emplace_back("token", token);
    std::string signedText = token;
    // Names and values are paired by index, and the same index order enters the signature.
    // Reordering the names therefore means reordering the values and changes what is signed.
    for (std::size_t i = 0; i < kSaveValueCount; ++i) {
        fields.emplace_back(kSaveValueNames[i], values[i]);
        signedText += values[i];
    }
    // The equip text is signed last although its field is posted after chkToken; signing order and
    // posting order are independent.
    signedText += localTimeText + equip;
    fields.emplace_back("localtime", localTimeText);
    fields.emplace_back("chkToken", sign(signedText));
    // loginVersion, like "from" below, is not part of the signed text.
    fields.emplace_back("loginVersion", loginVersion);
    fields.emplace_back("equip", equip);
    // The field is left out entirely for other saves instead of being sent with an empty value.
    if (shop) fields.emplace_back("from", "shop");
    return formText(fields);
}

// The parameter `sign` hides the helper of that name: the caller has already made the signature.
// It travels as "token", so the session token goes under "usertoken" here.
void ServerConnect::saveBuyDiamondToServer(const std::string& sign, const std::string& tradeno,
                                           const std::string& userid, const std::string& diamond,
                                           const std::string& itemid, const std::string& totalfee) {
    send(vg::HttpRequest::Method::Post, "buyDiamond.php",
         {{"token", sign},
          {"tradeno", tradeno},
          {"userid", userid},
          {"diamond", diamond},
          {"itemid", itemid},
          {"totalfee", totalfee},
          {"usertoken", sessionToken()}},
         kLongTimeout, &ServerConnect::onHttpGetDiamondStateConnectComplete);
}

// Sent without a handler: neither success nor failure is reported to the owner.
void ServerConnect::savePurchaseToServer(const std::string& itemId, const std::string& num, const std::string& check,
                                         const std::string& getNum) {
    send(vg::HttpRequest::Method::Post, "savePurchase.php",
         {{"token", sessionToken()},
          {"purchaseItemID", itemId},
          {"purchaseNum", num},
          {"checkPurchase", check},
          {"getNum", getNum}},
         kKeepTimeouts, nullptr);
}

void ServerConnect::saveNickDataToServer(const std::string& country, const std::string& nickname) {
    send(vg::HttpRequest::Method::Post, "setNick.php",
         {{"token", sessionToken()}, {"country", country}, {"nickname", nickname}}, kLongTimeout,
         &ServerConnect::onHttpSaveNickDataConnectComplete);
}

// One round trip does two jobs: it reports the highest zone, and the body of its reply is the
// ranking that getRankData receives.
void ServerConnect::saveRankDataToServer(int highestzone, bool isshowme) {
    send(vg::HttpRequest::Method::Post, "getRank.php",
         {{"token", sessionToken()}, {"highestzone", std::to_string(highestzone)}, {"isshowme", isshowme ? "1" : "0"}},
         kLongTimeout, &ServerConnect::onHttpSaveRankDataConnectComplete);
}

// Carries no session token; the two numbers are all that is sent.
void ServerConnect::requestMessageFromServer(int mid, int mtype) {
    send(vg::HttpRequest::Method::Post, "getMessage.php",
         {{"mtype", std::to_string(mtype)}, {"mid", std::to_string(mid)}}, kShortTimeout,
         &ServerConnect::onHttpRequestMessageComplete);
}

void ServerConnect::saveMessageToServer(const std::string& memo, int mcolor, int mtype) {
    send(vg::HttpRequest::Method::Post, "sendMessage.php",
         {{"token", sessionToken()}, {"memo", memo}, {"mcolor", std::to_string(mcolor)}, {"mtype", std::to_string(mtype)}},
         kLongTimeout, &ServerConnect::onHttpSaveMessageComplete);
}

void ServerConnect::saveBarrageToServer(const std::string& memo, int mcolor, int mzone) {
    // The post is signed with the account's id: without a model there is none.
    if (!engine_) return;
    // The numbers are turned into text once, so the strings that are signed are exactly those
    // posted.
    const std::string userid = std::to_string(engine_->getUserId());
    const std::string zone = std::to_string(mzone);
    const std::string colour = std::to_string(mcolor);
    const std::string time = std::to_string(nowSeconds());
    // "token" holds a signature here, not the session token. Zone 3, user 12, memo "hi", colour 1
    // and time 100 are signed as "312hi1100"; the order differs from that of the fields.
    send(vg::HttpRequest::Method::Post, "sendBarrage.php",
         {{"token", sign(zone + userid + memo + colour + time)},
          {"memo", memo},
          {"time", time},
          {"mcolor", colour},
          {"mzone", zone},
          {"userid", userid}},
         kLongTimeout, &ServerConnect::onHttpSaveBarrageComplete);
}

void ServerConnect::requestBarrageFromServer(int mzone) {
    send(vg::HttpRequest::Method::Post, "getBarrage.php", {{"token", sessionToken()}, {"mzone", std::to_string(mzone)}},
         kShortTimeout, &ServerConnect::onHttpRequestBarrageComplete);
}

// ---- Replies ----------------------------------------------------------------

void ServerConnect::onHttpLoginConnectComplete(const vg::HttpResponse& response) {
    accountReply(response, false);
}

void ServerConnect::onHttpRegisterConnectComplete(const vg::HttpResponse& response) {
    accountReply(response, true);
}

// The login and register replies differ only in their failure codes and in
// how a "versioncode" of another kind than text is taken.
void ServerConnect::accountReply(const vg::HttpResponse& response, bool registering) {
    // The owner may go away while it handles a result: nothing here touches
    // this object after the first call into the owner.
    IServerConnectLoginPage* const loginPage = loginPage_;
    IServerConnectRegisterPage* const registerPage = registerPage_;
    // A reply whose matching page is null is ignored, for instance a login sent over a connection
    // made for the register page.
    if (registering ? !registerPage : !loginPage) return;
    auto resultCode = [&](int code) {
        if (registering) {
            registerPage->getRegisterResult(code);
        } else {
            loginPage->getLoginResult(code);
        }
    };
    auto resultText = [&](const std::string& message) {
        if (registering) {
            registerPage->getRegisterResult(message);
        } else {
            loginPage->getLoginResult(message);
        }
    };

    if (!response.ok()) {
        resultCode(2);
        return;
    }
    rapidjson::Document document;
    // These stay empty when the body is no JSON object, so the one test below catches both a bad
    // body and a missing member.
    std::optional<std::string> result, errorstr, errorcode;
    if (parseObject(response.body, document)) {
        result = directText(document, "result", false);
        errorstr = directText(document, "errorstr", false);
        errorcode = directText(document, "errorcode", false);
    }
    if (!result || !errorstr || !errorcode) {
        // A reply of another shape is passed on as it came, so a plain-text message from the
        // server reaches the page.
        resultText(response.body);
        return;
    }
    const int code = TypeConverter::leadingInt(*errorcode);

    // A login needs both the code and the word: errorcode "0" with an errorstr other than
    // "Success" is still a failure. Registration looks at the code alone.
    const bool success = registering ? code == 0 : code == 0 && *errorstr == "Success";
    if (!success) {
        // The server's codes are not the page's codes. For registration, server code 1 becomes 3
        // (account exists) and server code 3 becomes 2. Any other code shows `result`, which holds
        // a message on failure but the session token on success.
        if (registering) {
            if (code == 1) {
                resultCode(3);
            } else if (code == 3) {
                resultCode(2);
            } else {
                resultText(*result);
            }
        } else if (code == 1 && *errorstr == "No Exist") {
            // The login codes count only together with their errorstr: code 1 with an unknown
            // errorstr ends in the last branch and shows `result`.
            resultCode(4);
        } else if (code == 1 && *errorstr == "Password Fail") {
            resultCode(5);
        } else if (code == 2 && *errorstr == "Logged In") {
            resultCode(6);
        } else {
            resultText(*result);
        }
        return;
    }

    std::optional<std::string> versionCode = directText(document, "versioncode", false);
    // "1.0" contains neither text the check below looks for, so such a registration ends as a
    // refused version. A login in the same case counts as malformed and shows the body.
    if (registering && !versionCode && document.HasMember("versioncode")) {
        // A list of another kind accepts no version.
        versionCode = std::string("1.0");
    }
    // For these two, null is a valid "nothing" and reads as empty text, while an absent member
    // makes the reply malformed.
    const std::optional<std::string> loginStatus = directText(document, "loginstatus", true);
    const std::optional<std::string> notice = directText(document, "info", true);
    if (!versionCode || !loginStatus || !notice) {
        resultText(response.body);
        return;
    }
    // Stored before the version check, so the notice is kept even when the version is refused.
    CurrentLanguage::getInstance()->setServerNoticeStr(*notice);

    const std::string versionName = ConfigData::getInstance()->getVerName();
    const bool accepted = versionCode->find("," + versionName + ",") != std::string::npos ||
                          versionCode->find("1.0.2.1") != std::string::npos;
    if (!accepted) {
        // Returns before the token is stored, so a refused version leaves the stored session as it
        // was.
        CurrentLanguage::getInstance()->versionAccepted = false;
        resultText(text("ServerConnect_1"));
        return;
    }
    // The session token is a secret: protected storage only.
    vg::SecureStore& secure = vg::SecureStore::getInstance();
    // Stored and flushed before the page hears of the success, because the page may start requests
    // that read the token from within that call.
    secure.setString("token", *result);
    secure.flush();
    resultCode(0);
    vg::UserDefault& settings = vg::UserDefault::getInstance();
    // Uses only locals and singletons, as the page may have deleted this connection during the
    // call above.
    settings.setStringForKey("loginstatus", *loginStatus);
    settings.flush();
}

void ServerConnect::onHttpGetDataConnectComplete(const vg::HttpResponse& response) {
    IServerConnectEngine* const engine = engine_;
    if (!engine) return;
    rapidjson::Document document;
    if (response.ok() && parseObject(response.body, document)) {
        const std::optional<std::string> errorstr = directText(document, "errorstr", false);
        const std::optional<std::string> errorcode = directText(document, "errorcode", false);
        if (errorstr && errorcode) {
            // An absent, null or non-text chkToken reaches the model as empty text; judging it is
            // left to getCheckData.
            const std::string check = directText(document, "chkToken", true).value_or("");
            if (const auto loginVersion = directText(document, "loginVersion", false)) {
                // Set before getCheckData, so a save started from within that call already sends
                // the new version.
                ConfigData::getInstance()->loginVersion = *loginVersion;
            }
            const std::optional<std::string> notice = directText(document, "notice", false);
            // Only a notice text whose leading number is 1 announces rewards; a missing one, or a
            // JSON number, does not.
            const bool rewardsWaiting = notice && TypeConverter::leadingInt(*notice) == 1;
            engine->getCheckData(response.body, *errorstr, TypeConverter::leadingInt(*errorcode), check);
            // Asked for after the model has received the saved game, so the rewards arrive on top
            // of it.
            if (rewardsWaiting) getRewardFromServer();
            return;
        }
    }
    // Reached when the request failed, the body is no object, or errorstr or errorcode is missing.
    // The model thus hears an answer in each of these cases, with code 1 and an empty check.
    engine->getCheckData("Server Error", "Error", 1, "");
}

void ServerConnect::onHttpGetRewardConnectComplete(const vg::HttpResponse& response) {
    IServerConnectEngine* const engine = engine_;
    rapidjson::Document document;
    if (!replyFor(engine, response, document)) return;
    const std::optional<std::string> errorcode = directText(document, "errorcode", false);
    // The code must be present as text and be 0. Any other reply is dropped without a word to the
    // model.
    if (!errorcode || TypeConverter::leadingInt(*errorcode) != 0) return;
    engine->getRewardFromServer(response.body, directText(document, "chkToken", true).value_or(""));
}

void ServerConnect::onHttpGetPayInfoConnectComplete(const vg::HttpResponse& response) {
    IServerConnectEngine* const engine = engine_;
    // A page that is no configuration (a proxy's, say) must not mark the
    // prices as loaded: the scene asks again later.
    rapidjson::Document document;
    if (!replyFor(engine, response, document)) return;
    // Only the outer shape has been checked; the members are left to the model, which gets the raw
    // body.
    engine->setPayInfo(response.body);
}

void ServerConnect::onHttpRequestServerTimeComplete(const vg::HttpResponse& response) {
    IServerConnectApplication* const application = application_;
    if (!application) return;
    // This body is a plain number and not JSON, hence no document.
    application->UpdateServerTime(response.ok() ? TypeConverter::leadingLong(response.body) : 0);
}

void ServerConnect::onHttpSaveDataConnectComplete(const vg::HttpResponse& response) {
    IServerConnectEngine* const engine = engine_;
    if (!engine) return;
    // Stands for "no usable answer": a failed request, a body that is no object, or an errorcode
    // that is missing or null.
    int state = -1;
    rapidjson::Document document;
    if (response.ok() && parseObject(response.body, document)) {
        const auto found = document.FindMember("errorcode");
        if (found != document.MemberEnd() && !found->value.IsNull()) state = typedInt(document, "errorcode", -1);
    }
    engine->getSavedStateFromServer(state);
}

// The checks run from least to most trustworthy reply: no answer, unusable answer, not settled,
// refused, wrong signature, settled. CompleteTrade is called on the last three paths only; on the
// others the trade must stay open for a later attempt.
void ServerConnect::onHttpGetDiamondStateConnectComplete(const vg::HttpResponse& response) {
    IServerConnectEngine* const engine = engine_;
    if (!engine) return;
    // Without a usable answer the trade stays pending: the server may have
    // settled it, and the next download or re-send tells.
    if (!response.responded) {
        engine->RemoveProgressLayer();
        return;
    }
    rapidjson::Document document;
    if (response.status != 200 || !parseObject(response.body, document)) {
        engine->failedBuyGoods();
        return;
    }
    const int diamond = typedInt(document, "diamond", 0);
    // Read twice with different defaults: this copy goes only into the signature check, the next
    // one only into calls to the model.
    const std::string tradeno = typedText(document, "tradeno", "error");
    // The number the model settles by: a reply without one names no trade.
    const std::string tradeNo = typedText(document, "tradeno", "");
    const int errorcode = typedInt(document, "errorcode", 0);
    const int userid = typedInt(document, "userid", 0);
    const std::string token = typedText(document, "token", "error");
    const int itemid = typedInt(document, "itemid", 0);

    if (errorcode == 9) {
        // Not settled yet: the scene re-sends the trade a few times.
        engine->GameCheckTradeOrder(tradeNo);
        return;
    }
    // A reply for another account is treated like a refusal. Here errorstr is read as a number,
    // unlike in the other replies. A missing errorcode reads as 0 and passes, which leaves the
    // decision to the signature below.
    if (errorcode != 0 || userid != engine->getUserId()) {
        engine->ShowBuyDiamondError(itemid, typedInt(document, "errorstr", 0));
        engine->CompleteTrade(tradeNo);
        return;
    }
    // Joined without separators: trade "A7", user 12, 500 diamonds and item 3 sign as "A71250003".
    // The "0" before the item id is a fixed part of the text.
    const std::string expected =
        sign(tradeno + std::to_string(userid) + std::to_string(diamond) + "0" + std::to_string(itemid));
    // An empty signature must not count as a match, or a reply with an empty token would pass. The
    // trade is closed without crediting anything.
    if (expected.empty() || expected != token) {
        engine->CompleteTrade(tradeNo);
        return;
    }

    // From here on the purchase is credited. This call gets the trade number while the trade is
    // still pending, so CompleteTrade has to remain the last step.
    engine->updateUIByItemid(itemid, tradeNo);
    if (itemid == 62) engine->buyDiamondCallBack1(62);
    // `diamond` is the account's new total, not the amount bought. It is set before the store
    // refresh and the save, so both work with the new balance.
    engine->addTotalDiamond(diamond, balanceMode(itemid));
    if (itemid == 93) engine->startSendBarrageData();
    if (itemid == 80) engine->redBagDiamondBack();
    engine->updateStoreLayerState();
    engine->saveDataToServer(true);
    // Item 3 calls the first callback with 3, item 7 calls the second, and items 11 and 12 call
    // neither. A missing item id reads as 0 and falls into the first group.
    if (itemid <= 4 || itemid == 13 || itemid == 14) {
        engine->buyDiamondCallBack1(itemid);
    } else if (itemid >= 5 && itemid <= 10) {
        engine->buyDiamondCallBack2();
    }
    engine->CompleteTrade(tradeNo);
}

void ServerConnect::onHttpSaveRankDataConnectComplete(const vg::HttpResponse& response) {
    IServerConnectEngine* const engine = engine_;
    // Every failure, a missing answer included, takes the busy indicator
    // down through the failure call.
    rapidjson::Document document;
    if (!replyFor(engine, response, document, [](IServerConnectEngine& e) { e.failedOpenRaningLayer(); })) return;
    // A missing or non-text code reads as 0.
    const std::string errorcode = typedText(document, "errorcode", "error");
    const std::string errorstr = typedText(document, "errorstr", "error");
    if (TypeConverter::leadingInt(errorcode) != 0) {
        engine->failedOpenRaningLayer();
        return;
    }
    // The data is handed over before the layer opens, so the layer finds the new ranking in the
    // model.
    engine->getRankData(response.body, errorstr);
    engine->openRankingLayer();
}

void ServerConnect::onHttpSaveNickDataConnectComplete(const vg::HttpResponse& response) {
    IServerConnectEngine* const engine = engine_;
    // The nickname dialog must close whatever the outcome.
    rapidjson::Document document;
    if (!replyFor(engine, response, document,
                  [](IServerConnectEngine& e) { e.failedSaveNickData(text("Engine_cpp_54")); })) {
        return;
    }
    // With the default 0, an object without an errorcode counts as saved and closes the dialog.
    const int errorcode = typedInt(document, "errorcode", 0);
    const std::string errorstr = typedText(document, "errorstr", "error");
    if (errorcode == 0) {
        engine->closeNicknameAlertLayer();
    } else if (errorcode == 1) {
        // Code 1 has two meanings, told apart by errorstr: "WordError" has its own text, anything
        // else gets the text that failed posts use.
        engine->failedSaveNickData(text(errorstr == "WordError" ? "ServerConnect_2" : "Engine_cpp_50"));
    } else {
        engine->failedSaveNickData(text("Engine_cpp_54"));
    }
}

void ServerConnect::onHttpRequestMessageComplete(const vg::HttpResponse& response) {
    IServerConnectEngine* const engine = engine_;
    // Shared by both kinds of failure: a reply that is no JSON object and one with a non-zero
    // errorcode.
    const auto failed = [](IServerConnectEngine& e) { e.requestMsgFailed(); };
    rapidjson::Document document;
    if (!replyFor(engine, response, document, failed)) return;
    if (typedInt(document, "errorcode", 0) != 0) {
        failed(*engine);
        return;
    }
    engine->getMessageData(response.body);
    engine->openMessageLayer();
}

void ServerConnect::onHttpSaveMessageComplete(const vg::HttpResponse& response) {
    IServerConnectEngine* const engine = engine_;
    rapidjson::Document document;
    if (!replyFor(engine, response, document, postFailed)) return;
    const int errorcode = typedInt(document, "errorcode", 0);
    if (errorcode == 0) {
        // The server charged the post and reports the new balance; without
        // that member the balance is left as it is.
        const auto balance = document.FindMember("userdiamond");
        // A null or otherwise unusable member is skipped here, because reading it with the default
        // 0 could wipe the displayed balance.
        if (balance != document.MemberEnd() && (balance->value.IsNumber() || balance->value.IsString())) {
            // Mode 0 updates the balance silently; SaveMessageResult below reports the success.
            engine->addTotalDiamond(typedInt(document, "userdiamond", 0), 0);
        }
        engine->SaveMessageResult();
    } else if (errorcode == 1) {
        // Code 1 brings the server's own wording for the player. Other codes carry no text to
        // show, so only the progress layer is removed.
        engine->failedSaveMsgData(typedText(document, "errorstr", "error"));
    } else {
        engine->RemoveProgressLayer();
    }
}

// Follows the message reply's codes, but reads no new balance.
void ServerConnect::onHttpSaveBarrageComplete(const vg::HttpResponse& response) {
    IServerConnectEngine* const engine = engine_;
    rapidjson::Document document;
    if (!replyFor(engine, response, document, postFailed)) return;
    const int errorcode = typedInt(document, "errorcode", 0);
    if (errorcode == 0) {
        engine->SaveBarrageResult();
    } else if (errorcode == 1) {
        engine->failedSaveMsgData(typedText(document, "errorstr", "error"));
    } else {
        engine->RemoveProgressLayer();
    }
}

void ServerConnect::onHttpRequestBarrageComplete(const vg::HttpResponse& response) {
    IServerConnectEngine* const engine = engine_;
    rapidjson::Document document;
    // The order matters: the errorcode is read only once replyFor has confirmed an engine and a
    // parsed object. Failures stay silent.
    if (!replyFor(engine, response, document) || typedInt(document, "errorcode", 0) != 0) return;
    engine->getBarrageData(response.body);
}
