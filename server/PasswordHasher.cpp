/*
 * Turns passwords into stored PBKDF2-HMAC-SHA256 records and checks passwords against them. hash()
 * draws a random salt and joins scheme, iteration count, salt and key with "$". verify() splits
 * such a record and derives the key again with the count and salt found in it, so older records
 * still verify after the configured count changes. Both go through pbkdf2Sha256(), which keys one
 * HmacSha256 and reuses its saved states for each iteration.
 */
#include "server/PasswordHasher.h"

// The one-block compression (SHA256_Transform) is only in the low-level
// API, which OpenSSL 3 marks deprecated; it is the same code (SHA-NI where
// the processor has it) the EVP interface runs.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "server/SessionTokens.h"
#include "server/TextCheck.h"

namespace {

constexpr int kSaltBytes = 16;
constexpr std::size_t kHashBytes = SHA256_DIGEST_LENGTH;
constexpr std::size_t kBlockBytes = SHA256_CBLOCK;
const char kScheme[] = "pbkdf2-sha256";

// The state words are host integers while a digest is big-endian; the result, copied to memory as
// it is, gives the digest's bytes.
std::uint32_t bigEndian(std::uint32_t word) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return __builtin_bswap32(word);
#else
    return word;
#endif
}

void putBigEndian(std::uint32_t word, unsigned char* to) {
    to[0] = static_cast<unsigned char>(word >> 24);
    to[1] = static_cast<unsigned char>(word >> 16);
    to[2] = static_cast<unsigned char>(word >> 8);
    to[3] = static_cast<unsigned char>(word);
}

std::uint32_t getBigEndian(const unsigned char* from) {
    return static_cast<std::uint32_t>(from[0]) << 24 | static_cast<std::uint32_t>(from[1]) << 16 |
           static_cast<std::uint32_t>(from[2]) << 8 | static_cast<std::uint32_t>(from[3]);
}

// The HMAC-SHA256 key schedule: the states after the padded key block, and
// a block holding one 32-byte digest as the last message part of an HMAC
// half (both halves hash 64 + 32 bytes, so their padding is the same).
class HmacSha256 {
public:
    // Hashes both padded key blocks once and keeps the states, so the HMACs that follow need not
    // process the key again.
    explicit HmacSha256(const std::string& key) {
        unsigned char block[kBlockBytes] = {};
        // A key longer than a block is replaced by its digest, and a shorter one is filled up with
        // zeros: 70 bytes become 32 digest bytes and 32 zeros.
        if (key.size() > kBlockBytes)
            SHA256(reinterpret_cast<const unsigned char*>(key.data()), key.size(), block);
        else
            std::memcpy(block, key.data(), key.size());
        unsigned char pad[kBlockBytes];
        for (std::size_t i = 0; i < kBlockBytes; ++i) pad[i] = block[i] ^ 0x36;
        SHA256_Init(&inner_);
        SHA256_Update(&inner_, pad, kBlockBytes);
        for (std::size_t i = 0; i < kBlockBytes; ++i) pad[i] = block[i] ^ 0x5c;
        SHA256_Init(&outer_);
        SHA256_Update(&outer_, pad, kBlockBytes);
        OPENSSL_cleanse(block, sizeof block);
        OPENSSL_cleanse(pad, sizeof pad);

        std::memset(digestBlock_, 0, sizeof digestBlock_);
        // Padding of the final block: the digest takes bytes 0 to 31, the end marker is byte 32,
        // and the last bytes hold the message length in bits, (64 + 32) * 8 = 768.
        digestBlock_[kHashBytes] = 0x80;
        constexpr std::uint32_t bits = (kBlockBytes + kHashBytes) * 8;
        putBigEndian(bits, digestBlock_ + kBlockBytes - 4);
    }
    ~HmacSha256() {
        OPENSSL_cleanse(&inner_, sizeof inner_);
        OPENSSL_cleanse(&outer_, sizeof outer_);
        OPENSSL_cleanse(digestBlock_, sizeof digestBlock_);
    }
    HmacSha256(const HmacSha256&) = delete;
    HmacSha256& operator=(const HmacSha256&) = delete;

    // HMAC of any message (the first iteration: salt and block number).
    void mac(const unsigned char* message, std::size_t size, const unsigned char* suffix, std::size_t suffixSize,
             unsigned char* out) const {
        // Works on a copy, so the saved states stay ready for the next HMAC.
        SHA256_CTX ctx = inner_;
        SHA256_Update(&ctx, message, size);
        SHA256_Update(&ctx, suffix, suffixSize);
        unsigned char innerDigest[kHashBytes];
        SHA256_Final(innerDigest, &ctx);
        ctx = outer_;
        SHA256_Update(&ctx, innerDigest, kHashBytes);
        SHA256_Final(out, &ctx);
        OPENSSL_cleanse(innerDigest, sizeof innerDigest);
        OPENSSL_cleanse(&ctx, sizeof ctx);
    }

    // PBKDF2's chain from U1 (in `digest`): U2..Uc of `count` - 1 more
    // HMACs, each the HMAC of the one before, xored into `sum` (words).
    // Each HMAC costs two block compressions and nothing else.
    void chain(const unsigned char* first, int count, std::uint32_t* sum) {
        std::memcpy(digestBlock_, first, kHashBytes);
        // Only the h words are set, as the bare compression uses no other field of the context.
        SHA256_CTX ctx;
        for (int n = 0; n < count; ++n) {
            std::memcpy(ctx.h, inner_.h, sizeof ctx.h);
            SHA256_Transform(&ctx, digestBlock_);
            // The inner digest becomes the message of the outer half, in the same block.
            storeDigest(ctx.h);
            std::memcpy(ctx.h, outer_.h, sizeof ctx.h);
            SHA256_Transform(&ctx, digestBlock_);
            // The finished HMAC stays in the block as the message of the next round.
            storeDigest(ctx.h);
            for (int i = 0; i < 8; ++i) sum[i] ^= ctx.h[i];
        }
        OPENSSL_cleanse(&ctx, sizeof ctx);
    }

private:
    // The state words as the digest's bytes, the start of the next block.
    void storeDigest(const SHA_LONG* h) {
        // Overwrites the first 32 bytes only; the padding and length set by the constructor must
        // survive each round.
        for (int i = 0; i < 8; ++i) {
            const std::uint32_t big = bigEndian(h[i]);
            std::memcpy(digestBlock_ + 4 * i, &big, 4);
        }
    }

    SHA256_CTX inner_;
    SHA256_CTX outer_;
    unsigned char digestBlock_[kBlockBytes];
};

}  // namespace

// A count below 1 would make pbkdf2Sha256() return an empty string and every hash() fail.
PasswordHasher::PasswordHasher(int iterations) : iterations_(iterations < 1 ? 1 : iterations) {}

std::string PasswordHasher::pbkdf2Sha256(const std::string& password, const std::string& salt, int iterations,
                                         std::size_t length) {
    if (iterations < 1 || length == 0) return std::string();
    HmacSha256 hmac(password);
    std::string out;
    out.reserve(length);
    // Each block yields 32 bytes and its number, from 1, follows the salt, so the blocks differ. A
    // length of 40 takes all of block 1 and 8 bytes of block 2.
    for (std::uint32_t block = 1; out.size() < length; ++block) {
        unsigned char number[4];
        putBigEndian(block, number);
        unsigned char u[kHashBytes];
        hmac.mac(reinterpret_cast<const unsigned char*>(salt.data()), salt.size(), number, sizeof number, u);
        std::uint32_t sum[8];
        // Kept as host-order words, so that chain() can xor the state words in directly.
        for (int i = 0; i < 8; ++i) sum[i] = getBigEndian(u + 4 * i);
        // U1 is already in the sum, so one HMAC less is left to run; with 1 iteration the sum
        // stays U1.
        hmac.chain(u, iterations - 1, sum);
        unsigned char t[kHashBytes];
        for (int i = 0; i < 8; ++i) putBigEndian(sum[i], t + 4 * i);
        out.append(reinterpret_cast<const char*>(t), std::min(kHashBytes, length - out.size()));
        OPENSSL_cleanse(sum, sizeof sum);
        OPENSSL_cleanse(u, sizeof u);
        OPENSSL_cleanse(t, sizeof t);
    }
    return out;
}

std::string PasswordHasher::hash(const std::string& password) const {
    unsigned char salt[kSaltBytes];
    // Without random bytes there is no record: callers must take an empty result as failure.
    if (RAND_bytes(salt, kSaltBytes) != 1) return std::string();
    const std::string saltText(reinterpret_cast<const char*>(salt), kSaltBytes);
    std::string key = pbkdf2Sha256(password, saltText, iterations_, kHashBytes);
    if (key.size() != kHashBytes) return std::string();
    // Hex text holds no "$", so verify() can split the record without escapes.
    std::string stored = std::string(kScheme) + "$" + std::to_string(iterations_) + "$" +
                         SessionTokens::toHex(saltText) + "$" + SessionTokens::toHex(key);
    OPENSSL_cleanse(&key[0], key.size());
    return stored;
}

bool PasswordHasher::verify(const std::string& password, const std::string& stored) const {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto end = stored.find('$', start);
        // The last piece is pushed before the loop ends, and empty pieces count too, so a record
        // with a missing or extra "$" fails the test for four parts.
        parts.push_back(stored.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (parts.size() != 4 || parts[0] != kScheme) return false;
    // The upper bound fits an int, which the cast below relies on.
    const auto iterations = TextCheck::toInteger(parts[1], 1, 100000000);
    std::string salt;
    std::string expected;
    if (!iterations || !SessionTokens::fromHex(parts[2], salt) || !SessionTokens::fromHex(parts[3], expected) ||
        expected.size() != kHashBytes)
        return false;
    std::string key = pbkdf2Sha256(password, salt, static_cast<int>(*iterations), kHashBytes);
    // Both sides are known to be 32 bytes before the compare reads that many. CRYPTO_memcmp takes
    // the same time wherever the bytes differ, so timing does not tell how much of the key
    // matched.
    const bool same = key.size() == kHashBytes && CRYPTO_memcmp(key.data(), expected.data(), kHashBytes) == 0;
    if (!key.empty()) OPENSSL_cleanse(&key[0], key.size());
    return same;
}
