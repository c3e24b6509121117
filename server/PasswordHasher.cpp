#include "server/PasswordHasher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <vector>

#include "server/SessionTokens.h"
#include "server/TextCheck.h"

namespace {

constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
const char kScheme[] = "pbkdf2-sha256";

}  // namespace

PasswordHasher::PasswordHasher(int iterations) : iterations_(iterations < 1 ? 1 : iterations) {}

bool PasswordHasher::derive(const std::string& password, const std::string& salt, int iterations, std::string& out) {
    unsigned char key[kHashBytes];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), kHashBytes, key) != 1)
        return false;
    out.assign(reinterpret_cast<const char*>(key), kHashBytes);
    OPENSSL_cleanse(key, sizeof key);
    return true;
}

std::string PasswordHasher::hash(const std::string& password) const {
    unsigned char salt[kSaltBytes];
    if (RAND_bytes(salt, kSaltBytes) != 1) return std::string();
    const std::string saltText(reinterpret_cast<const char*>(salt), kSaltBytes);
    std::string key;
    if (!derive(password, saltText, iterations_, key)) return std::string();
    return std::string(kScheme) + "$" + std::to_string(iterations_) + "$" + SessionTokens::toHex(saltText) + "$" +
           SessionTokens::toHex(key);
}

bool PasswordHasher::verify(const std::string& password, const std::string& stored) const {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto end = stored.find('$', start);
        parts.push_back(stored.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (parts.size() != 4 || parts[0] != kScheme) return false;
    const auto iterations = TextCheck::toInteger(parts[1], 1, 100000000);
    std::string salt;
    std::string expected;
    if (!iterations || !SessionTokens::fromHex(parts[2], salt) || !SessionTokens::fromHex(parts[3], expected) ||
        expected.size() != kHashBytes)
        return false;
    std::string key;
    if (!derive(password, salt, static_cast<int>(*iterations), key)) return false;
    return CRYPTO_memcmp(key.data(), expected.data(), kHashBytes) == 0;
}
