#pragma once

#include <optional>
#include <string>
#include <vector>

// How the local game server is started: where it listens, where it keeps its
// data, what it answers that is not in the request, and the faults tests ask
// for. Filled from the command line by parse(); tests fill it directly.
class ServerOptions {
public:
    std::string host = "127.0.0.1";
    int port = 8765;
    // Directory of the one database file; created when missing.
    std::string dataDir = "swipequest-server-data";
    // Write the bound port to standard output once listening (for --port 0).
    bool printPort = false;
    // Empty: the path of "server_url" in the settings file, else "/mother_android/".
    std::string basePath;
    // Work factor of the password hashes; tests use a low one.
    int passwordIterations = 120000;
    int sessionHours = 24 * 30;
    // Client versions accepted by login, comma separated.
    std::string acceptedVersions = "1.5.9";
    // Feature characters handed to every account at login.
    std::string loginStatus = "011111";
    // Server notice shown by the login page.
    std::string notice;
    // Pay configuration file served to the store; empty: the built-in one.
    std::string payConfigPath;
    // One forbidden word per line, added to the built-in list.
    std::string wordFilePath;
    int initialDiamonds = 0;
    // Barrages an account sends free each day; each further one takes a
    // confirmed trade 93 not yet spent on a barrage.
    int freeBarragesPerDay = 3;
    // Accept logins by SDK account without checking them with the SDK's
    // maker (nothing here can check them): development only.
    bool trustSdkLogin = false;
    // Credit money packs whose order id the server has never seen
    // (the stand-in SDK's orders): development only.
    bool trustClientOrders = false;
    // Loopback-only control endpoint (faults, orders, rewards, codes).
    bool enableControl = false;
    // One line per request (method, path, status; never the query or body).
    bool logRequests = true;
    // Connections: at most this many in all and from one peer address;
    // an idle kept-alive one is closed after idleSeconds, and a request's
    // head and body must arrive within requestSeconds of its start.
    int maxConnections = 4096;
    int maxConnectionsPerPeer = 64;
    int idleSeconds = 5;
    int requestSeconds = 10;
    // Threads reading and writing the connections; 0: one per processor.
    int networkThreads = 0;
    // Per address: registrations, registerBurst at once and then one every
    // registerSeconds (a few more are delayed, the rest refused); requests
    // that carry no session, peerRequestsPerSecond a second.
    int registerBurst = 10;
    int registerSeconds = 6;
    int peerRequestsPerSecond = 100;
    // Requests that end before their head is whole (a flood of long
    // heads, heads cut at their deadline), per address:
    // peerWastedBurst at once, then peerWastedPerSecond a second. Past
    // that, the address's new connections are closed as they are accepted,
    // before anything of them is read.
    int peerWastedBurst = 128;
    int peerWastedPerSecond = 16;
    // The ranking takes no zone a game cannot have reached since its
    // account was registered: rankFreeZones at once, then one zone every
    // rankSecondsPerZone.
    int rankFreeZones = 100;
    int rankSecondsPerZone = 5;
    // Body bytes all requests together may hold while they arrive and run.
    int maxBufferedMiB = 256;
    // The most of that budget one peer address may hold; the same bounds
    // for the answers being sent, which a reader slower than
    // minAnswerKiBPerSecond (after requestSeconds) is cut from.
    int maxBufferedPerPeerMiB = 32;
    int maxAnswerMiB = 256;
    int minAnswerKiBPerSecond = 32;
    // Threads that run requests, and those that hash passwords (logins
    // and registrations wait for these and hold nothing else).
    int workerThreads = 16;
    int hashThreads = 4;
    // Failed logins: per account name and address, free tries, then waits
    // doubling from 1 s, and the longest wait (loginLockSeconds) at
    // loginLockFailures; the same per account name with its own counts for
    // tries from addresses the account never logged in from.
    int loginFreeFailures = 5;
    int loginLockFailures = 10;
    int accountFreeFailures = 20;
    int accountLockFailures = 100;
    int loginLockSeconds = 900;
    // Fault rules in the text form of FaultInjector::parseRule.
    std::vector<std::string> faults;

    // Reads argv[1..]; on a bad or unknown option returns nothing and sets
    // `error`. `--help` returns nothing with an empty error.
    static std::optional<ServerOptions> parse(int argc, const char* const argv[], std::string& error);
    static std::string usage();
};
