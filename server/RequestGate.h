#pragma once

#include <chrono>
#include <string>

#include "server/AddressRateLimiter.h"

class ServerOptions;

// Decides, before a request is handed to a worker, whether its address may
// send it now, later or not at all: requests that carry no session share a
// token bucket per address, and registrations have a slower one of their
// own (the first few go at once, a few more wait their turn). An
// address whose requests keep ending before their head is whole (a flood
// of long heads) has its new connections closed at once, so the flood
// costs the server an accept each, not a head to read.
class RequestGate {
public:
    using Clock = AddressRateLimiter::Clock;

    struct Turn {
        bool refused = false;
        Clock::duration wait = Clock::duration::zero();
    };

    explicit RequestGate(const ServerOptions& options);

    // `endpoint` is relative to the base path; empty for any other path.
    Turn admit(const std::string& endpoint, const std::string& peer, Clock::time_point now);
    // Whether a connection just accepted from `peer` may stay open.
    bool admitConnection(const std::string& peer, Clock::time_point now);
    // A request from `peer` ended before its head was whole.
    void connectionWasted(const std::string& peer, Clock::time_point now);

private:
    AddressRateLimiter sessionless_;
    AddressRateLimiter registrations_;
    AddressRateLimiter wasted_;
};
