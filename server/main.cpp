// swipequest-server: the local game server, so the game runs end to end on
// one machine. See docs/SERVER.md.
#include <csignal>
#include <cstdio>
#include <exception>

#include "model/base/DeploymentSettings.h"
#include "server/GameServer.h"
#include "server/ServerOptions.h"

int main(int argc, char** argv) {
    std::string error;
    const auto options = ServerOptions::parse(argc, argv, error);
    if (!options) {
        std::fputs(ServerOptions::usage().c_str(), error.empty() ? stdout : stderr);
        if (!error.empty()) std::fprintf(stderr, "swipequest-server: %s\n", error.c_str());
        return error.empty() ? 0 : 2;
    }

    // The signals are taken by sigwait below, not by a handler: block them
    // before any server thread starts so every thread inherits the mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // A peer that goes away mid-answer must not end the server.
    std::signal(SIGPIPE, SIG_IGN);

    try {
        const DeploymentSettings settings = DeploymentSettings::load();
        GameServer server(*options, settings);
        const int port = server.start();
        if (options->printPort) {
            std::printf("%d\n", port);
            std::fflush(stdout);
        }
        std::fprintf(stderr, "swipequest-server: listening on %s:%d%s\n", options->host.c_str(), port,
                     server.basePath().c_str());
        if (!GameServer::isLoopback(options->host) && options->host != "localhost")
            std::fputs("swipequest-server: warning: plain HTTP beyond this machine carries passwords and "
                       "session tokens in clear\n",
                       stderr);
        int received = 0;
        sigwait(&signals, &received);
        server.stop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "swipequest-server: %s\n", e.what());
        return 1;
    }
    return 0;
}
