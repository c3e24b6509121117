#pragma once

#include <string>

// How the server's notice is shown: as a page only when the whole trimmed
// text is an https address on the configured game server's host, else as
// text. The login token never goes into the address.
class ServerNotice {
public:
    struct Content {
        bool page = false;
        // The address to load, or the text to show.
        std::string value;
    };

    static Content classify(const std::string& notice, const std::string& serverUrl);
    // The lower-case host of an http or https address; empty when it has none.
    static std::string hostOf(const std::string& url);
};
