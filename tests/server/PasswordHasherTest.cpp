/*
 * Checks the server's password hashing against fixed PBKDF2-HMAC-SHA256 outputs and against
 * OpenSSL as the reference. The raw derivation is compared with literal hex strings first, then
 * over a grid of passwords, salts and iteration counts. The stored form is then taken apart so
 * that its own salt can be fed to OpenSSL and the two digests compared. No state is shared between
 * the tests, so their order does not matter.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

#include "server/PasswordHasher.h"
#include "server/SessionTokens.h"

namespace {

// Returns raw bytes rather than hex, so a caller compares them directly or encodes both sides. If
// OpenSSL fails, the returned text cannot match a real derivation and shows up in the failed
// comparison.
std::string openSslPbkdf2(const std::string& password, const std::string& salt, int iterations, std::size_t length) {
    std::string out(length, '\0');
    // Sizes are passed explicitly, so zero bytes inside a password or salt take part in the
    // derivation.
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), static_cast<int>(length),
                          reinterpret_cast<unsigned char*>(&out[0])) != 1)
        return "openssl failed";
    return out;
}

TEST(PasswordHasherTest, DerivesThePublishedPbkdf2Sha256Vectors) {
    struct Case {
        std::string password, salt;
        int iterations;
        std::size_t length;
        const char* hex;
    };
    // The 40-byte case needs two 32-byte digests and keeps 8 bytes of the second. The explicit
    // lengths 9 and 5 keep what follows the zero bytes; built from the bare literals, the strings
    // would end at "pass" and "sa".
    const std::vector<Case> cases = {
        {"password", "salt", 1, 32, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
        {"password", "salt", 2, 32, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
        {"password", "salt", 4096, 32, "c5e99f135ad1f1ab1a7a8b1647f2e6c444cbc2788dc83cdd2b05aa5405d79f43"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40,
         "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
        {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16, "89b69d0516f829893c696226650a8687"},
        {"passwd", "salt", 1, 64,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
        {"Password", "NaCl", 80000, 64,
         "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
         "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SessionTokens::toHex(PasswordHasher::pbkdf2Sha256(c.password, c.salt, c.iterations, c.length)),
                  c.hex)
            << c.password << " / " << c.iterations;
}

TEST(PasswordHasherTest, MatchesOpenSslForEveryKeySaltAndLength) {
    // Keys around the 64-byte block (longer ones are hashed first), salts
    // that end the first message block early or late, lengths past a digest.
    const std::vector<std::string> passwords = {"",
                                                "a",
                                                "load & test=1",
                                                std::string(55, 'p'),
                                                std::string(63, 'q'),
                                                std::string(64, 'r'),
                                                std::string(65, 's'),
                                                std::string(200, '\xe9'),
                                                std::string("\0\xff\0", 3)};
    // PBKDF2 appends a 4-byte block number to the salt. So 55 gives 59 bytes, too many for
    // SHA-256's 9 bytes of minimum padding in the same block, 60 fills 64 exactly, and 130 runs
    // into a third block.
    const std::vector<std::string> salts = {"", "s", std::string(16, '\x01'), std::string(55, 'x'),
                                            std::string(60, 'y'), std::string(130, 'z')};
    const std::vector<int> iterations = {1, 2, 3, 1000};
    const std::vector<std::size_t> lengths = {1, 31, 32, 33, 64, 100};
    std::size_t at = 0;
    for (const auto& password : passwords)
        for (const auto& salt : salts)
            for (int count : iterations) {
                // The counter runs on across all three loops, so lengths rotate instead of adding
                // a fourth loop: 9 passwords, 6 salts and 4 counts make 216 cases, 36 for each
                // length.
                const std::size_t length = lengths[at++ % lengths.size()];
                EXPECT_EQ(PasswordHasher::pbkdf2Sha256(password, salt, count, length),
                          openSslPbkdf2(password, salt, count, length))
                    << "password of " << password.size() << ", salt of " << salt.size() << ", " << count
                    << " iterations, " << length << " bytes";
            }
}

TEST(PasswordHasherTest, StoredHashesAreTheOpenSslDerivationAndVerify) {
    const PasswordHasher hasher(2000);
    const std::string stored = hasher.hash("hunter2");
    // "pbkdf2-sha256$2000$<salt>$<hash>"
    const auto saltStart = stored.find('$', 14) + 1;
    // The first separator is at index 13, so the search from 14 finds the one after "2000" at 18
    // and the salt starts at 19. Its 32 hex digits end at 50, which puts the hash at 52.
    const auto hashStart = stored.find('$', saltStart) + 1;
    ASSERT_EQ(stored.rfind("pbkdf2-sha256$2000$", 0), 0u);
    std::string salt;
    ASSERT_TRUE(SessionTokens::fromHex(stored.substr(saltStart, hashStart - 1 - saltStart), salt));
    EXPECT_EQ(salt.size(), 16u);
    // OpenSSL gets the decoded salt bytes, not their hex text; 32 is the length in bytes of the
    // stored hash.
    EXPECT_EQ(stored.substr(hashStart), SessionTokens::toHex(openSslPbkdf2("hunter2", salt, 2000, 32)));
    EXPECT_TRUE(hasher.verify("hunter2", stored));
    EXPECT_FALSE(hasher.verify("hunter3", stored));
    // A hash made with another work factor still verifies by its own.
    EXPECT_TRUE(PasswordHasher(5).verify("hunter2", stored));
}

TEST(PasswordHasherTest, RefusesNothingToDerive) {
    // Zero iterations or zero length yields an empty string, not an exception, so a caller has to
    // check for it.
    EXPECT_EQ(PasswordHasher::pbkdf2Sha256("pw", "salt", 0, 32), "");
    EXPECT_EQ(PasswordHasher::pbkdf2Sha256("pw", "salt", 1, 0), "");
}

}  // namespace
