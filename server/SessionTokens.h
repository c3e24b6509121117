#pragma once

#include <string>

// Session tokens: 32 random bytes written as 64 hexadecimal digits. The
// server keeps only their SHA-256 digest, so its database holds nothing a
// reader could log in with.
class SessionTokens {
public:
    // Empty only when the random source fails.
    static std::string generate();
    // Lower-case hex SHA-256 of the token text.
    static std::string digest(const std::string& token);

    static std::string toHex(const std::string& bytes);
    static bool fromHex(const std::string& hex, std::string& bytes);
};
