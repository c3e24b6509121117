#include "server/GameServer.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netdb.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "platform/base/Log.h"
#include "server/ControlEndpoint.h"
#include "server/FormFields.h"
#include "server/GameEndpoints.h"
#include "server/PasswordHasher.h"
#include "server/PayConfig.h"
#include "server/RequestGate.h"
#include "server/ServerStore.h"
#include "server/TextCheck.h"
#include "server/WordFilter.h"
#include "server/WorkerPool.h"

namespace {

using Clock = std::chrono::steady_clock;

const char kControlPrefix[] = "/__control/";
const char kDatabaseName[] = "swipequest.sqlite";
const char kJson[] = "application/json";
// Room for a request's head (the longest the game sends, a login query or an
// SDK login, is a few KiB): what a flood of long heads costs to read is bounded.
constexpr std::size_t kConnectionMemory = 16 * 1024;
// Requests waiting for a worker beyond this are answered 503 at once.
constexpr std::size_t kMaxQueued = 4096;
constexpr auto kWatchPeriod = std::chrono::milliseconds(200);
// A body must bring this much within each stall period, or it is cut: a
// stalled body gives its share of the budget back within seconds.
constexpr std::size_t kProgressBytes = 64 * 1024;
constexpr auto kStallPeriod = std::chrono::seconds(4);
// How long a request waits for room in the body budget before it is refused.
constexpr auto kRoomWait = std::chrono::seconds(1);
// Answers this small are counted but never refused: a save's answer must
// reach the player whatever the budget.
constexpr std::size_t kSmallAnswer = 64 * 1024;
constexpr int kSendBuffer = 128 * 1024;

std::int64_t ticks(Clock::time_point time) { return time.time_since_epoch().count(); }

std::string addressText(const sockaddr* address) {
    char text[INET6_ADDRSTRLEN] = "";
    if (!address) return std::string();
    if (address->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    else if (address->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
    return text;
}

bool isLoginEndpoint(const std::string& endpoint) { return endpoint == "login.php" || endpoint == "register.php"; }

// Requests that touch no store: answered on the network thread itself.
bool answeredInPlace(const std::string& method, const std::string& endpoint) {
    return method == "GET" && (endpoint == "getTime.php" || endpoint == "purchase_check/pay_config.json");
}

std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// One open connection, for its request deadline (0: none, a request of its
// own is being answered).
struct GameServer::Connection {
    int fd = -1;
    std::string peer;
    std::atomic<std::int64_t> deadline{0};
    // Since when it waits for a request (its opening or its last answer's
    // end); 0 while a request is under way.
    std::atomic<std::int64_t> idleSince{0};
    bool closing = false;  // under connectionsMutex_: closed to make room
};

// One request from its first line to its answer.
struct GameServer::Exchange {
    Connection* connection = nullptr;
    Clock::time_point started = Clock::now();
    std::string target;  // as sent, query included
    std::string method;
    std::string path;  // as sent, no query
    std::string peer;
    std::string contentType;
    std::string host;
    std::string body;
    std::size_t buffered = 0;  // body bytes counted against the shared budget
    std::size_t declared = 0;  // Content-Length; 0 without one
    std::size_t sinceProgress = 0;  // body bytes since the deadline last moved
    std::int64_t requestDeadline = 0;  // the whole request's, in clock ticks
    bool refused = false;  // waited for room in the budget and found none
    bool headersSeen = false;
    bool dispatched = false;
    // The reply, filled by a worker.
    int status = 0;
    std::string reply;
    std::string replyType = kJson;
    bool closeAfter = false;
    bool cut = false;  // end the connection before the answer is complete
    int delayMs = 0;   // from the start of the request
};

// An answer's text, owned by its response until the library lets it go.
struct GameServer::HeldAnswer {
    std::string body;
    MemoryBudget* budget;
    std::string peer;

    static void release(void* held) {
        const std::unique_ptr<HeldAnswer> answer(static_cast<HeldAnswer*>(held));
        answer->budget->give(answer->peer, answer->body.size());
    }
};

struct GameServer::Callbacks {
    static void* requestStarted(void* cls, const char* uri, MHD_Connection* connection) {
        auto* server = static_cast<GameServer*>(cls);
        // Owned by the library's request context until requestEnded.
        auto* exchange = std::make_unique<Exchange>().release();
        exchange->target = uri ? uri : "";
        const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        if (info && info->socket_context) {
            exchange->connection = static_cast<Connection*>(info->socket_context);
            exchange->connection->idleSince = 0;
            exchange->requestDeadline = ticks(Clock::now() + std::chrono::seconds(server->options_.requestSeconds));
            exchange->connection->deadline = exchange->requestDeadline;
        }
        return exchange;
    }

    static MHD_Result connectionAccepted(void* cls, const sockaddr* address, socklen_t) {
        auto* server = static_cast<GameServer*>(cls);
        return server->gate_->admitConnection(addressText(address), Clock::now()) ? MHD_YES : MHD_NO;
    }

    static void connectionChanged(void* cls, MHD_Connection* connection, void** socketContext,
                                  MHD_ConnectionNotificationCode code) {
        auto* server = static_cast<GameServer*>(cls);
        std::lock_guard<std::mutex> lock(server->connectionsMutex_);
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            auto open = std::make_unique<Connection>();
            const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
            open->fd = info ? info->connect_fd : -1;
            const auto* address = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
            open->peer = addressText(address ? address->client_addr : nullptr);
            const auto now = Clock::now();
            open->idleSince = ticks(now);
            // The kernel holds at most this much of an answer a reader is
            // slow to take; the rest stays in the answer budget, where the
            // least reading rate applies.
            if (open->fd >= 0)
                ::setsockopt(open->fd, SOL_SOCKET, SO_SNDBUF, &kSendBuffer, sizeof kSendBuffer);
            // The first request's head must come as promptly as any other's.
            open->deadline = ticks(now + std::chrono::seconds(server->options_.requestSeconds));
            *socketContext = open.get();
            const std::string peer = open->peer;
            server->connections_.emplace(open.get(), std::move(open));
            ++server->liveConnections_;
            // A full address or table makes room by closing the connection
            // idle the longest (players who share an address keep theirs
            // busy); when none is idle, the newest one itself.
            if (++server->livePerPeer_[peer] > server->options_.maxConnectionsPerPeer) server->closeOldestIdle(&peer);
            if (server->liveConnections_ > server->connectionTable_) server->closeOldestIdle(nullptr);
        } else {
            // Called before the socket is closed, so the watcher, which
            // holds this lock, only ever cuts a socket that is still ours.
            auto* open = static_cast<Connection*>(*socketContext);
            if (open && !open->closing) {
                --server->liveConnections_;
                if (const auto found = server->livePerPeer_.find(open->peer);
                    found != server->livePerPeer_.end() && --found->second <= 0)
                    server->livePerPeer_.erase(found);
            }
            server->connections_.erase(open);
            *socketContext = nullptr;
        }
    }

    static void requestEnded(void* cls, MHD_Connection*, void** context, MHD_RequestTerminationCode) {
        auto* server = static_cast<GameServer*>(cls);
        const std::unique_ptr<Exchange> exchange(static_cast<Exchange*>(*context));
        if (!exchange) return;
        *context = nullptr;
        // A request that began and ended before its head was whole (too
        // long, or cut at its deadline) wasted a connection of its address.
        // Idle connections begin no request and count nothing.
        if (!exchange->headersSeen && exchange->connection)
            server->gate_->connectionWasted(exchange->connection->peer, Clock::now());
        if (exchange->buffered) {
            server->bodies_.give(exchange->peer, exchange->buffered);
            server->admitWaiting(Clock::now());
        }
        // The next request on a kept-alive connection: after an idle wait
        // (ended by the library) and its own deadline.
        if (exchange->connection) {
            const auto now = Clock::now();
            exchange->connection->deadline =
                ticks(now + std::chrono::seconds(server->options_.idleSeconds + server->options_.requestSeconds));
            exchange->connection->idleSince = ticks(now);
        }
        // The path only: queries and bodies carry passwords and tokens.
        if (server->options_.logRequests && exchange->headersSeen) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - exchange->started);
            vg::Log::print("swipequest-server: %s %s %d %lldms", TextCheck::printable(exchange->method).c_str(),
                           TextCheck::printable(exchange->path).c_str(), exchange->status,
                           static_cast<long long>(ms.count()));
        }
    }

    static MHD_Result answer(GameServer& server, MHD_Connection* connection, Exchange& exchange, int status,
                             std::string body, std::string type, bool close) {
        // Large answers share a budget as bodies do; one that finds no room
        // is refused rather than held.
        const bool small = body.size() <= kSmallAnswer;
        if (!server.answers_.take(exchange.peer, body.size(), small)) {
            status = 503;
            body = "{}";
            type = kJson;
            close = true;
            server.answers_.take(exchange.peer, body.size(), true);
        }
        exchange.status = status;
        // A reader slower than the least rate is cut, freeing the answer.
        if (exchange.connection) {
            const auto perSecond = static_cast<std::size_t>(server.options_.minAnswerKiBPerSecond) * 1024;
            exchange.connection->deadline =
                ticks(Clock::now() + std::chrono::seconds(server.options_.requestSeconds) +
                      std::chrono::milliseconds(body.size() * 1000 / perSecond));
        }
        // Sent from this one buffer, freed (and its budget given back) once
        // the library is done with it.
        auto held = std::make_unique<HeldAnswer>(HeldAnswer{std::move(body), &server.answers_, exchange.peer});
        const std::size_t size = held->body.size();
        void* data = held->body.data();
        MHD_Response* response = MHD_create_response_from_buffer_with_free_callback_cls(
            size, data, &HeldAnswer::release, held.get());
        if (!response) {
            server.answers_.give(exchange.peer, size);
            return MHD_NO;
        }
        held.release();
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, type.c_str());
        if (close) MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
        const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(status), response);
        MHD_destroy_response(response);
        return queued;
    }

    // Headers, and a body that never comes: the peer sees the connection
    // end before the answer is complete, which its HTTP client reports as
    // no answer (a connection closed before any byte would be retried).
    static MHD_Result cutAnswer(MHD_Connection* connection, Exchange& exchange) {
        exchange.status = 200;
        MHD_Response* response = MHD_create_response_from_callback(
            64, 64, [](void*, std::uint64_t, char*, std::size_t) -> ssize_t { return MHD_CONTENT_READER_END_WITH_ERROR; },
            nullptr, nullptr);
        if (!response) return MHD_NO;
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, kJson);
        const MHD_Result queued = MHD_queue_response(connection, MHD_HTTP_OK, response);
        MHD_destroy_response(response);
        return queued;
    }

    static MHD_Result request(void* cls, MHD_Connection* connection, const char* url, const char* method,
                              const char*, const char* upload, std::size_t* uploadSize, void** context) {
        auto* server = static_cast<GameServer*>(cls);
        if (!*context) *context = requestStarted(cls, url, connection);
        auto& exchange = *static_cast<Exchange*>(*context);

        if (!exchange.headersSeen) {
            exchange.headersSeen = true;
            exchange.method = method ? method : "";
            // The path as sent: decoded, "login.php%00" would pass for "login.php".
            exchange.path = exchange.target.substr(0, exchange.target.find('?'));
            const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
            exchange.peer = addressText(info ? info->client_addr : nullptr);
            const char* type = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_TYPE);
            exchange.contentType = type ? type : "";
            const char* host = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_HOST);
            exchange.host = host ? host : "";
            // Refused before any of the body is read.
            const char* length =
                MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
            if (length && std::strtoull(length, nullptr, 10) > kMaxBody)
                return answer(*server, connection, exchange, 413, "{}", kJson, true);
            if (exchange.contentType.rfind("multipart/form-data", 0) == 0)
                return answer(*server, connection, exchange, 400, "{}", kJson, true);
            exchange.declared = length ? static_cast<std::size_t>(std::strtoull(length, nullptr, 10)) : 0;
            if (exchange.declared && !server->reserveBody(connection, exchange)) return MHD_YES;
            if (exchange.declared ||
                MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_TRANSFER_ENCODING))
                server->expectProgress(exchange);
            return MHD_YES;
        }

        if (exchange.refused) {
            if (*uploadSize) return MHD_NO;
            return answer(*server, connection, exchange, 503, "{}", kJson, true);
        }

        if (*uploadSize) {
            // A chunked body has no length to refuse up front: it counts as
            // it comes, and one past the limit ends the connection.
            if (*uploadSize > kMaxBody - exchange.body.size()) {
                exchange.status = 413;
                return MHD_NO;
            }
            // All bodies still arriving share one budget, so many large
            // ones at once cannot take the memory either; a declared one
            // took its room before the first byte.
            if (!exchange.declared) {
                if (!server->bodies_.take(exchange.peer, *uploadSize)) {
                    exchange.status = 503;
                    return MHD_NO;
                }
                exchange.buffered += *uploadSize;
            }
            exchange.body.append(upload, *uploadSize);
            exchange.sinceProgress += *uploadSize;
            if (exchange.sinceProgress >= kProgressBytes) {
                exchange.sinceProgress = 0;
                server->expectProgress(exchange);
            }
            *uploadSize = 0;
            return MHD_YES;
        }
        // Called again after a wait for room, before the body came.
        if (!exchange.dispatched && exchange.body.size() < exchange.declared) return MHD_YES;

        if (!exchange.dispatched) {
            exchange.dispatched = true;
            // Answering now; the deadline starts again after the answer.
            if (exchange.connection) exchange.connection->deadline = 0;
            ++server->inFlight_;
            if (server->stopping_) {
                --server->inFlight_;
                return answer(*server, connection, exchange, 503, "{}", kJson, true);
            }
            const std::string endpoint = exchange.path.rfind(server->basePath_, 0) == 0
                                             ? exchange.path.substr(server->basePath_.size())
                                             : std::string();
            if (answeredInPlace(exchange.method, endpoint) && !server->faults_.any()) {
                --server->inFlight_;
                const auto reply = server->endpoints_->handle(endpoint, FormFields(), FaultInjector::Plan(), exchange.peer);
                return answer(*server, connection, exchange, reply.status, reply.body, reply.contentType, false);
            }
            const auto now = Clock::now();
            const RequestGate::Turn turn = server->gate_->admit(endpoint, exchange.peer, now);
            if (turn.refused) {
                --server->inFlight_;
                const auto reply = GameEndpoints::tooOften(exchange.method, endpoint);
                return answer(*server, connection, exchange, reply.status, reply.body, reply.contentType, true);
            }
            MHD_suspend_connection(connection);
            if (turn.wait > Clock::duration::zero()) {
                // Its turn comes later; meanwhile it holds no thread.
                std::lock_guard<std::mutex> lock(server->watchMutex_);
                const auto at = now + turn.wait;
                const bool first = server->turnWaiting_.empty() || at < server->turnWaiting_.begin()->first;
                server->turnWaiting_.emplace(at, std::make_pair(connection, &exchange));
                if (first) server->watchWake_.notify_all();
                return MHD_YES;
            }
            server->dispatch(connection, exchange);
            return MHD_YES;
        }

        if (exchange.cut) return cutAnswer(connection, exchange);
        return answer(*server, connection, exchange, exchange.status, std::move(exchange.reply),
                      std::move(exchange.replyType), exchange.closeAfter);
    }
};

std::string GameServer::basePathOf(const std::string& serverUrl) {
    const auto scheme = serverUrl.find("://");
    const auto start = scheme == std::string::npos ? std::string::npos : serverUrl.find('/', scheme + 3);
    if (start == std::string::npos) return "/mother_android/";
    std::string path = serverUrl.substr(start);
    if (const auto query = path.find_first_of("?#"); query != std::string::npos) path.erase(query);
    if (path.empty() || path == "/") return "/mother_android/";
    if (path.back() != '/') path += '/';
    return path;
}

GameServer::GameServer(ServerOptions options, const DeploymentSettings& settings)
    : options_(std::move(options)),
      basePath_(options_.basePath.empty() ? basePathOf(settings.serverUrl) : options_.basePath),
      bodies_(static_cast<std::size_t>(options_.maxBufferedMiB) << 20,
              static_cast<std::size_t>(options_.maxBufferedPerPeerMiB) << 20),
      answers_(static_cast<std::size_t>(options_.maxAnswerMiB) << 20,
               static_cast<std::size_t>(options_.maxBufferedPerPeerMiB) << 20) {
    if (settings.signSalt.empty()) throw std::runtime_error("the settings hold no signing salt");

    for (const auto& text : options_.faults) {
        std::string error;
        const auto rule = FaultInjector::parseRule(text, error);
        if (!rule) throw std::runtime_error("--fault: " + error);
        faults_.add(*rule);
    }

    payConfig_ = std::make_unique<PayConfig>();
    if (!options_.payConfigPath.empty()) {
        std::string error;
        if (!payConfig_->loadFile(options_.payConfigPath, error)) throw std::runtime_error(error);
    }
    words_ = std::make_unique<WordFilter>();
    if (!options_.wordFilePath.empty() && !words_->loadFile(options_.wordFilePath))
        throw std::runtime_error("the word file cannot be read");
    hasher_ = std::make_unique<PasswordHasher>(options_.passwordIterations);

    std::error_code error;
    const std::filesystem::path dir(options_.dataDir);
    if (!std::filesystem::exists(dir, error)) {
        std::filesystem::create_directories(dir, error);
        if (error) throw std::runtime_error("the data directory cannot be created");
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, error);
    }
    store_ = std::make_unique<ServerStore>((dir / kDatabaseName).string());

    endpoints_ = std::make_unique<GameEndpoints>(
        *store_, options_,
        GameEndpoints::Secrets{settings.signSalt, settings.encryptKeyFormal, settings.encryptKeyTest}, *payConfig_,
        *words_, *hasher_);
    control_ = std::make_unique<ControlEndpoint>(*store_, faults_);
    workers_ = std::make_unique<WorkerPool>(static_cast<std::size_t>(options_.workerThreads), kMaxQueued);
    hashers_ = std::make_unique<WorkerPool>(static_cast<std::size_t>(options_.hashThreads), kMaxQueued);
    gate_ = std::make_unique<RequestGate>(options_);
}

GameServer::~GameServer() { stop(); }

long GameServer::raiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    return limit.rlim_cur == RLIM_INFINITY ? 1L << 20 : static_cast<long>(std::min<rlim_t>(limit.rlim_cur, 1L << 30));
}

int GameServer::connectionTableSize(int asked, long openFileLimit) {
    const long room = openFileLimit - kFileReserve - static_cast<long>(kClosingSlack);
    return static_cast<int>(std::max(1L, std::min(static_cast<long>(asked), room)));
}

unsigned GameServer::networkThreads(int asked) {
    if (asked > 0) return static_cast<unsigned>(asked);
    return std::max(2u, std::thread::hardware_concurrency());
}

bool GameServer::isOwnHost(const std::string& host, const std::string& listenHost) {
    std::string name = lowered(host);
    // "[::1]:8765", "localhost:8765", "127.0.0.1"
    if (!name.empty() && name.front() == '[') {
        const auto close = name.find(']');
        if (close == std::string::npos) return false;
        const std::string rest = name.substr(close + 1);
        if (!rest.empty() && (rest[0] != ':' || rest.find_first_not_of("0123456789", 1) != std::string::npos))
            return false;
        name = name.substr(1, close - 1);
    } else if (const auto colon = name.find(':'); colon != std::string::npos) {
        if (name.find_first_not_of("0123456789", colon + 1) != std::string::npos) return false;
        name.erase(colon);
    }
    if (name.empty()) return false;
    if (name == "localhost" || name == lowered(listenHost)) return true;
    // A loopback address written as one, not a name that merely starts so.
    in6_addr v6{};
    in_addr v4{};
    if (::inet_pton(AF_INET, name.c_str(), &v4) == 1) return isLoopback(name);
    if (::inet_pton(AF_INET6, name.c_str(), &v6) == 1) return isLoopback(name);
    return false;
}

bool GameServer::closeOldestIdle(const std::string* peer) {
    Connection* oldest = nullptr;
    std::int64_t oldestSince = 0;
    for (const auto& entry : connections_) {
        Connection& open = *entry.second;
        const std::int64_t since = open.idleSince;
        if (open.closing || since == 0 || (peer && open.peer != *peer)) continue;
        if (!oldest || since < oldestSince) {
            oldest = &open;
            oldestSince = since;
        }
    }
    if (!oldest) return false;
    oldest->closing = true;
    --liveConnections_;
    if (const auto found = livePerPeer_.find(oldest->peer); found != livePerPeer_.end() && --found->second <= 0)
        livePerPeer_.erase(found);
    // The library sees the end of the stream and closes it.
    if (oldest->fd >= 0) ::shutdown(oldest->fd, SHUT_RDWR);
    return true;
}

void GameServer::dispatch(MHD_Connection* connection, Exchange& exchange) {
    const std::string endpoint =
        exchange.path.rfind(basePath_, 0) == 0 ? exchange.path.substr(basePath_.size()) : std::string();
    const bool login = isLoginEndpoint(endpoint);
    WorkerPool& pool = login ? *hashers_ : *workers_;
    // Accounts logging in from where they logged in before are hashed
    // first, so a spray of guesses from fresh addresses does not hold them.
    bool first = false;
    if (endpoint == "login.php") {
        const auto query = exchange.target.find('?');
        first = query != std::string::npos &&
                endpoints_->loginGoesFirst(FormFields::parse(exchange.target.substr(query + 1)), exchange.peer);
    }
    Exchange* lent = &exchange;
    const bool posted = pool.post(
        [this, lent, connection] {
            serve(*lent);
            giveBack(connection, lent->started + std::chrono::milliseconds(lent->delayMs));
        },
        first);
    if (!posted) {
        exchange.status = 503;
        exchange.reply = "{}";
        exchange.closeAfter = true;
        MHD_resume_connection(connection);
        --inFlight_;
    }
}

int GameServer::start() {
    if (daemon_) return port_;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(options_.port);
    if (getaddrinfo(options_.host.c_str(), service.c_str(), &hints, &found) != 0 || !found)
        throw std::runtime_error("cannot listen on " + options_.host + ":" + service);
    sockaddr_storage address{};
    std::memcpy(&address, found->ai_addr, found->ai_addrlen);
    const bool ipv6 = found->ai_family == AF_INET6;
    freeaddrinfo(found);

    // The limit the system allows, less a reserve for everything else.
    connectionTable_ = connectionTableSize(options_.maxConnections, raiseOpenFileLimit());
    unsigned int flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME;
    if (ipv6) flags |= MHD_USE_IPv6;
    daemon_ = MHD_start_daemon(
        flags, static_cast<std::uint16_t>(options_.port), &Callbacks::connectionAccepted, this, &Callbacks::request, this,
        MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&address),
        MHD_OPTION_THREAD_POOL_SIZE, networkThreads(options_.networkThreads),
        // The caps per address and in all are kept by closing idle
        // connections (connectionChanged); the library refuses only past
        // the room for those still closing.
        MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned>(connectionTable_ + kClosingSlack),
        MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(options_.idleSeconds),
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory,
        // A burst of new connections is queued, not dropped.
        MHD_OPTION_LISTEN_BACKLOG_SIZE, static_cast<unsigned>(SOMAXCONN),
        MHD_OPTION_URI_LOG_CALLBACK, &Callbacks::requestStarted, this,
        MHD_OPTION_NOTIFY_CONNECTION, &Callbacks::connectionChanged, this,
        MHD_OPTION_NOTIFY_COMPLETED, &Callbacks::requestEnded, this,
        MHD_OPTION_END);
    if (!daemon_) throw std::runtime_error("cannot listen on " + options_.host + ":" + service);
    const auto* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
    port_ = info ? info->port : options_.port;
    stopping_ = false;
    {
        std::lock_guard<std::mutex> lock(watchMutex_);
        watchStop_ = false;
    }
    watcher_ = std::thread([this] { watchDeadlines(); });
    return port_;
}

void GameServer::stop() {
    faults_.stop();
    if (!daemon_) return;
    stopping_ = true;
    watchWake_.notify_all();
    // Every request lent to a pool comes back to its connection first: the
    // library must not stop while one is still out.
    while (inFlight_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    MHD_stop_daemon(daemon_);
    daemon_ = nullptr;
    {
        std::lock_guard<std::mutex> lock(watchMutex_);
        watchStop_ = true;
    }
    watchWake_.notify_all();
    if (watcher_.joinable()) watcher_.join();
}

void GameServer::giveBack(MHD_Connection* connection, Clock::time_point at) {
    if (at > Clock::now() && !stopping_) {
        std::lock_guard<std::mutex> lock(watchMutex_);
        const bool first = delayed_.empty() || at < delayed_.begin()->first;
        delayed_.emplace(at, connection);
        if (first) watchWake_.notify_all();
        return;
    }
    MHD_resume_connection(connection);
    --inFlight_;
}

bool GameServer::reserveBody(MHD_Connection* connection, Exchange& exchange) {
    std::lock_guard<std::mutex> lock(waitingMutex_);
    if (!stopping_ && bodies_.take(exchange.peer, exchange.declared)) {
        exchange.buffered = exchange.declared;
        return true;
    }
    // Suspended under the lock, so it is resumed only once suspended.
    if (exchange.connection) exchange.connection->deadline = 0;
    ++inFlight_;
    waiting_.push_back(Waiting{connection, &exchange, Clock::now() + kRoomWait});
    MHD_suspend_connection(connection);
    return false;
}

void GameServer::admitWaiting(Clock::time_point now) {
    std::vector<MHD_Connection*> resumed;
    {
        std::lock_guard<std::mutex> lock(waitingMutex_);
        for (auto at = waiting_.begin(); at != waiting_.end();) {
            Exchange& exchange = *at->exchange;
            if (!stopping_ && bodies_.take(exchange.peer, exchange.declared)) {
                exchange.buffered = exchange.declared;
                expectProgress(exchange);
            } else if (stopping_ || at->until <= now) {
                exchange.refused = true;
            } else {
                ++at;
                continue;
            }
            resumed.push_back(at->connection);
            at = waiting_.erase(at);
        }
    }
    for (MHD_Connection* connection : resumed) {
        MHD_resume_connection(connection);
        --inFlight_;
    }
}

void GameServer::expectProgress(Exchange& exchange) const {
    if (!exchange.connection) return;
    exchange.connection->deadline = std::min(exchange.requestDeadline, ticks(Clock::now() + kStallPeriod));
}

void GameServer::watchDeadlines() {
    std::unique_lock<std::mutex> wait(watchMutex_);
    auto nextSweep = Clock::now() + kWatchPeriod;
    while (!watchStop_) {
        const auto now = Clock::now();
        // A stopping server answers at once what it holds back.
        while (!delayed_.empty() && (delayed_.begin()->first <= now || stopping_)) {
            MHD_resume_connection(delayed_.begin()->second);
            delayed_.erase(delayed_.begin());
            --inFlight_;
        }
        while (!turnWaiting_.empty() && (turnWaiting_.begin()->first <= now || stopping_)) {
            const auto [connection, exchange] = turnWaiting_.begin()->second;
            turnWaiting_.erase(turnWaiting_.begin());
            if (stopping_) {
                exchange->status = 503;
                exchange->reply = "{}";
                exchange->closeAfter = true;
                MHD_resume_connection(connection);
                --inFlight_;
            } else {
                dispatch(connection, *exchange);
            }
        }
        if (now >= nextSweep) {
            nextSweep = now + kWatchPeriod;
            admitWaiting(now);
            const std::int64_t nowTicks = ticks(now);
            std::lock_guard<std::mutex> lock(connectionsMutex_);
            for (const auto& entry : connections_) {
                Connection& open = *entry.second;
                const std::int64_t deadline = open.deadline;
                if (deadline == 0 || deadline > nowTicks) continue;
                // The library sees the end of the stream and closes it.
                open.deadline = 0;
                if (open.fd >= 0) ::shutdown(open.fd, SHUT_RDWR);
            }
        }
        auto wakeAt = nextSweep;
        if (!delayed_.empty() && delayed_.begin()->first < wakeAt) wakeAt = delayed_.begin()->first;
        if (!turnWaiting_.empty() && turnWaiting_.begin()->first < wakeAt) wakeAt = turnWaiting_.begin()->first;
        watchWake_.wait_until(wait, wakeAt);
    }
}

bool GameServer::isLoopback(const std::string& address) {
    return address == "::1" || address.rfind("127.", 0) == 0 || address.rfind("::ffff:127.", 0) == 0;
}

void GameServer::serve(Exchange& exchange) {
    try {
        if (exchange.path.rfind(kControlPrefix, 0) == 0) {
            serveControl(exchange);
        } else if (exchange.path.size() > basePath_.size() && exchange.path.rfind(basePath_, 0) == 0 &&
                   GameEndpoints::knows(exchange.method, exchange.path.substr(basePath_.size()))) {
            serveGame(exchange.path.substr(basePath_.size()), exchange);
        } else {
            exchange.status = 404;
            exchange.reply = "{}";
        }
    } catch (const std::exception& e) {
        vg::Log::print("swipequest-server: %s %s failed: %s", TextCheck::printable(exchange.method).c_str(),
                       TextCheck::printable(exchange.path).c_str(), e.what());
        exchange.status = 500;
        exchange.reply = "{}";
        exchange.replyType = kJson;
    }
}

void GameServer::serveControl(Exchange& exchange) {
    // Loopback peers only, and JSON only: a web page cannot send that type
    // across origins without a preflight this server never answers. Its own
    // host names only: a page that points another name at 127.0.0.1 sends
    // that name.
    const std::string mediaType = lowered(exchange.contentType.substr(0, exchange.contentType.find(';')));
    if (!options_.enableControl || !isLoopback(exchange.peer) || exchange.method != "POST" ||
        mediaType.substr(0, mediaType.find_last_not_of(" \t") + 1) != "application/json" ||
        !isOwnHost(exchange.host, options_.host)) {
        exchange.status = 403;
        exchange.reply = R"({"ok":false,"error":"control is not available"})";
        return;
    }
    const auto reply = control_->handle(exchange.path.substr(sizeof kControlPrefix - 1), exchange.body);
    exchange.status = reply.status;
    exchange.reply = reply.body;
}

void GameServer::serveGame(const std::string& endpoint, Exchange& exchange) {
    const FaultInjector::Plan plan = faults_.take(endpoint);
    faults_.sleep(plan.delayMs);
    if (plan.noAnswer) {
        faults_.sleep(plan.noAnswerMs);
        exchange.cut = true;
        return;
    }
    if (plan.http500) {
        exchange.status = 500;
        exchange.reply = "Internal Server Error";
        exchange.replyType = "text/plain";
        return;
    }
    if (plan.badJson) {
        exchange.status = 200;
        exchange.reply = "<html><body>Service Unavailable</body></html>";
        exchange.replyType = "text/html";
        return;
    }

    std::string query;
    if (exchange.method != "POST") {
        if (const auto start = exchange.target.find('?'); start != std::string::npos)
            query = exchange.target.substr(start + 1);
    }
    const FormFields fields = FormFields::parse(exchange.method == "POST" ? exchange.body : query);
    // No request of the game has that many fields.
    if (fields.overfull()) {
        exchange.status = 400;
        exchange.reply = "{}";
        exchange.closeAfter = true;
        return;
    }
    std::string().swap(exchange.body);
    auto reply = endpoints_->handle(endpoint, fields, plan, exchange.peer);
    exchange.status = reply.status;
    exchange.reply = std::move(reply.body);
    exchange.replyType = std::move(reply.contentType);
    exchange.delayMs = reply.delayMs;
}
