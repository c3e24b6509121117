#pragma once

#include <memory>
#include <string>

#include "services/net/IServerConnectLoginPage.h"
#include "services/screens/AccountPage.h"

class ServerConnect;
namespace vg {
class Dictionary;
class MenuItemImage;
class Scene;
}  // namespace vg

// The login page: account and password fields with login and register
// buttons, or, when the SDK logs players in, one start button. A success
// starts the loading layer, which enters the battle scene.
class LoginPage : public AccountPage, public IServerConnectLoginPage {
public:
    // The remembered password's key in protected storage.
    static constexpr const char* kPasswordKey = "SuccessLoginPassword";
    static constexpr float kLoginDelay = 4.0f;

    static vg::Scene* scene(bool showLogoutAlert);
    static LoginPage* create();
    ~LoginPage() override;
    const char* className() const override { return "LoginPage"; }

    void loginProcessCallback();
    void registerProcessCallback();
    void sdkStartCallback();
    void loginAction();
    void onSdkAuthResult(int code, vg::Dictionary* result);

    void onEnter() override;
    void onExit() override;

    void getLoginResult(int code) override;
    void getLoginResult(const std::string& text) override;

    bool isSdkLogin() const { return sdkLogin; }
    bool isLoginPending() const { return loginPending != 0; }
    vg::MenuItemImage* getSdkStartButton() const { return sdkStartButton; }
    vg::Node* getLoginButton() const { return loginButton; }
    vg::Node* getRegisterButton() const { return registerButton; }

protected:
    bool hasForm() const override { return !sdkLogin; }

private:
    LoginPage() = default;
    bool init();
    void enableStartButton(bool enabled);

    std::string account;
    std::string password;
    int loginPending = 0;
    vg::MenuItemImage* sdkStartButton = nullptr;
    bool sdkLogin = false;
    std::unique_ptr<ServerConnect> serverConnect;
    vg::Node* loginButton = nullptr;
    vg::Node* registerButton = nullptr;
};
