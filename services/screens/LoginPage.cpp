/*
 * Runs the login page in one of two forms, chosen in init by whether the SDK logs players in. The
 * form path goes from the login button through a delay to loginAction and the server; the SDK path
 * goes from the start button to auth(), then through onSdkAuthResult to the same server
 * connection. Both end in a getLoginResult overload, which either stores the account and starts
 * loading or shows an alert. loginPending marks a login under way, and onExit cuts the page off
 * from late answers.
 */
#include "services/screens/LoginPage.h"

#include "model/base/ConfigData.h"
#include "model/base/CurrentLanguage.h"
#include "platform/scene/Director.h"
#include "platform/base/Dictionary.h"
#include "platform/system/SecureStore.h"
#include "platform/base/String.h"
#include "platform/system/UserDefault.h"
#include "platform/actions/CallFunc.h"
#include "platform/actions/DelayTime.h"
#include "platform/actions/Sequence.h"
#include "platform/media/AudioEngine.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Autoreleased.h"
#include "platform/scene/Label.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "platform/widgets/TextField.h"
#include "services/bridge/AuthSupport.h"
#include "services/bridge/NativeResultHandler.h"
#include "services/net/ServerConnect.h"
#include "services/screens/CheckRawData.h"
#include "services/screens/LoadingLayer.h"
#include "services/screens/RegisterPage.h"
#include "battle/GameStyle.h"
#include "services/screens/SoundEffects.h"

vg::Scene* LoginPage::scene(bool showLogoutAlert) {
    vg::Scene* scene = vg::Scene::create();
    // If the page cannot be made, the scene is still returned, only empty.
    if (LoginPage* page = create()) {
        scene->addChild(page);
        if (showLogoutAlert) page->showLoginAlert(gamestyle::text("LoginPageScene_cpp_1"));
    }
    return scene;
}

LoginPage* LoginPage::create() {
    auto* page = new LoginPage();
    // The reference from new belongs to this function until autoreleased takes it over, so a
    // failed init has to give it back here.
    if (!page->init()) {
        page->release();
        return nullptr;
    }
    return vg::autoreleased(page);
}

LoginPage::~LoginPage() = default;

void LoginPage::onEnter() {
    AccountPage::onEnter();
    // Taken on entering, not on creation: a page made but never shown (the
    // game ending during the fade to it) must not be held by the SDK.
    AuthSupport::instance()->authEvent.setResultHandler(this, &LoginPage::onSdkAuthResult);
}

void LoginPage::onExit() {
    AccountPage::onExit();
    // A replaced page hears no more answers: the server's go to nobody, and
    // the SDK's handler (which keeps the page alive) is dropped unless a
    // newer page has installed its own.
    if (serverConnect) serverConnect->detachOwner();
    NativeEvent& event = AuthSupport::instance()->authEvent;
    // The cast yields null when there is no handler or when it belongs to another kind of owner;
    // either way nothing is cleared.
    auto* handler = dynamic_cast<NativeResultHandler<LoginPage>*>(event.getResultHandler());
    if (handler && handler->owner() == this) event.clearResultHandler();
}

bool LoginPage::init() {
    // The cast picks the login interface, through which the answers reach the two getLoginResult
    // overloads; RegisterPage builds its connection from a different interface.
    serverConnect = std::make_unique<ServerConnect>(static_cast<IServerConnectLoginPage*>(this));
    loginPending = 0;
    // Decided before the frame is built, because hideForm, hasForm() and the choice of controls
    // below all follow it.
    sdkLogin = AuthSupport::instance()->isSupportAuth();
    vg::UserDefault& settings = vg::UserDefault::getInstance();
    settings.setBoolForKey("isUCAndxiaomiplatform", false);

    Layout layout;
    layout.hideForm = sdkLogin;
    layout.hdBadgeY = 0.73f;
    buildFrame(layout);

    if (sdkLogin) {
        sdkStartButton = vg::MenuItemImage::create("start_button_container.png", "start_button_click_container.png",
                                                   [this](vg::Ref*) { sdkStartCallback(); });
        vg::Label* label = gamestyle::label(gamestyle::text("login"), 38, gamestyle::bodyText());
        label->setPosition(sdkStartButton->getContentSize().width / 2, sdkStartButton->getContentSize().height / 2);
        sdkStartButton->addChild(label);
        vg::Menu* menu = vg::Menu::create({sdkStartButton});
        menu->setScale(pageScale);
        // For example, on a page 1000 wide at scale 2 the button is put at x = 0.5 * 1000 / 2 =
        // 250, which the menu's scale brings back to 500.
        menu->setPosition(0, 0);
        // The menu is scaled: place the button so it lands at (0.5 w, 0.4 h).
        sdkStartButton->setPosition(0.5f * visibleSize.width / pageScale, 0.4f * visibleSize.height / pageScale);
        addChild(menu, 5);
    } else {
        addRow("login_text_container.png", 0.65f, "account");
        addRow("login_text_container.png", 0.42f, "passWord");
        // Both fields start with what the last successful login or registration stored. The name
        // comes from the plain settings, the password from protected storage, and tags 0 and 1 are
        // how loginProcessCallback finds them again.
        addEntry(0.35f, 0.65f, 0, false, settings.getStringForKey("SuccessLoginUsername"), gamestyle::kFont);
        addEntry(0.35f, 0.42f, 1, true, vg::SecureStore::getInstance().getString(kPasswordKey), gamestyle::kFont);
        loginButton = addButton(0.32f, 0.19f, "login", [this] { loginProcessCallback(); });
        registerButton = addButton(0.68f, 0.19f, "register", [this] { registerProcessCallback(); });
        showFirstCaret();
    }

    if (!settings.getBoolForKey("IsSoundOff")) {
        vg::AudioEngine::getInstance().playBackgroundMusic("loginBackground.mp3", true);
    }
    listenForInput();
    account.clear();
    password.clear();
    progressLayer.reset();

    // As a child the layer runs only while this page does, which is what LoadingLayer::enterGame
    // tests before it changes the scene.
    loadingLayer = LoadingLayer::create();
    addChild(loadingLayer.get());

    if (ConfigData::getInstance()->isErrorMode()) {
        // In error mode the message stored under endError is shown as soon as the page is built;
        // an empty one shows no alert.
        const std::string endError = settings.getStringForKey("endError");
        if (!endError.empty()) showLoginAlert(endError);
    }
    return true;
}

void LoginPage::loginProcessCallback() {
    // A failed data check ends the press before the fields are read or anything is sent.
    if (!CheckRawData::getInstance()->checkRawLocData()) {
        showLoginAlert(gamestyle::text("CheckRawData_cpp_1"));
        return;
    }
    if (!isTouchEnabled()) return;
    SoundEffects::playButtonClick();
    closeKeyboards();
    // Kept in members, not locals: loginAction needs them after the delay, and getLoginResult
    // stores them once the server accepts.
    account = fieldWithTag(0) ? fieldWithTag(0)->getString() : std::string();
    password = fieldWithTag(1) ? fieldWithTag(1)->getString() : std::string();
    if (account.empty()) {
        showLoginAlert(gamestyle::text("RegisterPage_cpp_4"));
        return;
    }
    if (password.empty()) {
        showLoginAlert(gamestyle::text("RegisterPage_cpp_5"));
        return;
    }
    // The request leaves kLoginDelay (4 s) after the press, with the progress overlay up
    // meanwhile. loginPending is not set by the press itself but by loginAction when the delay has
    // run out.
    runAction(vg::Sequence::create({vg::DelayTime::create(kLoginDelay), vg::CallFunc::create([this] { loginAction(); })}));
    showProgress(0);
}

void LoginPage::loginAction() {
    // It takes both a pending login and a refused version to stop the request here; a pending
    // login alone does not.
    if (loginPending != 0 && !CurrentLanguage::getInstance()->versionAccepted) return;
    serverConnect->userLogin(account, password);
    loginPending = 1;
}

void LoginPage::registerProcessCallback() {
    if (!CheckRawData::getInstance()->checkRawLocData()) {
        showLoginAlert(gamestyle::text("CheckRawData_cpp_1"));
        return;
    }
    if (!isTouchEnabled()) return;
    SoundEffects::playButtonClick();
    closeKeyboards();
    vg::Director::getInstance().replaceSceneWithFade(RegisterPage::scene(), 0.5f);
}

void LoginPage::enableStartButton(bool enabled) {
    // The form variant has no start button, so there is nothing to change.
    if (!sdkStartButton) return;
    sdkStartButton->setEnabled(enabled);
    sdkStartButton->setColor(enabled ? vg::Color3B::white() : vg::Color3B(128, 128, 128));
}

void LoginPage::sdkStartCallback() {
    if (loginPending != 0) return;
    if (!CheckRawData::getInstance()->checkRawLocData()) {
        showLoginAlert(gamestyle::text("CheckRawData_cpp_1"));
        return;
    }
    // The pending state is set before auth() is called, so an answer that arrives inside the call
    // can reset it without being overwritten afterwards.
    loginPending = 1;
    enableStartButton(false);
    AuthSupport::instance()->auth();
}

void LoginPage::onSdkAuthResult(int code, vg::Dictionary* result) {
    if (code == 6) {
        ShowExitGame();
        return;
    }
    // Any other failure must re-arm the button and clear loginPending, since sdkStartCallback
    // ignores presses while it is set.
    if (code != 0) {
        enableStartButton(true);
        loginPending = 0;
        return;
    }
    if (result) {
        // A missing key or a value that is not a String reads as an empty string, so it matches
        // neither platform below.
        auto textOf = [result](const char* key) {
            auto* value = dynamic_cast<vg::String*>(result->objectForKey(key));
            return value ? value->getString() : std::string();
        };
        const std::string platform = textOf("3rdplatform");
        vg::UserDefault& settings = vg::UserDefault::getInstance();
        // init stored false for this flag. The first platform turns it on by itself, the second
        // only for one channel, while the second's user id is kept whatever the channel.
        if (platform == "uc") {
            settings.setBoolForKey("isUCAndxiaomiplatform", true);
        } else if (platform == "yijie") {
            if (textOf("channelId") == "{DD72FEA8-BCEE13F4}") settings.setBoolForKey("isUCAndxiaomiplatform", true);
            ConfigData::getInstance()->sdkUserId = textOf("userId");
        }
    }
    serverConnect->sdkUserLogin(result);
    account.clear();
    password.clear();
}

void LoginPage::getLoginResult(int code) {
    // Keeps the page alive to the end of the method, even if handling the answer drops the last
    // other reference to it.
    vg::RefPtr<LoginPage> keep(this);
    loginPending = 0;
    // A form login leaves its overlay up on success, so it still covers the page when loading
    // starts; failures remove it further down.
    if (sdkLogin) removeProgress();
    if (code == 0) {
        vg::UserDefault& settings = vg::UserDefault::getInstance();
        settings.setStringForKey("SuccessLoginUsername", account);
        settings.flush();
        vg::SecureStore& secure = vg::SecureStore::getInstance();
        // After an SDK login both strings are empty, so the stored name becomes empty and the
        // remembered password is removed.
        if (password.empty()) {
            secure.remove(kPasswordKey);
        } else {
            secure.setString(kPasswordKey, password);
        }
        secure.flush();
        // From here a late SDK answer no longer reaches the page while it loads. onExit then finds
        // no handler of this page to clear.
        AuthSupport::instance()->authEvent.clearResultHandler();
        startLoading();
        return;
    }
    removeProgress();
    // Three codes have their own text, so 5 shows RegisterPage_cpp_11; any other failure, such as
    // 7, falls through to RegisterPage_cpp_9.
    const char* key = code == 4 ? "RegisterPage_cpp_10"
                      : code == 5 ? "RegisterPage_cpp_11"
                      : code == 6 ? "RegisterPage_cpp_12"
                                  : "RegisterPage_cpp_9";
    showLoginAlert(gamestyle::text(key));
    if (sdkLogin) enableStartButton(true);
}

void LoginPage::getLoginResult(const std::string& text) {
    vg::RefPtr<LoginPage> keep(this);
    // Any answer ends the login under way, so the next press sends again.
    loginPending = 0;
    removeProgress();
    showLoginAlert(text);
    if (sdkLogin) enableStartButton(true);
}
