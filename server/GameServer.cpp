#include "server/GameServer.h"

#include <httplib.h>

#include <sys/socket.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "platform/Log.h"
#include "server/ControlEndpoint.h"
#include "server/FormFields.h"
#include "server/GameEndpoints.h"
#include "server/PasswordHasher.h"
#include "server/PayConfig.h"
#include "server/ServerStore.h"
#include "server/WordFilter.h"

namespace {

const char kControlPrefix[] = "/__control/";
const char kDatabaseName[] = "swipequest.sqlite";
constexpr std::size_t kWorkerThreads = 128;
constexpr std::size_t kMaxBody = 8 * 1024 * 1024;

// Headers, and a body that never comes: the peer sees the connection end
// before the answer is complete, which its HTTP client reports as no answer.
void cutConnection(httplib::Response& response) {
    response.status = 200;
    response.set_content_provider(
        64, "application/json", [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
}

}  // namespace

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
      basePath_(options_.basePath.empty() ? basePathOf(settings.serverUrl) : options_.basePath) {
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

    http_ = std::make_unique<httplib::Server>();
    // Save bodies carry the whole game; nothing the client sends is larger.
    http_->set_payload_max_length(kMaxBody);
    // Answers go out as headers and body in two writes: without this the
    // body waits for the peer's delayed acknowledgement (tens of ms).
    http_->set_tcp_nodelay(true);
    http_->set_keep_alive_timeout(2);
    http_->set_keep_alive_max_count(100);
    // A kept-alive connection holds its worker until it goes quiet, so the
    // pool is sized for connections, not cores; the work itself is short.
    http_->new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    http_->set_read_timeout(10, 0);
    http_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        serve(request, request.body, response);
    });
    // Bodies are read here rather than by the HTTP library, which refuses
    // URL-encoded bodies over 8 KiB: a late-game save is several times that.
    // The payload limit above still holds.
    http_->Post(".*", [this](const httplib::Request& request, httplib::Response& response,
                             const httplib::ContentReader& content) {
        std::string body;
        if (const auto length = request.get_header_value<std::uint64_t>("Content-Length"); length <= kMaxBody) body.reserve(length);
        const bool read = !request.is_multipart_form_data() && content([&body](const char* data, std::size_t size) {
            body.append(data, size);
            return true;
        });
        if (!read) {
            if (response.status < 400) response.status = 400;
            response.set_header("Connection", "close");
            response.set_content("{}", "application/json");
            return;
        }
        serve(request, body, response);
    });
}

GameServer::~GameServer() { stop(); }

int GameServer::start() {
    if (thread_.joinable()) return port_;
    http_->set_socket_options([this](socket_t socket) {
        httplib::default_socket_options(socket);
        listenSocket_ = socket;
    });
    if (options_.port == 0) {
        port_ = http_->bind_to_any_port(options_.host.c_str());
    } else {
        port_ = http_->bind_to_port(options_.host.c_str(), options_.port) ? options_.port : -1;
    }
    if (port_ <= 0) throw std::runtime_error("cannot listen on " + options_.host + ":" + std::to_string(options_.port));
    // The HTTP library listens with a backlog of 5. Connections beyond it
    // in a burst lose their handshake and come back only after a
    // retransmission, seconds later: past the keep-alive wait for their
    // first request, so the server closes them unanswered.
    if (listenSocket_ >= 0) ::listen(listenSocket_, SOMAXCONN);
    thread_ = std::thread([this] { http_->listen_after_bind(); });
    // stop() is lost on a server that is not running yet.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!http_->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port_;
}

void GameServer::stop() {
    faults_.stop();
    if (http_) http_->stop();
    if (thread_.joinable()) thread_.join();
}

bool GameServer::isLoopback(const std::string& address) {
    return address == "::1" || address.rfind("127.", 0) == 0 || address.rfind("::ffff:127.", 0) == 0;
}

void GameServer::serve(const httplib::Request& request, const std::string& body, httplib::Response& response) {
    const auto started = std::chrono::steady_clock::now();
    try {
        if (request.path.rfind(kControlPrefix, 0) == 0) {
            serveControl(request, body, response);
        } else if (request.path.size() > basePath_.size() && request.path.rfind(basePath_, 0) == 0 &&
                   GameEndpoints::knows(request.method, request.path.substr(basePath_.size()))) {
            serveGame(request.path.substr(basePath_.size()), request, body, response);
        } else {
            response.status = 404;
            response.set_content("{}", "application/json");
        }
    } catch (const std::exception& e) {
        vg::Log::print("swipequest-server: %s %s failed: %s", request.method.c_str(), request.path.c_str(), e.what());
        response.status = 500;
        response.set_content("{}", "application/json");
    }
    // The path only: queries and bodies carry passwords and tokens.
    if (options_.logRequests) {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
        vg::Log::print("swipequest-server: %s %s %d %lldms", request.method.c_str(), request.path.c_str(),
                       response.status, static_cast<long long>(ms));
    }
}

void GameServer::serveControl(const httplib::Request& request, const std::string& body,
                              httplib::Response& response) {
    // Loopback peers only, and JSON only: a web page cannot send that type
    // across origins without a preflight this server never answers.
    const std::string type = request.get_header_value("Content-Type");
    if (!options_.enableControl || !isLoopback(request.remote_addr) || request.method != "POST" ||
        type.rfind("application/json", 0) != 0) {
        response.status = 403;
        response.set_content(R"({"ok":false,"error":"control is not available"})", "application/json");
        return;
    }
    const auto reply = control_->handle(request.path.substr(sizeof kControlPrefix - 1), body);
    response.status = reply.status;
    response.set_content(reply.body, "application/json");
}

void GameServer::serveGame(const std::string& endpoint, const httplib::Request& request, const std::string& body,
                           httplib::Response& response) {
    const FaultInjector::Plan plan = faults_.take(endpoint);
    faults_.sleep(plan.delayMs);
    if (plan.noAnswer) {
        faults_.sleep(plan.noAnswerMs);
        cutConnection(response);
        return;
    }
    if (plan.http500) {
        response.status = 500;
        response.set_content("Internal Server Error", "text/plain");
        return;
    }
    if (plan.badJson) {
        response.status = 200;
        response.set_content("<html><body>Service Unavailable</body></html>", "text/html");
        return;
    }

    std::string query;
    if (request.method != "POST") {
        if (const auto start = request.target.find('?'); start != std::string::npos)
            query = request.target.substr(start + 1);
    }
    const auto reply = endpoints_->handle(endpoint, FormFields::parse(request.method == "POST" ? body : query), plan);
    response.status = reply.status;
    response.set_content(reply.body, reply.contentType);
}
