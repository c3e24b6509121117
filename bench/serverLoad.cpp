// The local game server under a bounded load on loopback: the server runs
// in-process on a free port with its own data directory; each client is a
// thread with a keep-alive HTTP connection and its own registered account.
//
// Up front, not counted in the save rate: every client registers, logs in
// (PBKDF2 at the real work factor) and downloads its game; before each
// timed phase every client connects and downloads again. Then each client
// posts kSavesPerClient saves of a late-game state, built by the real model
// and signed and encoded by ServerConnect exactly as the game sends them,
// with a download after every kSavesPerDownload saves (which starts a new
// login version, as on a phone coming back to the game).
//
// Counters: requests and saves per second over the save phase, the 99th
// percentile latency of each request kind, logins per second, and the CPU
// seconds the host took from this machine over the save phase. Goals: at
// least 5,000 saves per second from 64 clients with the save p99 under
// 10 ms (the paced run at 5,000), and under attack (BM_serverUnderAttack)
// a login, download and save p99 under 50 ms in under 300 MB.
//
// Nothing may be lost: at the end every account downloads its game, which
// must be the last save the server acknowledged with code 0, signed as the
// client checks it. Any other outcome fails the run.
//
// Arguments: clients, zones in the saved zone list, and the save rate all
// clients together keep to (0: each client saves again as soon as its last
// save is answered, so latency grows with the clients). A paced save that
// goes out late is timed from when it was due.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "bench/AddressAttacks.h"
#include "bench/LateGame.h"
#include "model/RelicItemHandle.h"
#include "model/base/ConfigData.h"
#include "model/base/DeploymentSettings.h"
#include "platform/system/Md5.h"
#include "platform/base/RapidJson.h"
#include "server/GameEndpoints.h"
#include "server/GameServer.h"
#include "server/PasswordHasher.h"
#include "server/ServerStore.h"
#include "server/SqliteDatabase.h"
#include "services/bridge/UrlEncode.h"
#include "services/net/ServerConnect.h"
#include "tests/support/RawConnection.h"

namespace {

constexpr int kSavesPerClient = 250;
constexpr int kSavesPerDownload = 10;
// Distinct saved states, so each save differs from the one before.
constexpr int kVariants = 8;
const char kBase[] = "/mother_android/";
const char kPassword[] = "load & test=1";
// From the last client ready to the first save.
constexpr auto kSettle = std::chrono::milliseconds(100);

using Clock = std::chrono::steady_clock;

double millisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size()))) - 1;
    return values[std::min(index, values.size() - 1)];
}

std::string query(std::initializer_list<std::pair<const char*, std::string>> fields) {
    std::string text;
    for (const auto& [name, value] : fields) {
        text += text.empty() ? '?' : '&';
        text += name;
        text += '=';
        text += urlEncode(value);
    }
    return text;
}

std::string member(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject()) return std::string();
    const auto found = object.FindMember(key);
    if (found == object.MemberEnd() || !found->value.IsString()) return std::string();
    return std::string(found->value.GetString(), found->value.GetStringLength());
}

// The saved states every client posts, and the salt both sides share.
struct Saves {
    std::vector<IGameServer::SaveValues> variants;
    std::string equip;
    std::string salt;
};

Saves lateGameSaves(int zones, std::string& error) {
    benchlate::ScratchDirectory directory;
    Saves saves;
    vg::RefPtr<Engine> engine = benchlate::lateGame(zones, error);
    if (!engine) return saves;
    for (int v = 0; v < kVariants; ++v) {
        engine->currentGold = SpecialCalc::toClickerNum(1e120 * (v + 1));
        engine->addZoneList(zones + v);
        saves.variants.push_back(engine->getSaveServerValues());
        vg::AutoreleasePool::getInstance().clear();
    }
    saves.equip = RelicItemHandle::getInstance()->getRelicJsonString();
    saves.salt = ConfigData::getInstance()->getSignSalt();
    for (int v = 0; v < kVariants; ++v) {
        if (saves.variants[v] == saves.variants[(v + 1) % kVariants]) error = "two saved states are the same";
    }
    return saves;
}

// One player: its account, its connection and what it has seen.
struct Player {
    int port_;
    std::string name;
    std::unique_ptr<httplib::Client> http;
    std::string token;
    std::string loginVersion;
    int lastAcknowledged = -1;  // variant of the last save answered with code 0
    std::size_t formBytes = 0;
    std::vector<double> loginMs, saveMs, downloadMs;
    std::string failure;

    Player(int port, int index) : port_(port), name("load" + std::to_string(index)) { connect(); }

    // A new connection for each phase: the server ends connections idle for
    // two seconds, and a request sent as it does so gets no answer (a
    // browser or libcurl sends it again; this client does not).
    void connect() {
        http = std::make_unique<httplib::Client>("127.0.0.1", port_);
        http->set_keep_alive(true);
        // As the game's HTTP client (libcurl) does.
        http->set_tcp_nodelay(true);
        http->set_connection_timeout(10, 0);
        http->set_read_timeout(30, 0);
    }

    // What a request that got no usable answer ended with.
    static std::string outcome(const httplib::Result& result) {
        return result ? "status " + std::to_string(result->status) : httplib::to_string(result.error());
    }

    bool fail(const std::string& what) {
        if (failure.empty()) failure = name + ": " + what;
        return false;
    }

    bool account(const char* endpoint, bool withVersion) {
        const std::string target =
            std::string(kBase) + endpoint +
            (withVersion ? query({{"username", name}, {"password", kPassword}, {"accounttype", "marlix"},
                                  {"ostype", "2"}, {"gametype", "1"}, {"version", "1.5.9"}})
                         : query({{"username", name}, {"password", kPassword}, {"accounttype", "marlix"},
                                  {"ostype", "2"}, {"gametype", "1"}}));
        const auto start = Clock::now();
        const auto result = http->Get(target.c_str());
        loginMs.push_back(millisSince(start));
        if (!result || result->status != 200) return fail(std::string(endpoint) + " got no answer: " + outcome(result));
        rapidjson::Document reply;
        reply.Parse(result->body.c_str(), result->body.size());
        if (member(reply, "errorcode") != "0") return fail(std::string(endpoint) + " refused: " + result->body);
        token = member(reply, "result");
        return true;
    }

    // The download; `reply` keeps the parsed body, `body` its text.
    bool download(rapidjson::Document& reply, std::string& body) {
        const auto start = Clock::now();
        const auto result = http->Get((std::string(kBase) + "getData.php" + query({{"token", token}})).c_str());
        downloadMs.push_back(millisSince(start));
        if (!result || result->status != 200) return fail("getData got no answer: " + outcome(result));
        body = result->body;
        reply.Parse(body.c_str(), body.size());
        if (member(reply, "errorcode") != "0") return fail("getData refused: " + body);
        loginVersion = member(reply, "loginVersion");
        return true;
    }

    // `due`: when the save was meant to go; a late one counts from then.
    bool save(const Saves& saves, int variant, Clock::time_point due) {
        const long now = static_cast<long>(std::time(nullptr));
        const std::string form =
            ServerConnect::saveDataForm(saves.variants[variant], saves.equip, false, token, loginVersion, now);
        const auto start = std::min(due, Clock::now());
        const auto result = http->Post((std::string(kBase) + "saveData.php").c_str(), form,
                                       "application/x-www-form-urlencoded");
        saveMs.push_back(millisSince(start));
        if (!result || result->status != 200)
            return fail("saveData " + std::to_string(saveMs.size()) + " got no answer: " + outcome(result));
        rapidjson::Document reply;
        reply.Parse(result->body.c_str(), result->body.size());
        if (member(reply, "errorcode") != "0") return fail("saveData answered " + result->body);
        lastAcknowledged = variant;
        formBytes = form.size();
        return true;
    }

    // Before the clock starts: the download a phone makes when the game
    // comes back (not counted), and one save's form built on this thread.
    void warmUp(const Saves& saves) {
        rapidjson::Document reply;
        std::string body;
        if (!download(reply, body)) return;
        downloadMs.pop_back();
        benchmark::DoNotOptimize(
            ServerConnect::saveDataForm(saves.variants[0], saves.equip, false, token, loginVersion, 0));
    }

    // One save every `interval` from `start` (zero: each as soon as the
    // last is answered), a download after every kSavesPerDownload.
    void play(const Saves& saves, int seed, Clock::time_point start, Clock::duration interval) {
        rapidjson::Document reply;
        std::string body;
        for (int i = 0; i < kSavesPerClient; ++i) {
            const auto due = interval.count() ? start + i * interval : Clock::now();
            std::this_thread::sleep_until(due);
            if (!save(saves, (seed + i) % kVariants, due)) return;
            if (i % kSavesPerDownload == kSavesPerDownload - 1 && !download(reply, body)) return;
        }
    }

    // The download must hold the last acknowledged save, signed.
    bool verify(const Saves& saves) {
        rapidjson::Document reply;
        std::string body;
        if (!download(reply, body)) return false;
        if (lastAcknowledged < 0) return fail("no save was acknowledged");
        if (member(reply, "errorstr") != "Success" || !reply["result"].IsArray() || reply["result"].Size() != 1)
            return fail("the download holds no saved game");
        const auto first = body.find("\"result\":") + 9;
        const auto last = body.rfind(']');
        if (vg::Md5::hex(body.substr(first, last - first + 1) + saves.salt) != member(reply, "chkToken"))
            return fail("the download's signature does not match");
        const rapidjson::Value& record = reply["result"][0];
        const auto& expected = saves.variants[lastAcknowledged];
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (member(record, IGameServer::kSaveValueNames[i]) != expected[i])
                return fail(std::string("lost or changed: ") + IGameServer::kSaveValueNames[i]);
        }
        if (member(record, "equip") != saves.equip) return fail("lost or changed: equip");
        return true;
    }
};

template <typename Work>
void onEveryPlayer(std::vector<Player>& players, Work work) {
    std::vector<std::thread> threads;
    threads.reserve(players.size());
    for (std::size_t i = 0; i < players.size(); ++i) threads.emplace_back([&, i] { work(players[i], static_cast<int>(i)); });
    for (auto& thread : threads) thread.join();
}

std::string firstFailure(const std::vector<Player>& players) {
    for (const auto& player : players)
        if (!player.failure.empty()) return player.failure;
    return std::string();
}

template <typename Member>
std::vector<double> allOf(const std::vector<Player>& players, Member member) {
    std::vector<double> all;
    for (const auto& player : players) all.insert(all.end(), (player.*member).begin(), (player.*member).end());
    return all;
}

// The server under test, in-process on a free loopback port with a data
// directory of its own that goes with it; `port` stays 0 when it cannot start.
struct LoadServer {
    std::string dataDir;
    std::unique_ptr<GameServer> server;
    int port = 0;

    // `prepare` may fill the data directory before the server opens it.
    explicit LoadServer(int connectionsPerPeer, const std::function<void(const std::string&)>& prepare = {}) {
        // Under $TMPDIR when set, so a run can be put on another disk.
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/swipequest-load-XXXXXX";
        if (!::mkdtemp(pattern.data())) return;
        dataDir = pattern;
        ServerOptions options;
        options.port = 0;
        options.dataDir = dataDir;
        options.logRequests = false;
        options.maxConnectionsPerPeer = connectionsPerPeer;
        // Every player registers from one address as the run begins.
        options.registerBurst = 1000;
        if (prepare) prepare(dataDir);
        server = std::make_unique<GameServer>(options, DeploymentSettings::load());
        port = server->start();
    }
    ~LoadServer() {
        server.reset();
        std::error_code ignored;
        if (!dataDir.empty()) std::filesystem::remove_all(dataDir, ignored);
    }
    // False, with the run marked failed, when it did not start.
    bool started(benchmark::State& state) const {
        if (!port) state.SkipWithError("the server does not start");
        return port > 0;
    }
};

std::vector<Player> playersOf(int port, int count) {
    std::vector<Player> players;
    players.reserve(count);
    for (int i = 0; i < count; ++i) players.emplace_back(port, i);
    return players;
}

// CPU time the host gave to others while this machine's processors were
// ready to run (a virtual machine's "steal"), in seconds over all of them:
// a run that lost much of it shows in its latency, whatever the server does.
double stolenSeconds() {
    std::ifstream stat("/proc/stat");
    std::string cpu;
    double value = 0;
    double steal = 0;
    if (!(stat >> cpu) || cpu != "cpu") return 0;
    for (int field = 1; field <= 8 && stat >> value; ++field) {
        if (field == 8) steal = value;
    }
    const long ticks = ::sysconf(_SC_CLK_TCK);
    return ticks > 0 ? steal / static_cast<double>(ticks) : 0;
}

void BM_serverLoad(benchmark::State& state) {
    benchlate::useDevelopmentSettings();
    const int clients = static_cast<int>(state.range(0));
    const double rate = static_cast<double>(state.range(2));
    std::string error;
    const Saves saves = lateGameSaves(static_cast<int>(state.range(1)), error);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }

    // Every client here shares one address.
    LoadServer server(1024);
    if (!server.started(state)) return;
    {
        const int port = server.port;
        std::vector<Player> players = playersOf(port, clients);

        const auto loginStart = Clock::now();
        onEveryPlayer(players, [](Player& player, int) {
            rapidjson::Document reply;
            std::string body;
            player.account("register.php", false) && player.account("login.php", true) &&
                player.download(reply, body);
        });
        // Registrations and logins alike: each hashes the password.
        const double loginSeconds = millisSince(loginStart) / 1000;
        const std::vector<double> loginMs = allOf(players, &Player::loginMs);
        for (auto& player : players) player.downloadMs.clear();

        double seconds = 0;
        double stolen = 0;
        for (auto _ : state) {
            if (const std::string failure = firstFailure(players); !failure.empty()) {
                state.SkipWithError(failure.c_str());
                break;
            }
            // The clock starts once every client thread is up, connected
            // and has downloaded its game, so the figures are of saves and
            // not of starting threads and opening connections in this process.
            std::atomic<int> ready{0};
            std::atomic<bool> go{false};
            Clock::time_point start;
            // Paced clients start spread over one interval.
            const Clock::duration interval =
                rate > 0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(clients / rate))
                         : Clock::duration::zero();
            const double stealBefore = stolenSeconds();
            std::thread starter([&] {
                while (ready < clients) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                start = Clock::now() + kSettle;
                go = true;
            });
            onEveryPlayer(players, [&](Player& player, int index) {
                player.connect();
                player.warmUp(saves);
                ++ready;
                while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                std::this_thread::sleep_until(start);
                player.play(saves, index, start + interval * index / clients, interval);
            });
            starter.join();
            const double taken = millisSince(start) / 1000;
            seconds += taken;
            stolen += stolenSeconds() - stealBefore;
            state.SetIterationTime(taken);
        }
        if (seconds <= 0) seconds = 1;

        const std::vector<double> saveMs = allOf(players, &Player::saveMs);
        const std::vector<double> downloadMs = allOf(players, &Player::downloadMs);
        onEveryPlayer(players, [&saves](Player& player, int) {
            player.connect();
            if (player.failure.empty()) player.verify(saves);
        });
        if (const std::string failure = firstFailure(players); !failure.empty()) {
            state.SkipWithError(failure.c_str());
        }

        state.counters["saves/s"] = static_cast<double>(saveMs.size()) / seconds;
        state.counters["req/s"] = static_cast<double>(saveMs.size() + downloadMs.size()) / seconds;
        state.counters["save_p50_ms"] = percentile(saveMs, 0.50);
        state.counters["save_p90_ms"] = percentile(saveMs, 0.90);
        state.counters["save_p99_ms"] = percentile(saveMs, 0.99);
        state.counters["save_max_ms"] = percentile(saveMs, 1.0);
        state.counters["getData_p99_ms"] = percentile(downloadMs, 0.99);
        state.counters["login_p99_ms"] = percentile(loginMs, 0.99);
        state.counters["logins/s"] = static_cast<double>(loginMs.size()) / loginSeconds;
        state.counters["steal_s"] = stolen;
        state.SetLabel(std::to_string(saveMs.size()) + " saves of " + std::to_string(players[0].formBytes / 1024) +
                       " KiB" + (rate > 0 ? ", paced" : ""));
    }
}
// ---- under attack ----

// A field of /proc/self/status in MiB ("VmRSS", "VmHWM").
double memoryMiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::atof(line.c_str() + prefix.size()) / 1024.0;
    return 0;
}

// Abusive peers, each on a loopback address of its own kind (at most 50
// connections from one address, within the server's cap per address):
// connections that never send a byte, re-opened as the server closes them;
// slow senders that send one byte of a request head every second, also
// re-opened; and guessers that send wrong passwords for one account as
// fast as they are answered. Everything stops with the object.
class Attackers {
public:
    Attackers(int port, int idle, int slow, int guessers, const std::string& victim) : port_(port) {
        if (idle > 0) threads_.emplace_back([this, idle] { holdIdle(idle); });
        if (slow > 0) threads_.emplace_back([this, slow] { dripSlowly(slow); });
        for (int i = 0; i < guessers; ++i) threads_.emplace_back([this, i, victim] { guess(i, victim); });
    }
    ~Attackers() {
        stop_ = true;
        for (auto& thread : threads_) thread.join();
    }
    long opened() const { return opened_; }
    long guesses() const { return guesses_; }

private:
    static constexpr int kPerAddress = 50;
    static std::string address(int first, int index) { return "127.0.0." + std::to_string(first + index / kPerAddress); }

    testsupport::RawConnection open(int first, int index) {
        ++opened_;
        return testsupport::RawConnection(port_, address(first, index));
    }

    void holdIdle(int count) {
        std::vector<testsupport::RawConnection> idle;
        for (int i = 0; i < count; ++i) idle.push_back(open(10, i));
        while (!stop_) {
            for (int i = 0; i < count && !stop_; ++i)
                if (!idle[i].connected() || idle[i].closedWithin(std::chrono::milliseconds(0))) idle[i] = open(10, i);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    void dripSlowly(int count) {
        const std::string head = "POST /mother_android/saveData.php HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
        std::vector<testsupport::RawConnection> slow;
        std::vector<std::size_t> sent(count, 0);
        for (int i = 0; i < count; ++i) slow.push_back(open(40, i));
        while (!stop_) {
            for (int i = 0; i < count && !stop_; ++i) {
                const char next = sent[i] < head.size() ? head[sent[i]] : 'a';
                if (!slow[i].send(std::string(1, next)) || slow[i].closedWithin(std::chrono::milliseconds(0))) {
                    slow[i] = open(40, i);
                    sent[i] = 0;
                } else {
                    ++sent[i];
                }
            }
            for (int tick = 0; tick < 10 && !stop_; ++tick) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    void guess(int index, const std::string& victim) {
        testsupport::RawConnection connection = open(100, index);
        for (long n = 0; !stop_; ++n) {
            const std::string request = "GET /mother_android/login.php" +
                                        query({{"username", victim}, {"password", "guess" + std::to_string(index) + "-" + std::to_string(n)},
                                               {"accounttype", "marlix"}, {"ostype", "2"}, {"gametype", "1"},
                                               {"version", "1.5.9"}}) +
                                        " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
            if (!connection.send(request) || connection.receiveAnswer(std::chrono::milliseconds(5000)).empty()) {
                connection = open(100, index);
                continue;
            }
            ++guesses_;
        }
    }

    int port_;
    std::atomic<bool> stop_{false};
    std::atomic<long> opened_{0};
    std::atomic<long> guesses_{0};
    std::vector<std::thread> threads_;
};

// Ten rounds of a login, a download and five saves, one round a second for
// each player, the players spread over the second.
void playRounds(std::vector<Player>& players, const Saves& saves) {
    constexpr int kRounds = 10;
    constexpr int kSavesPerRound = 5;
    const auto start = Clock::now();
    const int clients = static_cast<int>(players.size());
    onEveryPlayer(players, [&](Player& player, int index) {
        rapidjson::Document reply;
        std::string body;
        for (int round = 0; round < kRounds && player.failure.empty(); ++round) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(1000 * round + 1000 * index / clients));
            if (!player.account("login.php", true) || !player.download(reply, body)) break;
            for (int i = 0; i < kSavesPerRound; ++i)
                if (!player.save(saves, (index + round * kSavesPerRound + i) % kVariants, Clock::now())) break;
        }
    });
}

// `clients` players log in, download and save (five saves per round, one
// round a second each, their logins spread over the second) while the
// attackers of the arguments run. Counters: the 99th percentile of each
// request kind, and the process's memory (server, attackers and clients).
void BM_serverUnderAttack(benchmark::State& state) {
    benchlate::useDevelopmentSettings();
    std::signal(SIGPIPE, SIG_IGN);
    const int clients = static_cast<int>(state.range(0));
    std::string error;
    const Saves saves = lateGameSaves(300, error);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const auto kind = static_cast<benchattack::Kind>(state.range(4));
    LoadServer server(ServerOptions().maxConnectionsPerPeer);
    if (!server.started(state)) return;
    // The peak memory of this attack alone.
    std::ofstream("/proc/self/clear_refs") << "5";
    {
        const int port = server.port;
        std::vector<Player> players = playersOf(port, clients);
        onEveryPlayer(players, [](Player& player, int) { player.account("register.php", false); });
        for (auto& player : players) player.loginMs.clear();
        // The guessers' victim is an account of its own: a locked account
        // keeps its player out, as it should.
        const double rssBefore = memoryMiB("VmRSS");

        for (auto _ : state) {
            Attackers attackers(port, static_cast<int>(state.range(1)), static_cast<int>(state.range(2)),
                                static_cast<int>(state.range(3)), "victim");
            benchattack::AddressAttack attack(port, kind, clients);
            // Let the attack build up: every idle connection and slow sender open.
            std::this_thread::sleep_for(std::chrono::seconds(2));
            const auto start = Clock::now();
            playRounds(players, saves);
            state.SetIterationTime(millisSince(start) / 1000);
            state.counters["rss_mb"] = memoryMiB("VmRSS");
            state.counters["rss_growth_mb"] = memoryMiB("VmRSS") - rssBefore;
            state.counters["attacker_connections"] = static_cast<double>(attackers.opened());
            state.counters["guesses"] = static_cast<double>(attackers.guesses());
            state.counters["attack_requests"] = static_cast<double>(attack.requests());
        }
        onEveryPlayer(players, [&saves](Player& player, int) {
            player.connect();
            if (player.failure.empty()) player.verify(saves);
        });
        if (const std::string failure = firstFailure(players); !failure.empty()) state.SkipWithError(failure.c_str());
        state.counters["login_p99_ms"] = percentile(allOf(players, &Player::loginMs), 0.99);
        state.counters["getData_p99_ms"] = percentile(allOf(players, &Player::downloadMs), 0.99);
        state.counters["save_p99_ms"] = percentile(allOf(players, &Player::saveMs), 0.99);
        state.counters["save_p50_ms"] = percentile(allOf(players, &Player::saveMs), 0.50);
        state.counters["rss_peak_mb"] = memoryMiB("VmHWM");
        state.SetLabel(benchattack::nameOf(kind));
    }
}
// ---- attacks on memory and on the store's lock ----

// A database at `path` holding `count` ranked accounts (a nickname, a saved
// game, zones up to 5,000 with many ties), written in one statement.
void fillRanking(const std::string& path, int count) {
    { ServerStore schema(path); }
    SqliteDatabase db(path);
    db.exec("BEGIN");
    db.prepare("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
               "INSERT INTO accounts (username, password_hash, created_at, nickname, country, highest_zone, "
               "zone_reached_at) SELECT 'ranked' || i, '!', 0, 'r' || i, 'DE', 1 + (i * 7919) % 5000, i % 1000 FROM n")
        .bind(1, count)
        .run();
    db.exec("INSERT INTO saves (account_id, fields, saved_at, local_time, highest_zone) "
            "SELECT id, '{}', 0, 0, highest_zone FROM accounts");
    db.exec("COMMIT");
}

constexpr int kRankedAccounts = 1000000;

// What one getRank asks of the store at 1,000,000 ranked accounts: the
// posted zone (below the account's own, so nothing is written), its place,
// the top 50 and the ten around it.
void BM_getRank(benchmark::State& state) {
    const char* base = std::getenv("TMPDIR");
    std::string dir = std::string(base && *base ? base : "/tmp") + "/swipequest-rank-XXXXXX";
    if (!::mkdtemp(dir.data())) {
        state.SkipWithError("no scratch directory");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    fillRanking(dir + "/swipequest.sqlite", count);
    const auto opening = Clock::now();
    {
        ServerStore store(dir + "/swipequest.sqlite");
        state.counters["open_ms"] = millisSince(opening);
        std::mt19937 random(1);
        std::size_t rows = 0;
        for (auto _ : state) {
            const std::int64_t id = 1 + static_cast<std::int64_t>(random() % static_cast<unsigned>(count));
            store.updateRanking(id, 1, true, 0);
            const auto me = store.rankOf(id);
            rows += store.topRanking(50).size();
            if (me) rows += store.rankingAround(me->rank, 5, 5).size();
        }
        benchmark::DoNotOptimize(rows);
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

// A raw request, its reply text ("" when there is none in `wait`).
std::string rawExchange(int port, const std::string& request, std::chrono::milliseconds wait) {
    testsupport::RawConnection connection(port);
    if (!connection.send(request)) return std::string();
    return connection.receiveAnswer(wait);
}

// The attacks on memory and on the store's lock, each by peers of their own
// addresses (127.0.0.60 and up), until the object goes:
// 1: 64 downloads of a save at the cap that are never read, each asked
//    again when the server cuts it;
// 2: 16 callers asking for the ranking as fast as they are answered, among
//    1,000,000 ranked accounts;
// 3: 32 bodies of 8 MiB (no login) sent but for their last byte at 50 MB/s
//    in all from 4 addresses, each sent again when the server cuts it;
// 4: 8 accounts posting saves just under the cap, each as soon as its last
//    one is answered.
class MemoryAttackers {
public:
    MemoryAttackers(int port, int kind, const Saves& saves) : port_(port) {
        // One body for all senders, so the attackers' own memory stays small.
        if (kind == 3)
            almost_ = "POST /mother_android/saveData.php HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                      std::to_string(kBody) + "\r\n\r\n" + std::string(kBody - 1, 'a');
        if (kind == 1) {
            const std::string token = hoarder(saves);
            for (int i = 0; i < 64; ++i) threads_.emplace_back([this, i, token] { hoardDownload(i, token); });
        } else if (kind == 2) {
            const std::string token = ranker(saves);
            for (int i = 0; i < 16; ++i) threads_.emplace_back([this, token] { askRanking(token); });
        } else if (kind == 3) {
            for (int i = 0; i < 32; ++i) threads_.emplace_back([this, i] { stallBody(i); });
        } else if (kind == 4) {
            const IGameServer::SaveValues values = atTheCap(saves);
            for (int i = 0; i < 8; ++i) {
                std::string loginVersion;
                const std::string token = account("bigsaver" + std::to_string(i), loginVersion);
                threads_.emplace_back([this, values, &saves, token, loginVersion] {
                    postBigSaves(values, saves.equip, token, loginVersion);
                });
            }
        }
    }
    ~MemoryAttackers() {
        stop_ = true;
        for (auto& thread : threads_) thread.join();
    }
    long requests() const { return requests_; }
    long stored() const { return stored_; }

private:
    // A registered account that has downloaded its game once.
    std::string account(const std::string& name, std::string& loginVersion) {
        const std::string fields = query({{"username", name}, {"password", kPassword}, {"accounttype", "marlix"},
                                          {"ostype", "2"}, {"gametype", "1"}});
        rapidjson::Document reply;
        const std::string registered =
            rawExchange(port_, "GET /mother_android/register.php" + fields + " HTTP/1.1\r\nHost: x\r\n\r\n",
                        std::chrono::milliseconds(10000));
        const std::string body = registered.substr(registered.find("\r\n\r\n") + 4);
        reply.Parse(body.c_str(), body.size());
        const std::string token = member(reply, "result");
        const std::string data = rawExchange(
            port_, "GET /mother_android/getData.php" + query({{"token", token}}) + " HTTP/1.1\r\nHost: x\r\n\r\n",
            std::chrono::milliseconds(10000));
        const std::string dataBody = data.substr(data.find("\r\n\r\n") + 4);
        reply.Parse(dataBody.c_str(), dataBody.size());
        loginVersion = member(reply, "loginVersion");
        return token;
    }

    void post(const std::string& endpoint, const std::string& form) {
        rawExchange(port_,
                    "POST /mother_android/" + endpoint +
                        " HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                        std::to_string(form.size()) + "\r\n\r\n" + form,
                    std::chrono::milliseconds(10000));
    }

    // A late-game save grown to just under the cap.
    static IGameServer::SaveValues atTheCap(const Saves& saves) {
        IGameServer::SaveValues values = saves.variants[0];
        std::size_t size = saves.equip.size();
        for (const auto& value : values) size += value.size();
        const std::size_t room = GameEndpoints::kMaxSaveBytes - size - 1024;
        values[27] += std::string(room / 2, '1');
        values[30] += std::string(room - room / 2, '2');
        return values;
    }

    // An account whose save holds as much as the cap lets it.
    std::string hoarder(const Saves& saves) {
        std::string loginVersion;
        const std::string token = account("hoarder", loginVersion);
        post("saveData.php", ServerConnect::saveDataForm(atTheCap(saves), saves.equip, false, token, loginVersion,
                                                         static_cast<long>(std::time(nullptr))));
        return token;
    }

    void postBigSaves(const IGameServer::SaveValues& values, const std::string& equip, const std::string& token,
                      const std::string& loginVersion) {
        httplib::Client client("127.0.0.1", port_);
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);
        const std::string form = ServerConnect::saveDataForm(values, equip, false, token, loginVersion,
                                                             static_cast<long>(std::time(nullptr)));
        rapidjson::Document reply;
        while (!stop_) {
            const auto result = client.Post("/mother_android/saveData.php", form, "application/x-www-form-urlencoded");
            ++requests_;
            if (!result) continue;
            reply.Parse(result->body.c_str(), result->body.size());
            if (member(reply, "errorcode") == "0") ++stored_;
        }
    }

    std::string ranker(const Saves& saves) {
        std::string loginVersion;
        const std::string token = account("ranker", loginVersion);
        post("setNick.php", "token=" + token + "&country=DE&nickname=Ranker");
        post("saveData.php", ServerConnect::saveDataForm(saves.variants[0], saves.equip, false, token, loginVersion,
                                                         static_cast<long>(std::time(nullptr))));
        return token;
    }

    void hoardDownload(int index, const std::string& token) {
        const std::string request =
            "GET /mother_android/getData.php" + query({{"token", token}}) + " HTTP/1.1\r\nHost: x\r\n\r\n";
        while (!stop_) {
            // A reader with a small window that reads nothing.
            testsupport::RawConnection unread(port_, "127.0.0." + std::to_string(60 + index / 32), 4096);
            ++requests_;
            if (!unread.send(request)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                continue;
            }
            // Held until the end: the server's cut cannot be seen without reading.
            while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    void askRanking(const std::string& token) {
        httplib::Client client("127.0.0.1", port_);
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);
        const std::string form = "token=" + token + "&highestzone=300&isshowme=1";
        while (!stop_) {
            client.Post("/mother_android/getRank.php", form, "application/x-www-form-urlencoded");
            ++requests_;
        }
    }

    void stallBody(int index) {
        // 50 MB/s in all: each of the 32 sends one body each 5.4 s at most.
        const auto period = std::chrono::milliseconds(32 * 8 * 1049 / 50);
        auto next = Clock::now() + period * index / 32;
        while (!stop_) {
            std::this_thread::sleep_until(next);
            next += period;
            testsupport::RawConnection connection(port_, "127.0.0." + std::to_string(70 + index / 8));
            ++requests_;
            connection.send(almost_);
            while (!stop_ && !connection.closedWithin(std::chrono::milliseconds(100))) {
            }
        }
    }

    static constexpr std::size_t kBody = 8u << 20;
    int port_;
    std::string almost_;
    std::atomic<bool> stop_{false};
    std::atomic<long> requests_{0};
    std::atomic<long> stored_{0};
    std::vector<std::thread> threads_;
};

// 16 players play their rounds (as under BM_serverUnderAttack) during one
// of the attacks of MemoryAttackers; the save p99 and the process's peak
// memory are the figures.
void BM_serverUnderMemoryAttack(benchmark::State& state) {
    benchlate::useDevelopmentSettings();
    std::signal(SIGPIPE, SIG_IGN);
    const int clients = static_cast<int>(state.range(0));
    const int kind = static_cast<int>(state.range(1));
    std::string error;
    const Saves saves = lateGameSaves(300, error);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const double rssBefore = memoryMiB("VmRSS");
    LoadServer server(ServerOptions().maxConnectionsPerPeer, [kind](const std::string& dir) {
        if (kind == 2) fillRanking(dir + "/swipequest.sqlite", kRankedAccounts);
    });
    if (!server.started(state)) return;
    {
        std::vector<Player> players = playersOf(server.port, clients);
        onEveryPlayer(players, [](Player& player, int) { player.account("register.php", false); });
        for (auto& player : players) player.loginMs.clear();
        for (auto _ : state) {
            MemoryAttackers attackers(server.port, kind, saves);
            std::this_thread::sleep_for(std::chrono::seconds(2));
            const auto start = Clock::now();
            playRounds(players, saves);
            state.SetIterationTime(millisSince(start) / 1000);
            state.counters["rss_mb"] = memoryMiB("VmRSS");
            state.counters["attacker_requests"] = static_cast<double>(attackers.requests());
            state.counters["attacker_saves"] = static_cast<double>(attackers.stored());
        }
        onEveryPlayer(players, [&saves](Player& player, int) {
            player.connect();
            if (player.failure.empty()) player.verify(saves);
        });
        if (const std::string failure = firstFailure(players); !failure.empty()) state.SkipWithError(failure.c_str());
        state.counters["login_p99_ms"] = percentile(allOf(players, &Player::loginMs), 0.99);
        state.counters["getData_p99_ms"] = percentile(allOf(players, &Player::downloadMs), 0.99);
        state.counters["save_p99_ms"] = percentile(allOf(players, &Player::saveMs), 0.99);
        state.counters["save_max_ms"] = percentile(allOf(players, &Player::saveMs), 1.0);
        state.counters["rss_before_mb"] = rssBefore;
        state.counters["rss_peak_mb"] = memoryMiB("VmHWM");
    }
}

// ---- the password hash ----

// One login's derivation at the real work factor: OpenSSL's generic
// PKCS5_PBKDF2_HMAC (arg 0) against the server's own (arg 1), same result.
void BM_passwordHash(benchmark::State& state) {
    const int iterations = ServerOptions().passwordIterations;
    const std::string password = kPassword;
    const std::string salt(16, '\x5a');
    std::string key(32, '\0');
    for (auto _ : state) {
        if (state.range(0) == 0) {
            PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                              reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                              iterations, EVP_sha256(), 32, reinterpret_cast<unsigned char*>(&key[0]));
        } else {
            key = PasswordHasher::pbkdf2Sha256(password, salt, iterations, 32);
        }
        benchmark::DoNotOptimize(key);
    }
    state.SetLabel(state.range(0) == 0 ? "PKCS5_PBKDF2_HMAC" : "PasswordHasher");
}
BENCHMARK(BM_passwordHash)->Arg(0)->Arg(1)->ArgName("ours")->Unit(benchmark::kMillisecond);

// 1,000 idle connections and 200 slow senders; then 128 password guessers;
// then each attack on what players share (bench/AddressAttacks.h).
BENCHMARK(BM_serverUnderAttack)
    ->Args({16, 1000, 200, 0, 0})
    ->Args({16, 0, 0, 128, 0})
    ->Args({16, 0, 0, 0, static_cast<int>(benchattack::Kind::SharedIdle)})
    ->Args({16, 0, 0, 0, static_cast<int>(benchattack::Kind::SharedMadeUpNames)})
    ->Args({16, 0, 0, 0, static_cast<int>(benchattack::Kind::PlayerGuessers)})
    ->Args({16, 0, 0, 0, static_cast<int>(benchattack::Kind::FullTable)})
    ->Args({16, 0, 0, 0, static_cast<int>(benchattack::Kind::Registrations)})
    ->Args({16, 0, 0, 0, static_cast<int>(benchattack::Kind::HeadFlood)})
    ->Args({16, 0, 0, 0, static_cast<int>(benchattack::Kind::Pipelined)})
    ->Args({16, 0, 0, 0, static_cast<int>(benchattack::Kind::Spray)})
    ->ArgNames({"clients", "idle", "slow", "guessers", "attack"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_getRank)->Arg(kRankedAccounts)->ArgName("ranked")->Unit(benchmark::kMicrosecond);

// Unread downloads of a save at the cap; ranking callers among 1,000,000
// ranked accounts; stalled 8 MiB bodies; saves at the cap.
BENCHMARK(BM_serverUnderMemoryAttack)
    ->Args({16, 1})
    ->Args({16, 2})
    ->Args({16, 3})
    ->Args({16, 4})
    ->ArgNames({"clients", "attack"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Clients as fast as each answer allows, then clients paced to 2,000 and
// 5,000 saves a second in all.
BENCHMARK(BM_serverLoad)
    ->Args({16, 300, 0})
    ->Args({32, 300, 0})
    ->Args({64, 300, 0})
    ->Args({64, 300, 2000})
    ->Args({64, 300, 5000})
    ->Args({32, 1500, 2000})
    ->ArgNames({"clients", "zones", "saves_per_s"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
