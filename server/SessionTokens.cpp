/*
 * Makes random tokens, hashes them with SHA-256 and converts between raw bytes and hex text. The
 * generating and hashing calls both finish in toHex and report an OpenSSL failure as an empty
 * string rather than throwing.
 */
#include "server/SessionTokens.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

std::string SessionTokens::generate() {
    unsigned char bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return std::string();
    return toHex(std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

// Hashes the token's characters as given, not the bytes they decode to, so a change of letter case
// changes the digest.
std::string SessionTokens::digest(const std::string& token) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(token.data(), token.size(), out, &length, EVP_sha256(), nullptr) != 1) return std::string();
    return toHex(std::string(reinterpret_cast<const char*>(out), length));
}

std::string SessionTokens::toHex(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        // A negative char would shift to a negative index into kDigits.
        const auto byte = static_cast<unsigned char>(c);
        out.push_back(kDigits[byte >> 4]);
        out.push_back(kDigits[byte & 0x0f]);
    }
    return out;
}

// On failure `bytes` keeps its old value; empty input succeeds.
bool SessionTokens::fromHex(const std::string& hex, std::string& bytes) {
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if (hex.size() % 2 != 0) return false;
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = value(hex[i]);
        const int low = value(hex[i + 1]);
        if (high < 0 || low < 0) return false;
        // For "3F", 3 * 16 + 15 = 63.
        out.push_back(static_cast<char>(high * 16 + low));
    }
    bytes = std::move(out);
    return true;
}
