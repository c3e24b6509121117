#pragma once

#include <string>

class FaultInjector;
class ServerStore;

// The test and admin controls under "/__control/": fault rules, paid
// orders, rewards, redeem codes and diamond grants. JSON in, JSON out. The
// server offers it only when asked to and only to loopback peers.
class ControlEndpoint {
public:
    struct Reply {
        int status = 200;
        std::string body;
    };

    ControlEndpoint(ServerStore& store, FaultInjector& faults);

    // `action` is the path after "/__control/" ("fault", "fault/clear",
    // "order", "reward", "exchange-code", "grant").
    Reply handle(const std::string& action, const std::string& body);

private:
    ServerStore& store_;
    FaultInjector& faults_;
};
