/*
 * Runs the registration form: three fields are checked locally, then the account and password go
 * to the server, whose answer comes back through a getRegisterResult overload. Success stores both
 * under the keys LoginPage reads and goes directly to loading, with no separate login step. A
 * failure removes the overlay and shows an alert, leaving the page up for another try.
 */
#include "services/screens/RegisterPage.h"

#include "platform/scene/Director.h"
#include "platform/system/SecureStore.h"
#include "platform/system/UserDefault.h"
#include "platform/scene/Autoreleased.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "platform/widgets/TextField.h"
#include "services/net/ServerConnect.h"
#include "services/screens/LoadingLayer.h"
#include "services/screens/LoginPage.h"
#include "battle/GameStyle.h"
#include "services/screens/SoundEffects.h"

vg::Scene* RegisterPage::scene() {
    vg::Scene* scene = vg::Scene::create();
    if (RegisterPage* page = create()) scene->addChild(page);
    return scene;
}

RegisterPage* RegisterPage::create() {
    auto* page = new RegisterPage();
    if (!page->init()) {
        page->release();
        return nullptr;
    }
    return vg::autoreleased(page);
}

RegisterPage::~RegisterPage() = default;

bool RegisterPage::init() {
    Layout layout;
    layout.hdBadgeY = 0.74f;
    buildFrame(layout);
    addRow("register_text_container.png", 0.68f, "account");
    addRow("register_text_container.png", 0.51f, "passWord");
    addRow("register_text_container.png", 0.34f, "RegisterPage_cpp_1");
    // The engine's default font, as the fields of this page always had.
    addEntry(0.36f, 0.68f, 0, false, "", "");
    addEntry(0.36f, 0.51f, 1, true, "", "");
    addEntry(0.36f, 0.34f, 2, true, "", "");
    registerButton = addButton(0.323f, 0.18f, "RegisterPage_cpp_2", [this] { registerProcessCallback(); });
    backButton = addButton(0.677f, 0.18f, "RegisterPage_cpp_3", [this] { loginProcessCallback(); });
    showFirstCaret();
    listenForInput();
    progressLayer.reset();
    account.clear();
    password.clear();
    // Must be a child of the page, since it enters the battle scene only while it is running
    // itself.
    loadingLayer = LoadingLayer::create();
    addChild(loadingLayer.get());
    return true;
}

void RegisterPage::onExit() {
    AccountPage::onExit();
    // There is no connection to detach if no valid form was ever submitted.
    if (serverConnect) serverConnect->detachOwner();
}

void RegisterPage::registerProcessCallback() {
    if (!isTouchEnabled()) return;
    SoundEffects::playButtonClick();
    closeKeyboards();
    // Tags 0, 1 and 2 are the ones init gave the three fields, so they are read without a null
    // test.
    account = fieldWithTag(0)->getString();
    password = fieldWithTag(1)->getString();
    const std::string again = fieldWithTag(2)->getString();
    // The checks follow the order of the fields and the first fault wins: password "abc" with
    // nothing repeated shows RegisterPage_cpp_6, not the mismatch text RegisterPage_cpp_7.
    const char* fault = account.empty()    ? "RegisterPage_cpp_4"
                        : password.empty() ? "RegisterPage_cpp_5"
                        : again.empty()    ? "RegisterPage_cpp_6"
                        : again != password ? "RegisterPage_cpp_7"
                                            : nullptr;
    if (fault) {
        showLoginAlert(gamestyle::text(fault));
        return;
    }
    // Made on the first valid press and reused for later tries, with this page as the receiver of
    // the answers.
    if (!serverConnect) serverConnect = std::make_unique<ServerConnect>(static_cast<IServerConnectRegisterPage*>(this));
    serverConnect->userRegister(account, password);
    showProgress(1);
}

void RegisterPage::loginProcessCallback() {
    if (!isTouchEnabled()) return;
    SoundEffects::playButtonClick();
    closeKeyboards();
    vg::Director::getInstance().replaceSceneWithFade(LoginPage::scene(false), 0.5f);
}

void RegisterPage::getRegisterResult(int code) {
    // Holds the page until the method returns, in case handling the answer releases it elsewhere.
    vg::RefPtr<RegisterPage> keep(this);
    if (code == 0) {
        vg::UserDefault& settings = vg::UserDefault::getInstance();
        settings.setStringForKey("SuccessLoginUsername", account);
        settings.flush();
        vg::SecureStore& secure = vg::SecureStore::getInstance();
        // No empty case is needed here as in LoginPage, because registerProcessCallback sends
        // nothing with an empty password.
        secure.setString(LoginPage::kPasswordKey, password);
        secure.flush();
        startLoading();
        return;
    }
    removeProgress();
    // Only code 3 has its own text; every other failure shares RegisterPage_cpp_9.
    showLoginAlert(gamestyle::text(code == 3 ? "RegisterPage_cpp_8" : "RegisterPage_cpp_9"));
}

void RegisterPage::getRegisterResult(const std::string& text) {
    vg::RefPtr<RegisterPage> keep(this);
    removeProgress();
    showLoginAlert(text);
}
