/*
 * Compares MD5 digests with known values, from empty input to a million bytes, and checks that a
 * zero byte does not end the input.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/system/Md5.h"

namespace {

struct Md5Case {
    std::string input;
    const char* digest;
};

}  // namespace

TEST(Md5, KnownVectorsInLowerCaseHex) {
    const Md5Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vg::Md5::hex(c.input), c.digest) << "input of " << c.input.size() << " bytes";
    }
}

TEST(Md5, ZeroBytesAreHashedNotCut) {
    // The explicit length keeps all three bytes; without it the literal would end at the zero.
    const std::string withZero("a\0b", 3);
    EXPECT_NE(vg::Md5::hex(withZero), vg::Md5::hex("a"));
    EXPECT_EQ(vg::Md5::hex(withZero).size(), 32u);
}
