#pragma once

#include <string>

// Slow salted password hashes (PBKDF2-HMAC-SHA256, a random 16-byte salt per
// account). The stored form carries its own work factor and salt:
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>", so the factor can be
// raised later without breaking old accounts.
class PasswordHasher {
public:
    explicit PasswordHasher(int iterations);

    // Empty only when the crypto library fails.
    std::string hash(const std::string& password) const;
    // Constant-time comparison; false for any malformed stored text.
    bool verify(const std::string& password, const std::string& stored) const;

private:
    static bool derive(const std::string& password, const std::string& salt, int iterations, std::string& out);

    int iterations_;
};
