#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/system/HttpRequest.h"
#include "platform/system/HttpResponse.h"
#include "services/net/IGameServer.h"

namespace vg {
class Dictionary;
}

class IServerConnectApplication;
class IServerConnectEngine;
class IServerConnectLoginPage;
class IServerConnectRegisterPage;

// Every request to the game server: one HTTP request per operation through
// the shared client, its reply routed on the main thread to the handler of
// that operation, which calls back into the owner. Each owner (the model,
// the login page, the register page, the application) makes its own and
// keeps it for its life; the other three owner pointers stay null.
//
// Every value is URL-encoded where it enters a query or a body; signatures
// are made over the values before encoding. URLs, bodies and replies carry
// the session token or the password and are never logged.
class ServerConnect : public IGameServer {
public:
    explicit ServerConnect(IServerConnectEngine* engine);
    explicit ServerConnect(IServerConnectLoginPage* loginPage);
    explicit ServerConnect(IServerConnectRegisterPage* registerPage);
    explicit ServerConnect(IServerConnectApplication* application);
    ~ServerConnect() override;

    // ---- Account (login and register pages) ------------------------------
    void userLogin(const std::string& user, const std::string& password);
    void userRegister(const std::string& user, const std::string& password);
    // The SDK's "auth" answer, passed on to the server as JSON text.
    void sdkUserLogin(const vg::Dictionary* account);

    // ---- Application -----------------------------------------------------
    void requestServerTime();

    // ---- Game model ------------------------------------------------------
    void getDataFromServer() override;
    void getRewardFromServer() override;
    void getPayInfo() override;
    void saveDataToServer(const SaveValues& values, const std::string& equip, bool shop) override;
    // The form body saveDataToServer posts, for a given session token,
    // login version and local time: the save without the network.
    static std::string saveDataForm(const SaveValues& values, const std::string& equip, bool shop,
                                    const std::string& token, const std::string& loginVersion, long localTime);
    void saveBuyDiamondToServer(const std::string& sign, const std::string& tradeno, const std::string& userid,
                                const std::string& diamond, const std::string& itemid,
                                const std::string& totalfee) override;
    void savePurchaseToServer(const std::string& itemId, const std::string& num, const std::string& check,
                              const std::string& getNum) override;
    void saveNickDataToServer(const std::string& country, const std::string& nickname) override;
    void saveRankDataToServer(int highestzone, bool isshowme) override;
    void requestMessageFromServer(int mid, int mtype) override;
    void saveMessageToServer(const std::string& memo, int mcolor, int mtype) override;
    void saveBarrageToServer(const std::string& memo, int mcolor, int mzone) override;
    void requestBarrageFromServer(int mzone) override;

    // Replies still in flight, and any later ones, go to nobody.
    void detachOwner() override;

    // ---- Reply handlers (main thread) -------------------------------------
    void onHttpLoginConnectComplete(const vg::HttpResponse& response);
    void onHttpRegisterConnectComplete(const vg::HttpResponse& response);
    void onHttpGetDataConnectComplete(const vg::HttpResponse& response);
    void onHttpGetRewardConnectComplete(const vg::HttpResponse& response);
    void onHttpGetPayInfoConnectComplete(const vg::HttpResponse& response);
    void onHttpRequestServerTimeComplete(const vg::HttpResponse& response);
    void onHttpSaveDataConnectComplete(const vg::HttpResponse& response);
    void onHttpGetDiamondStateConnectComplete(const vg::HttpResponse& response);
    void onHttpSaveRankDataConnectComplete(const vg::HttpResponse& response);
    void onHttpSaveNickDataConnectComplete(const vg::HttpResponse& response);
    void onHttpRequestMessageComplete(const vg::HttpResponse& response);
    void onHttpSaveMessageComplete(const vg::HttpResponse& response);
    void onHttpSaveBarrageComplete(const vg::HttpResponse& response);
    void onHttpRequestBarrageComplete(const vg::HttpResponse& response);


private:
    using Field = std::pair<const char*, std::string>;
    using Handler = void (ServerConnect::*)(const vg::HttpResponse&);
    // Sends with both time-outs set to `timeout` seconds, or with whatever
    // the client holds when `timeout` is kKeepTimeouts.
    static constexpr int kKeepTimeouts = 0;

    static std::string formText(const std::vector<Field>& fields);
    void send(vg::HttpRequest::Method method, const std::string& path, const std::vector<Field>& fields,
              int timeout, Handler handler);
    // `form` is already URL-encoded.
    void sendForm(vg::HttpRequest::Method method, const std::string& path, std::string form, int timeout,
                  Handler handler);
    void accountReply(const vg::HttpResponse& response, bool registering);

    IServerConnectEngine* engine_ = nullptr;
    IServerConnectLoginPage* loginPage_ = nullptr;
    IServerConnectRegisterPage* registerPage_ = nullptr;
    IServerConnectApplication* application_ = nullptr;
    // Each request holds it weakly: once it is reset the reply is dropped.
    std::shared_ptr<const void> lifeToken_;
};
