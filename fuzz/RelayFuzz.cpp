// libFuzzer target over every reply handler of ServerConnect, each bound to
// its owner: the game model (saved game, save answers, diamond trades raw
// and signed, rewards, pay information, ranking, nickname, the message
// board and barrage, with the board's and the barrage's own reading of
// their replies), the login and register pages (login, SDK login and
// register replies) and the application (server time), plus the SDK's
// purchase and share results the model takes.
//
// The ranking reply's rows are read as the ranking popup reads them
// (RankingRow): every text must come out as one clean line and every flag
// as a picture of the country list.
//
// Byte 0 picks the way in, byte 1 the shape of the answer and what happens
// around it, the rest is the reply body. A reply may come twice, and may
// come again after the owner detached, when the owner must hear nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "battle/BarrageShow.h"
#include "fuzz/FuzzSupport.h"
#include "model/Engine.h"
#include "model/StoreItemHandle.h"
#include "model/base/ConfigData.h"
#include "model/base/CurrentLanguage.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/base/Dictionary.h"
#include "platform/system/FileUtils.h"
#include "platform/system/HttpResponse.h"
#include "platform/base/JsonConverter.h"
#include "platform/base/Log.h"
#include "platform/system/MainThreadQueue.h"
#include "platform/system/Md5.h"
#include "platform/system/SecureStore.h"
#include "platform/base/String.h"
#include "platform/system/UserDefault.h"
#include "panels/kit/CountryFlag.h"
#include "panels/kit/TextLimit.h"
#include "popups/RankingRow.h"
#include "popups/MessageLayer.h"
#include "services/net/ServerConnect.h"
#include "tests/net/RecordingServerConnectOwners.h"
#include "tests/support/RecordingGamePlay.h"
#include "tests/support/RecordingGameServer.h"

namespace {

constexpr int kUserId = 4711;
constexpr const char* kToken = "fuzz-token";

std::string sign(const std::string& text) { return vg::Md5::hex(text + ConfigData::getInstance()->getSignSalt()); }

// Byte 1 of the input.
struct Shape {
    explicit Shape(std::uint8_t bits) : bits(bits) {}
    std::uint8_t bits;

    // Bits 0-1: a 200 answer (0, 1), another status (2) or no answer (3).
    vg::HttpResponse response(const std::string& body) const {
        switch (bits & 3) {
            case 2: return {true, 500, body};
            case 3: return {false, 0, ""};
            default: return {true, 200, body};
        }
    }
    bool twice() const { return bits & 0x04; }
    bool againAfterDetach() const { return bits & 0x08; }
    // The page or application lets go of its connection while it handles
    // the result, as a page that closes does.
    bool ownerLetsGo() const { return bits & 0x10; }
    int sdkCode() const { return bits & 0x10 ? 1 : 0; }
    bool storeOpen() const { return bits & 0x20; }
    bool diamondShopOpen() const { return bits & 0x40; }
};

// Owners of their own connection that may drop it from within a result.
class LoginPage : public nettest::RecordingLoginPage {
public:
    std::unique_ptr<ServerConnect> link;
    bool letGo = false;

    void getLoginResult(int code) override {
        RecordingLoginPage::getLoginResult(code);
        if (letGo) link.reset();
    }
    void getLoginResult(const std::string& text) override {
        RecordingLoginPage::getLoginResult(text);
        if (letGo) link.reset();
    }
};

class RegisterPage : public nettest::RecordingRegisterPage {
public:
    std::unique_ptr<ServerConnect> link;
    bool letGo = false;

    void getRegisterResult(int code) override {
        RecordingRegisterPage::getRegisterResult(code);
        if (letGo) link.reset();
    }
    void getRegisterResult(const std::string& text) override {
        RecordingRegisterPage::getRegisterResult(text);
        if (letGo) link.reset();
    }
};

class Application : public nettest::RecordingApplication {
public:
    std::unique_ptr<ServerConnect> link;
    bool letGo = false;

    void UpdateServerTime(long t) override {
        RecordingApplication::UpdateServerTime(t);
        if (letGo) link.reset();
    }
};

// A model with its scene, a recording server and a reply handler bound to
// it, and the three other owners. It is made again every few hundred
// inputs, so that what the inputs leave pending stays small.
struct Game {
    testsupport::RecordingGamePlay scene;
    std::shared_ptr<testsupport::RecordingGameServer> server;
    vg::RefPtr<Engine> engine;
    std::unique_ptr<ServerConnect> link;
    LoginPage loginPage;
    RegisterPage registerPage;
    Application application;

    // Everything an owner could have heard, counted.
    std::size_t heard() const {
        return scene.calls.size() + scene.alerts.size() + scene.diamondFlights.size() + server->requests.size() +
               loginPage.calls.size() + registerPage.calls.size() + application.calls.size();
    }
};

// The account values of the configuration as they were before any input.
struct AccountConfig {
    std::string loginVersion;
    std::string userId;
};

const AccountConfig& initialConfig() {
    static const AccountConfig config{ConfigData::getInstance()->loginVersion, ConfigData::getInstance()->userId};
    return config;
}

bool prepare() {
    const std::string& dir = fuzzsupport::scratchDirectory();
    const std::string dataDir = dir + "data/";
    std::filesystem::create_directories(dataDir);
    vg::FileUtils::getInstance().setWritablePath(dir);
    vg::FileUtils::getInstance().setSyncToDisk(false);
    vg::Log::setSink([](const std::string&) {});
    fuzzsupport::writeSmallData(SWIPEQUEST_DATA_DIR, dataDir);
    // The cut tables first; texts and the rest from the game's own folder.
    vg::FileUtils::getInstance().setSearchPaths({dataDir, std::string(SWIPEQUEST_DATA_DIR) + "/"});
    vg::UserDefault::getInstance().reload();
    vg::SecureStore::getInstance().reload();
    vg::SecureStore::getInstance().setString("token", kToken);
    // Finishing an order, or a download with rewards waiting, also asks the
    // server: a closed loopback port, so that nothing leaves the machine
    // and no name is looked up.
    vg::Dictionary* config = vg::Dictionary::create();
    config->setObject(vg::String::create("http://127.0.0.1:9/"), "server_url");
    ConfigData::getInstance()->UpdataConfigData(0, config);
    initialConfig();
    vg::AutoreleasePool::getInstance().clear();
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

// The reply body with a check value inserted before the closing brace of
// its object, made as the server makes it: over the signed part of a
// saved game, or over the user id text of a new account's reply.
std::string withCheckValue(const std::string& body) {
    const std::size_t end = body.rfind('}');
    if (end == std::string::npos) return body;
    std::string signedText = fuzzsupport::signedPartOf(body);
    if (signedText.empty()) {
        static const std::string kKey = "\"result\":\"";
        const std::size_t start = body.find(kKey);
        const std::size_t close = start == std::string::npos ? start : body.find('"', start + kKey.size());
        if (close != std::string::npos) signedText = body.substr(start + kKey.size(), close - start - kKey.size());
    }
    const std::size_t open = body.find('{');
    const bool empty = open == std::string::npos || body.find_first_not_of(" \t\r\n", open + 1) == end;
    return body.substr(0, end) + (empty ? "" : ",") + R"("chkToken":")" + sign(signedText) + "\"" +
           body.substr(end);
}

// A trade of the input's item sent, then answered by a reply built from
// the input's bytes and signed as the server signs it.
std::string signedTradeReply(Game& g, const std::string& input) {
    if (input.size() < 7) return input;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(input[i]); };
    const int itemId = byte(0) % 100;
    std::int32_t diamond = 0;
    std::memcpy(&diamond, input.data() + 1, sizeof diamond);
    const int errorcode = byte(5) % 4 == 3 ? 9 : byte(5) % 4;
    const int userId = byte(6) & 1 ? kUserId + 1 : kUserId;
    const std::string tradeNo = "F" + std::to_string(byte(6));
    // A screen's spend hears how its trade ended, once at most, whatever comes.
    auto ends = std::make_shared<int>(0);
    g.engine->tradeDiamond(tradeNo, itemId, 0.0f, [ends](Engine::TradeOutcome) {
        if (++*ends > 1) std::abort();
    });
    const std::string rest = input.substr(7);
    const std::string token =
        sign(tradeNo + std::to_string(userId) + std::to_string(diamond) + "0" + std::to_string(itemId));
    return R"({"errorcode":")" + std::to_string(errorcode) + R"(","errorstr":")" +
           std::to_string(static_cast<int>(byte(5)) * 4) + R"(","tradeno":")" + tradeNo + R"(","userid":)" +
           std::to_string(userId) + R"(,"itemid":)" + std::to_string(itemId) + R"(,"diamond":)" +
           std::to_string(diamond) + R"(,"token":")" + (rest.empty() ? token : rest) + R"("})";
}

// Whether a text is one line without control characters.
bool oneCleanLine(const std::string& text) {
    TextLimit clean;
    return text.find('\n') == std::string::npos && clean.allows(text);
}

// Every row the model kept, read as the ranking popup shows it.
void checkRankingRows(const Game& g) {
    for (const vg::Array* list : {g.engine->getRankingList(), g.engine->getRankingMe()}) {
        if (!list) continue;
        if (RankingRow::listedCount(list, true) > list->count()) std::abort();
        for (std::size_t i = 0; i < list->count(); ++i) {
            const vg::Dictionary* record = dynamic_cast<const vg::Dictionary*>(list->objectAtIndex(i));
            const RankingRow row = RankingRow::of(record, "JPN", "Me");
            for (const std::string* text : {&row.rank, &row.country, &row.nickname, &row.zone, &row.flag})
                if (!oneCleanLine(*text)) std::abort();
            if (!CountryFlag::isKnown(row.country) || row.flag != row.country + ".jpg") std::abort();
        }
    }
}

using Handler = void (ServerConnect::*)(const vg::HttpResponse&);

// Delivers the reply to `link` as the shape says: once or twice, then,
// when asked, again after the owner detached; the owner must hear nothing
// then. `link` is null once its owner let go of it.
void deliver(Game& g, std::unique_ptr<ServerConnect>& link, Handler handler, const vg::HttpResponse& response,
             const Shape& shape) {
    ((*link).*handler)(response);
    if (shape.twice() && link) ((*link).*handler)(response);
    if (shape.againAfterDetach() && link) {
        link->detachOwner();
        const std::size_t before = g.heard();
        ((*link).*handler)(response);
        if (g.heard() != before) std::abort();  // a detached owner was called
    }
}

// The model's own connection: made again after a detach.
void deliverToModel(Game& g, Handler handler, const vg::HttpResponse& response, const Shape& shape) {
    deliver(g, g.link, handler, response, shape);
    if (shape.againAfterDetach()) g.link = std::make_unique<ServerConnect>(g.engine.get());
}

template <typename Page>
void deliverToPage(Game& g, Page& page, Handler handler, const vg::HttpResponse& response, const Shape& shape) {
    page.calls.clear();
    page.link = std::make_unique<ServerConnect>(&page);
    page.letGo = shape.ownerLetsGo();
    deliver(g, page.link, handler, response, shape);
    page.link.reset();
}

// Whether the model may have taken something in, after which its saves
// are written again: a 200 answer to a reply that changes it, or a reward
// or SDK result, which it always reads.
bool modelTookIn(int mode, const Shape& shape) {
    if (mode == 2 || mode == 10 || mode == 11) return true;
    const bool answered = (shape.bits & 3) < 2;
    return answered && (mode <= 1 || mode >= 14) && mode != 16;
}

void fuzzOne(std::uint8_t pick, const Shape& shape, const std::string& input) {
    Game& g = game();
    g.scene.calls.clear();
    g.scene.alerts.clear();
    g.scene.diamondFlights.clear();
    g.server->requests.clear();
    g.server->arguments.clear();
    g.scene.storeOpen = shape.storeOpen();
    g.scene.diamondShopOpen = shape.diamondShopOpen();
    const auto reply = [&](const std::string& body) { return shape.response(body); };
    const int mode = pick % 18;
    switch (mode) {
        case 0:
            g.engine->tradeDiamond("raw", 1 + static_cast<int>(input.size() % 99), 0.0f);
            deliverToModel(g, &ServerConnect::onHttpGetDiamondStateConnectComplete, reply(input), shape);
            break;
        case 1:
            deliverToModel(g, &ServerConnect::onHttpGetDiamondStateConnectComplete,
                           reply(signedTradeReply(g, input)), shape);
            break;
        case 2:
            deliverToModel(g, &ServerConnect::onHttpGetRewardConnectComplete,
                           reply(R"({"errorcode":"0","chkToken":")" + sign(fuzzsupport::signedPartOf(input)) +
                                 R"(","x":)" + input + "}"),
                           shape);
            // The same text as the whole body, signed: its entries are read.
            g.engine->getRewardFromServer(input, sign(fuzzsupport::signedPartOf(input)));
            break;
        case 3: deliverToModel(g, &ServerConnect::onHttpGetPayInfoConnectComplete, reply(input), shape); break;
        case 4:
            deliverToModel(g, &ServerConnect::onHttpSaveRankDataConnectComplete, reply(input), shape);
            checkRankingRows(g);
            break;
        case 5: {
            deliverToModel(g, &ServerConnect::onHttpRequestMessageComplete, reply(input), shape);
            // The board reads the same body into its two lists, twice as a pull would.
            std::vector<MessageLayer::Message> big, small;
            for (int pull = 0; pull < 2; ++pull) MessageLayer::readReply(input, big, small);
            if (big.size() > MessageLayer::kBigCap || small.size() > MessageLayer::kSmallCap) std::abort();
            break;
        }
        case 6: {
            deliverToModel(g, &ServerConnect::onHttpRequestBarrageComplete, reply(input), shape);
            BarrageShow show(nullptr, vg::Size(960, 640));
            show.updateBarrageData(input);
            if (show.entries().size() > BarrageShow::kMaxEntries) std::abort();
            break;
        }
        case 7:
            g.engine->saveMessageToServer("m", 1, 1);
            deliverToModel(g, &ServerConnect::onHttpSaveMessageComplete, reply(input), shape);
            break;
        case 8:
            g.engine->saveBarrageDataToServer("b", 1, 1);
            deliverToModel(g, &ServerConnect::onHttpSaveBarrageComplete, reply(input), shape);
            break;
        case 9: deliverToModel(g, &ServerConnect::onHttpSaveNickDataConnectComplete, reply(input), shape); break;
        case 10: {
            vg::Dictionary* result = vg::JsonConverter::dictionaryFrom(input);
            g.engine->onSdkPurchaseResult(shape.sdkCode(), result);
            if (result) {
                // The pack's trade answered at once, signed.
                const std::string order = g.engine->getCurrentTradeNo();
                const int item = g.engine->getCurrentTradeItem();
                if (!order.empty()) {
                    g.link->onHttpGetDiamondStateConnectComplete(
                        {true, 200,
                         R"({"errorcode":"0","tradeno":")" + order + R"(","userid":4711,"itemid":)" +
                             std::to_string(item) + R"(,"diamond":1,"token":")" +
                             sign(order + "4711" + "1" + "0" + std::to_string(item)) + R"("})"});
                }
            }
            break;
        }
        case 11:
            g.engine->onSdkSocialShareResult(shape.sdkCode(), vg::JsonConverter::dictionaryFrom(input));
            break;
        case 12:
            // The password login and the SDK login share this reply.
            deliverToPage(g, g.loginPage, &ServerConnect::onHttpLoginConnectComplete, reply(input), shape);
            break;
        case 13:
            deliverToPage(g, g.registerPage, &ServerConnect::onHttpRegisterConnectComplete, reply(input), shape);
            break;
        case 14: deliverToModel(g, &ServerConnect::onHttpGetDataConnectComplete, reply(input), shape); break;
        case 15:
            // A download whose check value passes, so that the model reads it.
            deliverToModel(g, &ServerConnect::onHttpGetDataConnectComplete, reply(withCheckValue(input)), shape);
            break;
        case 16:
            deliverToPage(g, g.application, &ServerConnect::onHttpRequestServerTimeComplete, reply(input), shape);
            break;
        case 17: deliverToModel(g, &ServerConnect::onHttpSaveDataConnectComplete, reply(input), shape); break;
    }
    if (modelTookIn(mode, shape)) {
        // Whatever was applied must still save.
        g.engine->getSaveDataLocalString();
        StoreItemHandle::getInstance()->InitAllStoreItem();
    }
    // What a reply may change outside the model, put back so that every
    // input starts alike: the session, the notice, the version verdict,
    // the login version and the account the model plays.
    if (mode == 12 || mode == 13) {
        vg::SecureStore::getInstance().setString("token", kToken);
        CurrentLanguage::getInstance()->versionAccepted = true;
        CurrentLanguage::getInstance()->setServerNoticeStr("");
    }
    if (mode == 14 || mode == 15) {
        ConfigData::getInstance()->loginVersion = initialConfig().loginVersion;
        ConfigData::getInstance()->userId = initialConfig().userId;
        g.engine->userId = kUserId;
    }
}

}  // namespace

// One model serves 256 inputs in a row, so an input that leaves the model
// holding more than it found is no leak; checking each such input for one
// (a second run and a scan of the heap) would halve the rate. Leaks still
// show in the heap check at exit.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzsupport::addDefaultFlag(argc, argv, "-detect_leaks=0");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    fuzzOne(data[0], Shape(data[1]), std::string(reinterpret_cast<const char*>(data) + 2, size - 2));
    vg::MainThreadQueue::getInstance().runPending();
    vg::AutoreleasePool::getInstance().clear();
    return 0;
}
