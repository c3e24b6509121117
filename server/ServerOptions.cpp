/*
 * Turns the command line into a filled options object, or into nothing plus an error text. Two
 * tables drive it: one maps names to handlers that check and store a value, the other maps names
 * to switches without one. The loop splits each argument into name and value, looks the name up
 * and runs its handler, stopping at the first problem. A new option therefore needs a table row
 * and a usage line, not a change to the loop.
 */
#include "server/ServerOptions.h"

#include <functional>
#include <map>

#include "server/TextCheck.h"

// The defaults and limits in this text are plain words, not read from the fields, so a changed
// default has to be edited here as well.
std::string ServerOptions::usage() {
    return "usage: swipequest-server [options]\n"
           "  --host ADDRESS          address to listen on (default 127.0.0.1)\n"
           "  --port N                port, 0 for any free one (default 8765)\n"
           "  --print-port            write the bound port to standard output\n"
           "  --data-dir DIR          directory of the database file\n"
           "  --base-path PATH        path of every game request (default: from server_url)\n"
           "  --password-iterations N PBKDF2 work factor (default 120000)\n"
           "  --session-hours N       life of a login session (default 720)\n"
           "  --accepted-versions L   client versions accepted, comma separated\n"
           "  --login-status TEXT     feature characters sent at login\n"
           "  --notice TEXT           server notice sent at login\n"
           "  --pay-config FILE       pay configuration served to the store\n"
           "  --word-file FILE        extra forbidden words, one per line\n"
           "  --initial-diamonds N    diamonds of a new account\n"
           "  --trust-sdk-login       accept SDK accounts unchecked (development)\n"
           "  --trust-client-orders   credit unknown purchase orders (development)\n"
           "  --enable-control        loopback-only control endpoint under /__control/\n"
           "  --quiet                 no request lines on standard error\n"
           "  --fault RULE            fault rule, e.g. kind=delay,ms=500,path=getData.php,times=1\n"
           "  --max-connections N     open connections in all (default 4096)\n"
           "  --max-connections-per-peer N  from one address (default 64)\n"
           "  --idle-seconds N        close a kept-alive connection idle this long (default 5)\n"
           "  --request-seconds N     a request's head and body must arrive within N s (default 10)\n"
           "  --network-threads N     threads reading the connections (default: one per processor)\n"
           "  --register-burst N      registrations from one address at once (default 10)\n"
           "  --register-seconds N    then one per N s from that address (default 6)\n"
           "  --peer-requests-per-second N  requests without a session from one address (default 100)\n"
           "  --max-buffered-mib N    request bodies held at once, in MiB (default 256)\n"
           "  --max-buffered-per-peer-mib N  of those, from one address (default 32)\n"
           "  --max-answer-mib N      answers being sent at once, in MiB (default 256)\n"
           "  --min-answer-kib-per-second N  readers slower than this are cut (default 32)\n"
           "  --worker-threads N      threads running requests (default 16)\n"
           "  --hash-threads N        threads hashing passwords (default 4)\n"
           "  --login-free-failures N failed logins per account and address before waits (default 5)\n"
           "  --login-lock-failures N failed logins per account and address that lock them (default 10)\n"
           "  --account-free-failures N  the same per account from unknown addresses (default 20)\n"
           "  --account-lock-failures N  (default 100)\n"
           "  --login-lock-seconds N  how long a lock lasts (default 900)\n";
}

// An empty result has two meanings, told apart by the error text: left empty, help was asked for;
// filled, an argument was wrong. That is why the text is cleared first, whatever the caller passed
// in.
std::optional<ServerOptions> ServerOptions::parse(int argc, const char* const argv[], std::string& error) {
    ServerOptions options;
    error.clear();

    // A handler returns false to reject its value. Some store the value before judging it, which
    // does no harm because a rejection discards the whole options object. Giving an option twice
    // keeps the last value, except for the fault rules, which are appended in order. The numeric
    // rows pass their lowest and highest accepted value, and a lower bound of 0 is used just where
    // zero has a use, such as port 0 for any free port.
    const std::map<std::string, std::function<bool(const std::string&)>> withValue = {
        {"--host", [&](const std::string& v) { options.host = v; return !v.empty(); }},
        {"--port", [&](const std::string& v) { return TextCheck::toInt(v, 0, 65535, options.port); }},
        {"--data-dir", [&](const std::string& v) { options.dataDir = v; return !v.empty(); }},
        {"--base-path",
         [&](const std::string& v) {
             // The path must begin and end with a slash: "/game/" and a lone "/" pass, "/game"
             // does not. The emptiness test has to stay first, since front() and back() are
             // undefined on an empty string.
             options.basePath = v;
             return !v.empty() && v.front() == '/' && v.back() == '/';
         }},
        {"--password-iterations", [&](const std::string& v) { return TextCheck::toInt(v, 1, 100000000, options.passwordIterations); }},
        {"--session-hours", [&](const std::string& v) { return TextCheck::toInt(v, 1, 24 * 3650, options.sessionHours); }},
        {"--accepted-versions", [&](const std::string& v) { options.acceptedVersions = v; return true; }},
        {"--login-status", [&](const std::string& v) { options.loginStatus = v; return true; }},
        {"--notice", [&](const std::string& v) { options.notice = v; return true; }},
        {"--pay-config", [&](const std::string& v) { options.payConfigPath = v; return !v.empty(); }},
        {"--word-file", [&](const std::string& v) { options.wordFilePath = v; return !v.empty(); }},
        {"--initial-diamonds", [&](const std::string& v) { return TextCheck::toInt(v, 0, 100000000, options.initialDiamonds); }},
        {"--fault", [&](const std::string& v) { options.faults.push_back(v); return true; }},
        {"--max-connections", [&](const std::string& v) { return TextCheck::toInt(v, 1, 1000000, options.maxConnections); }},
        {"--max-connections-per-peer", [&](const std::string& v) { return TextCheck::toInt(v, 1, 1000000, options.maxConnectionsPerPeer); }},
        {"--idle-seconds", [&](const std::string& v) { return TextCheck::toInt(v, 1, 3600, options.idleSeconds); }},
        {"--request-seconds", [&](const std::string& v) { return TextCheck::toInt(v, 1, 3600, options.requestSeconds); }},
        {"--network-threads", [&](const std::string& v) { return TextCheck::toInt(v, 0, 256, options.networkThreads); }},
        {"--register-burst", [&](const std::string& v) { return TextCheck::toInt(v, 1, 1000000, options.registerBurst); }},
        {"--register-seconds", [&](const std::string& v) { return TextCheck::toInt(v, 0, 86400, options.registerSeconds); }},
        {"--peer-requests-per-second", [&](const std::string& v) { return TextCheck::toInt(v, 1, 1000000, options.peerRequestsPerSecond); }},
        {"--peer-wasted-burst", [&](const std::string& v) { return TextCheck::toInt(v, 1, 1000000, options.peerWastedBurst); }},
        {"--peer-wasted-per-second",
         [&](const std::string& v) { return TextCheck::toInt(v, 1, 1000000, options.peerWastedPerSecond); }},
        {"--rank-free-zones", [&](const std::string& v) { return TextCheck::toInt(v, 0, 100000000, options.rankFreeZones); }},
        {"--rank-seconds-per-zone",
         [&](const std::string& v) { return TextCheck::toInt(v, 1, 86400, options.rankSecondsPerZone); }},
        {"--max-buffered-mib", [&](const std::string& v) { return TextCheck::toInt(v, 1, 1 << 20, options.maxBufferedMiB); }},
        {"--max-buffered-per-peer-mib",
         [&](const std::string& v) { return TextCheck::toInt(v, 1, 1 << 20, options.maxBufferedPerPeerMiB); }},
        {"--max-answer-mib", [&](const std::string& v) { return TextCheck::toInt(v, 1, 1 << 20, options.maxAnswerMiB); }},
        {"--min-answer-kib-per-second",
         [&](const std::string& v) { return TextCheck::toInt(v, 1, 1 << 20, options.minAnswerKiBPerSecond); }},
        {"--worker-threads", [&](const std::string& v) { return TextCheck::toInt(v, 1, 1024, options.workerThreads); }},
        {"--hash-threads", [&](const std::string& v) { return TextCheck::toInt(v, 1, 1024, options.hashThreads); }},
        {"--login-free-failures", [&](const std::string& v) { return TextCheck::toInt(v, 0, 1000000, options.loginFreeFailures); }},
        {"--login-lock-failures", [&](const std::string& v) { return TextCheck::toInt(v, 1, 1000000, options.loginLockFailures); }},
        {"--account-free-failures", [&](const std::string& v) { return TextCheck::toInt(v, 0, 1000000, options.accountFreeFailures); }},
        {"--account-lock-failures", [&](const std::string& v) { return TextCheck::toInt(v, 1, 1000000, options.accountLockFailures); }},
        {"--login-lock-seconds", [&](const std::string& v) { return TextCheck::toInt(v, 1, 86400 * 7, options.loginLockSeconds); }},
    };
    // These switches take no value and cannot fail, so their handlers return nothing. The handlers
    // in both tables hold references to the local options object and must not outlive this call.
    const std::map<std::string, std::function<void()>> flags = {
        {"--print-port", [&] { options.printPort = true; }},
        {"--trust-sdk-login", [&] { options.trustSdkLogin = true; }},
        {"--trust-client-orders", [&] { options.trustClientOrders = true; }},
        {"--enable-control", [&] { options.enableControl = true; }},
        {"--quiet", [&] { options.logRequests = false; }},
    };

    // Starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        std::string value;
        bool inlineValue = false;
        // Splits at the first equals sign only, so "--fault=kind=delay,ms=500" gives the name
        // "--fault" and the value "kind=delay,ms=500". Arguments that do not start with two dashes
        // are left whole.
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            // The value must be copied out before the next statement shortens the name it is cut
            // from.
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            // Remembered apart from the value, because "--notice=" carries a value that is present
            // but empty and must not swallow the next argument.
            inlineValue = true;
        }
        // Arguments are handled from left to right, so a mistake before the help option is
        // reported instead of the help.
        if (name == "--help" || name == "-h") return std::nullopt;
        // A switch written with a value, such as "--quiet=1", does not match here; it goes on to
        // the other table, is not found there and ends as an unknown option.
        if (const auto flag = flags.find(name); flag != flags.end() && !inlineValue) {
            flag->second();
            continue;
        }
        const auto option = withValue.find(name);
        // Stray words without dashes end here too, as there are no positional arguments.
        if (option == withValue.end()) {
            error = "unknown option " + name;
            return std::nullopt;
        }
        // The next argument is taken as it stands, even when it starts with dashes, so a notice
        // may begin with them. Advancing the index keeps the loop from reading that value as an
        // option of its own.
        if (!inlineValue) {
            if (i + 1 >= argc) {
                error = name + " needs a value";
                return std::nullopt;
            }
            value = argv[++i];
        }
        // The handler only says yes or no, so the message names the option but not the accepted
        // range.
        if (!option->second(value)) {
            error = "bad value for " + name;
            return std::nullopt;
        }
    }
    // Each value has been checked on its own; no check here compares one option with another, for
    // instance the free failures with the number that locks.
    return options;
}
