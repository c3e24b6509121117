#pragma once

#include <memory>
#include <string>
#include <thread>

#include "model/base/DeploymentSettings.h"
#include "server/FaultInjector.h"
#include "server/ServerOptions.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

class ControlEndpoint;
class GameEndpoints;
class PasswordHasher;
class PayConfig;
class ServerStore;
class WordFilter;

// The local game server: the game's requests under the base path, the
// control endpoint when enabled, and the faults asked for. Requests are
// served on a pool of threads; stop() (or destruction) ends the server.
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

private:
    // `body`: the request's body, read by the POST handler.
    void serve(const httplib::Request& request, const std::string& body, httplib::Response& response);
    void serveControl(const httplib::Request& request, const std::string& body, httplib::Response& response);
    void serveGame(const std::string& endpoint, const httplib::Request& request, const std::string& body,
                   httplib::Response& response);

    ServerOptions options_;
    std::string basePath_;
    FaultInjector faults_;
    std::unique_ptr<ServerStore> store_;
    std::unique_ptr<PayConfig> payConfig_;
    std::unique_ptr<WordFilter> words_;
    std::unique_ptr<PasswordHasher> hasher_;
    std::unique_ptr<GameEndpoints> endpoints_;
    std::unique_ptr<ControlEndpoint> control_;
    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    int listenSocket_ = -1;
    int port_ = 0;
};
