// libFuzzer target over the replies the game model takes from the game
// server, fed through the real reply handlers: diamond trades (raw, and
// signed answers to a trade just sent), rewards (signed), pay information,
// ranking, the message board and barrage replies, and the SDK's purchase
// and share results. The first byte picks the way in; the rest is the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "model/Engine.h"
#include "model/StoreItemHandle.h"
#include "model/base/ConfigData.h"
#include "platform/AutoreleasePool.h"
#include "platform/Dictionary.h"
#include "platform/FileUtils.h"
#include "platform/HttpResponse.h"
#include "platform/JsonConverter.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/Md5.h"
#include "platform/SecureStore.h"
#include "platform/String.h"
#include "platform/UserDefault.h"
#include "services/net/ServerConnect.h"
#include "tests/support/RecordingGamePlay.h"
#include "tests/support/RecordingGameServer.h"

namespace {

constexpr int kUserId = 4711;

std::string sign(const std::string& text) { return vg::Md5::hex(text + ConfigData::getInstance()->getSignSalt()); }

std::string signedPartOf(const std::string& body) {
    static const std::string kKey = "\"result\":";
    const std::size_t start = body.find(kKey);
    const std::size_t end = body.rfind(']');
    if (start == std::string::npos || end == std::string::npos || end < start + kKey.size()) return {};
    return body.substr(start + kKey.size(), end + 1 - start - kKey.size());
}

vg::HttpResponse ok(const std::string& body) { return {true, 200, body}; }

std::string& workDirectory() {
    static std::string dir;
    return dir;
}

// A model with its scene, a recording server and a reply handler bound to
// it. It is made again every few hundred inputs, so that what the inputs
// leave pending stays small.
struct Game {
    testsupport::RecordingGamePlay scene;
    std::shared_ptr<testsupport::RecordingGameServer> server;
    vg::RefPtr<Engine> engine;
    std::unique_ptr<ServerConnect> link;
};

bool prepare() {
    char pattern[] = "/tmp/swipequest-fuzz-XXXXXX";
    const char* dir = ::mkdtemp(pattern);
    if (!dir) std::abort();
    workDirectory() = std::string(dir) + "/";
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(workDirectory(), ignored);
    });
    vg::FileUtils::getInstance().setWritablePath(workDirectory());
    vg::FileUtils::getInstance().setSyncToDisk(false);
    vg::FileUtils::getInstance().setSearchPaths({std::string(SWIPEQUEST_DATA_DIR) + "/"});
    vg::UserDefault::getInstance().reload();
    vg::SecureStore::getInstance().reload();
    vg::SecureStore::getInstance().setString("token", "fuzz-token");
    vg::Log::setSink([](const std::string&) {});
    // Finishing an order also tells the server: a closed loopback port,
    // so that nothing leaves the machine and no name is looked up.
    vg::Dictionary* config = vg::Dictionary::create();
    config->setObject(vg::String::create("http://127.0.0.1:9/"), "server_url");
    ConfigData::getInstance()->UpdataConfigData(0, config);
    return true;
}

Game& game() {
    static const bool ready = prepare();
    // Never destroyed at exit: the singletons it uses may be gone by then.
    static Game* current = nullptr;
    static unsigned uses = 0;
    if (!ready) std::abort();
    if (!current || ++uses % 256 == 0) {
        if (current) current->engine->gamePlay = nullptr;
        delete current;
        Game* g = new Game;
        g->engine = vg::makeRef<Engine>([g](Engine*) {
            g->server = std::make_shared<testsupport::RecordingGameServer>();
            return g->server;
        });
        if (!g->engine->init()) std::abort();
        g->engine->gamePlay = &g->scene;
        g->engine->userId = kUserId;
        g->link = std::make_unique<ServerConnect>(g->engine.get());
        current = g;
        vg::AutoreleasePool::getInstance().clear();
    }
    return *current;
}

// A trade of the input's item sent, then answered by a reply built from
// the input's bytes and signed as the server signs it.
void signedTradeReply(Game& g, const std::string& input) {
    if (input.size() < 7) return;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(input[i]); };
    const int itemId = byte(0) % 100;
    std::int32_t diamond = 0;
    std::memcpy(&diamond, input.data() + 1, sizeof diamond);
    const int errorcode = byte(5) % 4 == 3 ? 9 : byte(5) % 4;
    const int userId = byte(6) & 1 ? kUserId + 1 : kUserId;
    const std::string tradeNo = "F" + std::to_string(byte(6));
    g.engine->tradeDiamond(tradeNo, itemId, 0.0f);
    const std::string rest = input.substr(7);
    const std::string token =
        sign(tradeNo + std::to_string(userId) + std::to_string(diamond) + "0" + std::to_string(itemId));
    g.link->onHttpGetDiamondStateConnectComplete(
        ok(R"({"errorcode":")" + std::to_string(errorcode) + R"(","errorstr":")" +
           std::to_string(static_cast<int>(byte(5)) * 4) + R"(","tradeno":")" + tradeNo + R"(","userid":)" +
           std::to_string(userId) + R"(,"itemid":)" + std::to_string(itemId) + R"(,"diamond":)" +
           std::to_string(diamond) + R"(,"token":")" + (rest.empty() ? token : rest) + R"("})"));
}

void fuzzOne(std::uint8_t mode, const std::string& input) {
    Game& g = game();
    g.scene.calls.clear();
    g.scene.alerts.clear();
    g.scene.diamondFlights.clear();
    g.server->requests.clear();
    g.server->arguments.clear();
    g.scene.storeOpen = mode & 0x40;
    g.scene.diamondShopOpen = mode & 0x80;
    ServerConnect& link = *g.link;
    switch (mode % 12) {
        case 0:
            g.engine->tradeDiamond("raw", 1 + static_cast<int>(input.size() % 99), 0.0f);
            link.onHttpGetDiamondStateConnectComplete(ok(input));
            break;
        case 1: signedTradeReply(g, input); break;
        case 2: link.onHttpGetRewardConnectComplete(ok(R"({"errorcode":"0","chkToken":")" +
                                                       sign(signedPartOf(input)) + R"(","x":)" + input + "}"));
            // The same text as the whole body, signed: its entries are read.
            g.engine->getRewardFromServer(input, sign(signedPartOf(input)));
            break;
        case 3: link.onHttpGetPayInfoConnectComplete(ok(input)); break;
        case 4: link.onHttpSaveRankDataConnectComplete(ok(input)); break;
        case 5: link.onHttpRequestMessageComplete(ok(input)); break;
        case 6: link.onHttpRequestBarrageComplete(ok(input)); break;
        case 7:
            g.engine->saveMessageToServer("m", 1, 1);
            link.onHttpSaveMessageComplete(ok(input));
            break;
        case 8:
            g.engine->saveBarrageDataToServer("b", 1, 1);
            link.onHttpSaveBarrageComplete(ok(input));
            break;
        case 9:
            link.onHttpSaveNickDataConnectComplete(ok(input));
            break;
        case 10: {
            vg::Dictionary* result = vg::JsonConverter::dictionaryFrom(input);
            g.engine->onSdkPurchaseResult(mode & 0x20 ? 1 : 0, result);
            if (result) {
                // The pack's trade answered at once, signed.
                const std::string order = g.engine->getCurrentTradeNo();
                const int item = g.engine->getCurrentTradeItem();
                if (!order.empty()) {
                    g.link->onHttpGetDiamondStateConnectComplete(
                        ok(R"({"errorcode":"0","tradeno":")" + order + R"(","userid":4711,"itemid":)" +
                           std::to_string(item) + R"(,"diamond":1,"token":")" +
                           sign(order + "4711" + "1" + "0" + std::to_string(item)) + R"("})"));
                }
            }
            break;
        }
        case 11: g.engine->onSdkSocialShareResult(mode & 0x20 ? 1 : 0, vg::JsonConverter::dictionaryFrom(input)); break;
    }
    // Whatever was applied must still save.
    g.engine->getSaveDataLocalString();
    StoreItemHandle::getInstance()->InitAllStoreItem();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    fuzzOne(data[0], std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    vg::MainThreadQueue::getInstance().runPending();
    vg::AutoreleasePool::getInstance().clear();
    return 0;
}
