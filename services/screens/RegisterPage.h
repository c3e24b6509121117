#pragma once

#include <memory>
#include <string>

#include "services/net/IServerConnectRegisterPage.h"
#include "services/screens/AccountPage.h"

class ServerConnect;
namespace vg {
class Scene;
}

// The register page: account, password and the password again; a success
// is remembered like a login and goes straight to the loading layer.
class RegisterPage : public AccountPage, public IServerConnectRegisterPage {
public:
    static vg::Scene* scene();
    static RegisterPage* create();
    ~RegisterPage() override;
    const char* className() const override { return "RegisterPage"; }

    void registerProcessCallback();
    void loginProcessCallback();
    void onExit() override;

    void getRegisterResult(int code) override;
    void getRegisterResult(const std::string& text) override;

    vg::Node* getRegisterButton() const { return registerButton; }
    vg::Node* getBackButton() const { return backButton; }

protected:
    bool isPasswordField(int tag) const override { return tag == 1 || tag == 2; }

private:
    RegisterPage() = default;
    bool init();

    std::string account;
    std::string password;
    std::unique_ptr<ServerConnect> serverConnect;
    vg::Node* registerButton = nullptr;
    vg::Node* backButton = nullptr;
};
