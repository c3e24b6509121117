/*
 * Checks that Base64 text round-trips binary data, that decoding skips line breaks and that
 * corrupt text is refused. Decoding reports success by its return value and replaces the output
 * either way, leaving it empty on failure. Many outputs therefore start as "stale", which would
 * betray a decoder that left them alone.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/system/Base64.h"

using vg::Base64;

TEST(Base64, RoundTripsBinaryWithZeroBytes) {
    std::string all;
    for (int i = 0; i < 256; ++i) {
        all.push_back(static_cast<char>(i));
    }
    // Zeros at the end would be lost by code that treats the data as a C string. They also make
    // 259 bytes, one more than a multiple of three, so the text ends in two padding characters.
    all += std::string(3, '\0');

    const std::string text = Base64::encode(all);
    EXPECT_EQ(text.size() % 4, 0u);
    EXPECT_EQ(text.find('\n'), std::string::npos);

    std::string back;
    ASSERT_TRUE(Base64::decode(text, back));
    EXPECT_EQ(back, all);
}

TEST(Base64, PaddingVectorsBothWays) {
    // Lengths 0 to 6 cover each remainder by three twice or more: one byte left over needs "==",
    // two need "=", none needs no padding.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},      {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Base64::encode(c.first), c.second);
        std::string out = "stale";
        EXPECT_TRUE(Base64::decode(c.second, out)) << c.second;
        EXPECT_EQ(out, c.first);
    }
}

TEST(Base64, LineBreaksAreSkipped) {
    std::string out;
    ASSERT_TRUE(Base64::decode("Zm9v\r\nYmFy\n", out));
    EXPECT_EQ(out, "foobar");
}

TEST(Base64, RejectsCorruptTextWithEmptyOutput) {
    // Apart from the first two and the one with a space, the entries are 4 or 8 bytes long, so a
    // length check alone would let them pass. The entry with zero bytes gives its length because a
    // plain literal would end at the first zero.
    const std::string cases[] = {
        "Zm9",             // length not a multiple of 4
        "Zm9vY",           // same, longer
        "Zm9v!mFy",        // outside the alphabet
        "Zm 9v",           // a space is not skipped
        "Zm9v-_==",        // URL-safe alphabet
        "Zm=v",            // '=' in the middle
        "=m9v",            // '=' first
        "Zg=a",            // '=' followed by data
        "Z===",            // three padding characters
        "====",            // padding only
        "Zg==Zg==",        // padding before more data
        std::string("Zm9v\0\0\0\0", 8),  // zero bytes
        "Zm9v\xc3\xa9Zm",  // non-ASCII
    };
    for (const auto& text : cases) {
        std::string out = "stale";
        EXPECT_FALSE(Base64::decode(text, out)) << text;
        EXPECT_TRUE(out.empty()) << text;
    }
}

TEST(Base64, ArbitraryInputNeverCrashesAndAcceptedTextIsStable) {
    // The fixed seed repeats the same texts on each run with the same library, so a failure can be
    // reproduced.
    std::mt19937 random(12345);
    // Mixes valid characters, padding and line breaks with characters that must be refused, so
    // both outcomes can occur.
    const std::string pool = "ABCXYZabcxyz0189+/=\r\n-_ !\x80\xff";
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    std::uniform_int_distribution<int> length(0, 24);
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int n = length(random);
        for (int i = 0; i < n; ++i) {
            text.push_back(pool[pick(random)]);
        }
        std::string out;
        if (Base64::decode(text, out)) {
            ++accepted;
            std::string again;
            // Compares decoded bytes, not texts: an accepted text may hold line breaks or stray
            // low bits that encoding its result does not bring back.
            ASSERT_TRUE(Base64::decode(Base64::encode(out), again)) << text;
            EXPECT_EQ(again, out) << text;
        }
    }
    // Without an accepted text the checks inside the loop would never have run.
    EXPECT_GT(accepted, 0);
}

TEST(Base64, LineBreaksAnywhereAndUnusedLowBits) {
    // One leftover byte fills the first character and two bits of the second, whose other four
    // bits are dropped. "g" and "h" are values 32 and 33 and differ in the lowest bit alone, so
    // "Zg==" and "Zh==" both give "f".
    const std::pair<const char*, const char*> cases[] = {
        {"Zm\n9v", "foo"},          // inside a group
        {"Zg==\r\n", "f"},          // after the padding
        {"Zg=\n=", "f"},            // between the padding characters
        {"\r\n\n", ""},             // nothing but line breaks
        {"Zh==", "f"},              // low bits of the last character are dropped
        {"Zm9=", "fo"},
        {"Zm9vYmFy\nZm9v", "foobarfoo"},
    };
    for (const auto& c : cases) {
        std::string out = "stale";
        EXPECT_TRUE(Base64::decode(c.first, out)) << c.first;
        EXPECT_EQ(out, c.second) << c.first;
    }
}

TEST(Base64, LongTextRoundTripsAndRejectsOneBadCharacter) {
    std::mt19937 random(99);
    // 40000 is 3 * 13333 + 1, so the text ends in two padding characters.
    std::string data(40000, '\0');
    for (char& c : data) c = static_cast<char>(random());
    std::string text = Base64::encode(data);
    std::string back;
    ASSERT_TRUE(Base64::decode(text, back));
    EXPECT_EQ(back, data);

    // The first character, one in the middle and the last data character, which sits just before
    // the two padding characters. An error found late must still empty the output that was already
    // decoded.
    for (const std::size_t at : {std::size_t{0}, text.size() / 2, text.size() - 3}) {
        std::string corrupt = text;
        corrupt[at] = '*';
        std::string out = "stale";
        EXPECT_FALSE(Base64::decode(corrupt, out)) << at;
        EXPECT_TRUE(out.empty()) << at;
    }
}
