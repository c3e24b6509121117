#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "model/base/DeploymentSettings.h"
#include "server/FaultInjector.h"
#include "server/MemoryBudget.h"
#include "server/ServerOptions.h"

struct MHD_Daemon;
struct MHD_Connection;

class ControlEndpoint;
class GameEndpoints;
class PasswordHasher;
class PayConfig;
class RequestGate;
class ServerStore;
class WordFilter;
class WorkerPool;

// The local game server: the game's requests under the base path, the
// control endpoint when enabled, and the faults asked for. Connections are
// read and written by a few event-driven threads (an idle or slow one holds
// no thread); each complete request runs on a worker pool, logins and
// registrations on a pool of their own. stop() (or destruction) ends it.
class GameServer {
public:
    // Opens the database and reads the pay configuration, word file and
    // fault rules of `options`; throws std::runtime_error when one of them
    // is unusable.
    GameServer(ServerOptions options, const DeploymentSettings& settings);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Binds and starts listening; returns the bound port. Throws when the
    // address cannot be bound.
    int start();
    void stop();

    int port() const { return port_; }
    const std::string& basePath() const { return basePath_; }
    FaultInjector& faults() { return faults_; }
    ServerStore& store() { return *store_; }

    // The path of a "server_url" ("http://host:port/mother_android/"),
    // always ending in "/"; "/mother_android/" when it has none.
    static std::string basePathOf(const std::string& serverUrl);
    // Whether a peer address is on the loopback interface.
    static bool isLoopback(const std::string& address);

    // Bodies beyond this are refused, whether sent with a length or chunked.
    static constexpr std::size_t kMaxBody = 8 * 1024 * 1024;
    // Open files kept for everything but connections (the database and its
    // log, the listening socket, the network threads' own).
    static constexpr int kFileReserve = 256;
    // Connections the library may hold beyond the table while the ones
    // closed to make room are still going.
    static constexpr int kClosingSlack = 256;

    // Raises this process's open-file limit to its hard limit; returns the
    // limit now in force.
    static long raiseOpenFileLimit();
    // Connections the server keeps open at most: the asked-for number, less
    // what the open-file limit cannot hold beside its reserve.
    static int connectionTableSize(int asked, long openFileLimit);
    // Threads that read and write the connections: the asked-for number, or
    // one per processor when 0.
    static unsigned networkThreads(int asked);
    // Whether a request's Host header names this server: its own listening
    // name, "localhost" or a loopback address, with or without a port.
    static bool isOwnHost(const std::string& host, const std::string& listenHost);

private:
    struct Exchange;
    struct Connection;
    struct Callbacks;
    struct HeldAnswer;
    // A request whose declared body waits for room in the budget.
    struct Waiting {
        MHD_Connection* connection;
        Exchange* exchange;
        std::chrono::steady_clock::time_point until;
    };

    // Fills the exchange's reply; runs on a worker.
    void serve(Exchange& exchange);
    void serveControl(Exchange& exchange);
    void serveGame(const std::string& endpoint, Exchange& exchange);
    // Cuts connections whose request is past its deadline, and gives
    // held-back answers to their connections when due.
    void watchDeadlines();
    // Gives the answer of a request back to its connection, now or at `at`.
    void giveBack(MHD_Connection* connection, std::chrono::steady_clock::time_point at);
    // Hands a suspended request to its pool (at once, or from the watcher
    // when its turn comes).
    void dispatch(MHD_Connection* connection, Exchange& exchange);
    // Closes the open connection idle the longest (of `peer` only, when
    // given); under connectionsMutex_. False when every one is busy.
    bool closeOldestIdle(const std::string* peer);
    // Takes budget room for the declared body, or puts the request to
    // wait for it (false).
    bool reserveBody(MHD_Connection* connection, Exchange& exchange);
    // Resumes the waiting requests whose body now fits, and refuses those
    // whose wait is over (all of them when stopping).
    void admitWaiting(std::chrono::steady_clock::time_point now);
    // A body must keep arriving: the next stretch of it is due by then.
    void expectProgress(Exchange& exchange) const;

    ServerOptions options_;
    std::string basePath_;
    FaultInjector faults_;
    std::unique_ptr<ServerStore> store_;
    std::unique_ptr<PayConfig> payConfig_;
    std::unique_ptr<WordFilter> words_;
    std::unique_ptr<PasswordHasher> hasher_;
    std::unique_ptr<GameEndpoints> endpoints_;
    std::unique_ptr<ControlEndpoint> control_;
    std::unique_ptr<WorkerPool> workers_;
    std::unique_ptr<WorkerPool> hashers_;
    std::unique_ptr<RequestGate> gate_;
    MHD_Daemon* daemon_ = nullptr;
    int port_ = 0;

    // Requests handed to a pool and not yet given back to their connection.
    std::atomic<int> inFlight_{0};
    // Body bytes of the requests not yet ended, and bytes of the answers
    // not yet sent.
    MemoryBudget bodies_;
    MemoryBudget answers_;
    std::mutex waitingMutex_;
    std::deque<Waiting> waiting_;
    std::atomic<bool> stopping_{false};

    std::mutex connectionsMutex_;
    std::unordered_map<Connection*, std::unique_ptr<Connection>> connections_;
    // Open connections not being closed, in all and per address.
    int liveConnections_ = 0;
    std::unordered_map<std::string, int> livePerPeer_;
    int connectionTable_ = 0;
    std::mutex watchMutex_;
    std::condition_variable watchWake_;
    bool watchStop_ = false;
    // Answers held back until their time, by connection.
    std::multimap<std::chrono::steady_clock::time_point, MHD_Connection*> delayed_;
    // Requests waiting for their turn before they run.
    std::multimap<std::chrono::steady_clock::time_point, std::pair<MHD_Connection*, Exchange*>> turnWaiting_;
    std::thread watcher_;
};
