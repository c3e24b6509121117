// The game's own requester against the local game server: the requests
// ServerConnect builds must be the ones the server understands.
#include <cstdlib>
#include <functional>
#include <string>

#include "model/base/ConfigData.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/base/Dictionary.h"
#include "platform/system/HttpClient.h"
#include "model/base/RequestSignature.h"
#include "platform/system/SecureStore.h"
#include "platform/base/String.h"
#include "services/net/ServerConnect.h"
#include "tests/net/RecordingServerConnectOwners.h"
#include "tests/platform/TempWritableDir.h"
#include "tests/server/ClientServerFixture.h"
#include "tests/support/MainThreadDrain.h"

namespace servertest {
namespace {

class ClientEndToEndTest : public ClientServerFixture {
protected:
    // Sends and plays the frame loop until the owner heard the reply.
    static std::string roundTrip(nettest::CallLog& owner, const std::function<void()>& send) {
        owner.calls.clear();
        send();
        EXPECT_TRUE(testsupport::drainMainThreadUntil([&] { return !owner.calls.empty(); }));
        return owner.calls.empty() ? std::string() : owner.calls.front();
    }

    static std::string token() { return vg::SecureStore::getInstance().getString("token"); }

    TempWritableDir writable;
};

TEST_F(ClientEndToEndTest, RegisterLoginAndDownloadANewGame) {
    nettest::RecordingRegisterPage registerPage;
    ServerConnect registering(&registerPage);
    EXPECT_EQ(roundTrip(registerPage, [&] { registering.userRegister("erin", "pa ss&=1"); }),
              "getRegisterResult(0)");
    const std::string registeredToken = token();
    EXPECT_EQ(registeredToken.size(), 64u);
    EXPECT_EQ(roundTrip(registerPage, [&] { registering.userRegister("erin", "other"); }), "getRegisterResult(3)");

    nettest::RecordingLoginPage loginPage;
    ServerConnect login(&loginPage);
    EXPECT_EQ(roundTrip(loginPage, [&] { login.userLogin("erin", "pa ss&"); }), "getLoginResult(5)");
    EXPECT_EQ(roundTrip(loginPage, [&] { login.userLogin("nobody", "x"); }), "getLoginResult(4)");
    EXPECT_EQ(roundTrip(loginPage, [&] { login.userLogin("erin", "pa ss&=1"); }), "getLoginResult(0)");
    EXPECT_NE(token(), registeredToken) << "a login opens a new session";

    nettest::RecordingEngine engine;
    ServerConnect game(&engine);
    const std::string loaded = roundTrip(engine, [&] { game.getDataFromServer(); });
    // getCheckData(body|NoData|0|check), the body holding the new user id.
    const std::string prefix = "getCheckData(";
    ASSERT_EQ(loaded.rfind(prefix, 0), 0u) << loaded;
    const std::string body = loaded.substr(prefix.size(), loaded.find('|') - prefix.size());
    const auto reply = parseJson(body);
    const std::string userId = member(reply, "result");
    EXPECT_EQ(loaded, prefix + body + "|NoData|0|" + RequestSignature::of(userId, kSalt) + ")");
    EXPECT_EQ(ConfigData::getInstance()->loginVersion, "1");

    // A first save of plain values is signed and versioned as the server expects.
    engine.userId = std::stoi(userId);
    IGameServer::SaveValues values;
    values.fill("1");
    EXPECT_EQ(roundTrip(engine, [&] { game.saveDataToServer(values, "0", false); }),
              "getSavedStateFromServer(0)");

    // Values holding JSON, "+", "&" and "=" arrive intact and keep their signature.
    values[25] = R"({"heroes":[{"level":"1e+20","name":"A&B=C"}]})";
    values[26] = "1,2,3";
    EXPECT_EQ(roundTrip(engine, [&] { game.saveDataToServer(values, R"({"relicitems":[]})", true); }),
              "getSavedStateFromServer(0)");
}

}  // namespace
}  // namespace servertest
