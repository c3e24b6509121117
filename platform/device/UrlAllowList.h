#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vg {

// Which web addresses the game may open: https only, on hosts the game
// names (exact, case-insensitive; no wildcard). Addresses with a user part,
// spaces or control characters, or another port than 443 are refused, so a
// crafted address cannot reach a host that only looks allowed.
class UrlAllowList {
public:
    void setAllowedHosts(const std::vector<std::string>& hosts);
    const std::set<std::string>& getAllowedHosts() const { return hosts_; }
    bool isAllowed(const std::string& url) const;
    // The lower-case host of a well-formed https address, or nothing.
    static std::optional<std::string> httpsHost(const std::string& url);

private:
    std::set<std::string> hosts_;
};

}  // namespace vg
