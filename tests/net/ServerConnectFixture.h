/*
 * Gives the connection tests a real HTTP peer and a known global state. The capturing server runs
 * on loopback, and its handlers share the recorded requests and the prepared answers with the test
 * under one mutex. The fixture points the configuration at that server before each test, then
 * fixes the token, the clock and the time-outs. Requests finish asynchronously, so a test has to
 * call waitForReplies() between sending and checking.
 */
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "model/base/ConfigData.h"
#include "model/base/CurrentLanguage.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/base/Dictionary.h"
#include "platform/system/HttpClient.h"
#include "platform/system/SecureStore.h"
#include "platform/base/String.h"
#include "platform/system/WallClock.h"
#include "support/LoopbackServer.h"
#include "support/MainThreadDrain.h"
#include "tests/platform/TempWritableDir.h"

namespace nettest {

// One request as the game server saw it.
struct Captured {
    std::string method;
    std::string target;  // path and query, as sent
    std::string body;
};

// A game server on the loopback interface that records every request and
// answers each path with what the test set (200 "{}" by default).
class CapturingGameServer {
public:
    // Both handlers are registered before the peer starts, so no request can arrive without one.
    // The handler captures this, which ties it to the object's address.
    CapturingGameServer() {
        auto handle = [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard<std::mutex> lock(mutex_);
            captured_.push_back({request.method, request.target, request.body});
            // The lookup uses the path without its query, while the captured target keeps it. An
            // answer for "/x.php" thus serves "/x.php?token=1" too.
            const auto answer = answers_.find(request.path);
            const auto& [status, body] = answer == answers_.end() ? std::make_pair(200, std::string("{}"))
                                                                   : answer->second;
            response.status = status;
            response.set_content(body, "application/json");
        };
        peer_.server().Get(".*", handle);
        peer_.server().Post(".*", handle);
        peer_.start();
    }

    // The key is the full path with its leading directory, as in "/mother_android/getRank.php".
    // Setting a path again replaces its answer.
    void answer(const std::string& path, int status, std::string body) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_[path] = {status, std::move(body)};
    }
    // Returns a copy, since a handler may append to the list as soon as the lock is released.
    std::vector<Captured> captured() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return captured_;
    }
    // Forgets the requests only; prepared answers stay in force.
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        captured_.clear();
    }
    std::string baseUrl() const { return peer_.url("/mother_android/"); }

private:
    testsupport::LoopbackServer peer_;
    mutable std::mutex mutex_;
    std::vector<Captured> captured_;
    std::map<std::string, std::pair<int, std::string>> answers_;
};

// Form fields decoded ("+" a space, "%XX" a byte), in order.
inline std::vector<std::pair<std::string, std::string>> decodeForm(const std::string& form) {
    auto decode = [](const std::string& text) {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '+') {
                out += ' ';
            } else if (text[i] == '%' && i + 2 < text.size()) {
                out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += text[i];
            }
        }
        return out;
    };
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t start = 0;
    while (start <= form.size() && !form.empty()) {
        std::size_t end = form.find('&', start);
        if (end == std::string::npos) end = form.size();
        const std::string part = form.substr(start, end - start);
        const std::size_t eq = part.find('=');
        fields.emplace_back(decode(part.substr(0, eq)), eq == std::string::npos ? "" : decode(part.substr(eq + 1)));
        start = end + 1;
    }
    return fields;
}

// ConfigData points at the capturing server, the session token sits in a
// fresh protected store, the wall clock stands still and the HTTP client's
// time-outs start at their defaults.
class ServerConnectFixture : public ::testing::Test {
protected:
    // The fraction tells cutting from rounding: whole seconds are 1700000000 when cut and
    // 1700000001 when rounded.
    static constexpr double kNow = 1700000000.75;
    // The space and the '&' show whether a request encodes the token.
    static constexpr const char* kToken = "tok en&1";

    void SetUp() override {
        pointServerUrlAt(server.baseUrl());
        vg::SecureStore::getInstance().setString("token", kToken);
        vg::WallClock::setSource([] { return kNow; });
        resetTimeouts();
        ASSERT_FALSE(salt().empty()) << "the test settings carry a signing salt";
    }

    void TearDown() override {
        // Waits first, while the members of the derived fixture still exist, so a late reply finds
        // its owner alive. The steps after it undo changes to singletons that outlive the test.
        ASSERT_TRUE(waitForReplies());
        vg::WallClock::setSource(nullptr);
        resetTimeouts();
        ConfigData::getInstance()->Init();
        CurrentLanguage::getInstance()->versionAccepted = true;
        CurrentLanguage::getInstance()->setServerNoticeStr("");
        vg::AutoreleasePool::getInstance().clear();
    }

    static void pointServerUrlAt(const std::string& url) {
        vg::Dictionary* config = vg::Dictionary::create();
        config->setObject(vg::String::create(url), "server_url");
        ConfigData::getInstance()->UpdataConfigData(0, config);
    }
    static void resetTimeouts() {
        vg::HttpClient::getInstance().setTimeoutForConnect(30);
        vg::HttpClient::getInstance().setTimeoutForRead(60);
    }
    static bool waitForReplies() {
        return testsupport::drainMainThreadUntil([] { return vg::HttpClient::getInstance().inFlight() == 0; });
    }
    static std::string salt() { return ConfigData::getInstance()->getSignSalt(); }

    TempWritableDir writable;
    CapturingGameServer server;
};

}  // namespace nettest
