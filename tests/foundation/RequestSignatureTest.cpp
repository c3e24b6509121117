#include <gtest/gtest.h>

#include <string>

#include "model/base/RequestSignature.h"

namespace {

// Digests worked out apart from the code (md5 of the text and the salt).
TEST(RequestSignature, IsTheDigestOfTheTextFollowedByTheSalt) {
    struct Case {
        const char* text;
        const char* salt;
        const char* signature;
    };
    const Case cases[] = {
        {"T142100093", "pepper", "e7bccb8fb5b7d9fba46eb8017bdf2d04"},
        {"T14210009", "3pepper", "e7bccb8fb5b7d9fba46eb8017bdf2d04"},  // only the joined text counts
        {"", "", "d41d8cd98f00b204e9800998ecf8427e"},
    };
    for (const Case& c : cases) EXPECT_EQ(RequestSignature::of(c.text, c.salt), c.signature) << c.text;
    EXPECT_NE(RequestSignature::of("T142100093", "peppe"), RequestSignature::of("T142100093", "pepper"));
}

}  // namespace
