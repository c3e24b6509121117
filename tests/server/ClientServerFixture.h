#pragma once

#include <cstdlib>
#include <string>

#include "model/base/ConfigData.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/base/Dictionary.h"
#include "platform/system/HttpClient.h"
#include "platform/base/String.h"
#include "tests/server/ServerFixture.h"
#include "tests/support/MainThreadDrain.h"

namespace servertest {

// The in-process game server with the game's own client pointed at it: the
// client signs with the server's salt and sends to the server's port. Every
// request the client sent is answered and handled before the server stops.
class ClientServerFixture : public ServerFixture {
protected:
    void SetUp() override {
        startServer(serverOptions());
        ::setenv("SWIPEQUEST_SIGN_SALT", kSalt, 1);
        ConfigData::getInstance()->Init();
        vg::Dictionary* config = vg::Dictionary::create();
        config->setObject(vg::String::create(serverUrl()), "server_url");
        ConfigData::getInstance()->UpdataConfigData(0, config);
    }

    void TearDown() override {
        EXPECT_TRUE(
            testsupport::drainMainThreadUntil([] { return vg::HttpClient::getInstance().inFlight() == 0; }));
        ::unsetenv("SWIPEQUEST_SIGN_SALT");
        ConfigData::getInstance()->Init();
        vg::AutoreleasePool::getInstance().clear();
        ServerFixture::TearDown();
    }

    // The options the server starts with.
    virtual ServerOptions serverOptions() { return defaultOptions(); }

    std::string serverUrl() const { return "http://127.0.0.1:" + std::to_string(server_->port()) + "/mother_android/"; }
};

}  // namespace servertest
