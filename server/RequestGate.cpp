/*
 * Turns the configured rates into per-address limiters and asks them for each connection and
 * request. Wasted requests are charged to a limiter that new connections only consult, so
 * accepting one costs its address nothing.
 */
#include "server/RequestGate.h"

#include <algorithm>

#include "server/GameEndpoints.h"
#include "server/ServerOptions.h"

namespace {

// Longer waits than these would pass the client's shortest time-out (5 s).
constexpr auto kLongestRequestWait = std::chrono::seconds(1);
constexpr auto kLongestRegisterWait = std::chrono::seconds(4);

}  // namespace

// The second is cast to the clock's fine unit before dividing, because whole seconds divided by
// 100 would give 0 instead of 10 ms. The divisors must not be zero; option parsing keeps them at 1
// or more.
RequestGate::RequestGate(const ServerOptions& options)
    : sessionless_(options.peerRequestsPerSecond,
                   std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / options.peerRequestsPerSecond,
                   kLongestRequestWait),
      registrations_(options.registerBurst, std::chrono::seconds(options.registerSeconds), kLongestRegisterWait),
      wasted_(options.peerWastedBurst,
              std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / options.peerWastedPerSecond,
              Clock::duration::zero()) {}

bool RequestGate::admitConnection(const std::string& peer, Clock::time_point now) { return wasted_.hasTurn(peer, now); }

void RequestGate::connectionWasted(const std::string& peer, Clock::time_point now) { wasted_.take(peer, now); }

RequestGate::Turn RequestGate::admit(const std::string& endpoint, const std::string& peer, Clock::time_point now) {
    Turn turn;
    if (GameEndpoints::carriesSession(endpoint)) return turn;
    const auto request = sessionless_.take(peer, now);
    if (!request) {
        turn.refused = true;
        return turn;
    }
    turn.wait = *request;
    if (endpoint == "register.php") {
        const auto registration = registrations_.take(peer, now);
        if (!registration) {
            turn.refused = true;
            return turn;
        }
        // Both waits run from the same moment, so the longer covers the other: 20 ms and 3 s give
        // 3 s.
        turn.wait = std::max(turn.wait, *registration);
    }
    return turn;
}
