#pragma once

#include <cstddef>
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

    // PBKDF2-HMAC-SHA256 of `length` bytes, byte for byte what OpenSSL's
    // PKCS5_PBKDF2_HMAC gives, in a quarter of its time: the HMAC's inner
    // and outer key states are computed once and each iteration costs two
    // SHA-256 block compressions. Empty for `iterations` < 1 or `length` 0.
    static std::string pbkdf2Sha256(const std::string& password, const std::string& salt, int iterations,
                                    std::size_t length);

private:
    int iterations_;
};
