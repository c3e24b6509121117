/*
 * Checks how ServerNotice sorts a notice into a page to open or plain text to show. A page needs
 * an https address whose host equals the server's; everything else stays text with its value
 * intact.
 */
#include <gtest/gtest.h>

#include "battle/ServerNotice.h"

namespace {

TEST(ServerNoticeTest, OnlyAnHttpsAddressOnTheServersHostOpensAsAPage) {
    // Capitals, a port and plain http on the server's side do not matter, because only the host is
    // compared, without regard to case.
    const std::string server = "http://Game.Example.test:8080/api/";
    struct Case {
        const char* notice;
        bool page;
        const char* value;
    };
    // The second case loses its outer blanks but keeps its capitals. A host that merely begins
    // with the server's name, a user part before the host, or an address inside a sentence all
    // stay text.
    const Case cases[] = {
        {"https://game.example.test/notice.html", true, "https://game.example.test/notice.html"},
        {"  https://GAME.example.test/n?id=3 \n", true, "https://GAME.example.test/n?id=3"},
        {"http://game.example.test/notice.html", false, "http://game.example.test/notice.html"},
        {"https://evil.test/notice.html", false, "https://evil.test/notice.html"},
        {"https://game.example.test.evil.test/", false, "https://game.example.test.evil.test/"},
        {"https://user@game.example.test/", false, "https://user@game.example.test/"},
        {"See https://game.example.test/ for news", false, "See https://game.example.test/ for news"},
        {"Maintenance at 3 o'clock", false, "Maintenance at 3 o'clock"},
    };
    for (const Case& c : cases) {
        const ServerNotice::Content content = ServerNotice::classify(c.notice, server);
        EXPECT_EQ(content.page, c.page) << c.notice;
        EXPECT_EQ(content.value, c.value) << c.notice;
        EXPECT_EQ(content.value.find("token"), std::string::npos);
    }
}

TEST(ServerNoticeTest, WithoutAServerHostNothingOpensAsAPage) {
    EXPECT_FALSE(ServerNotice::classify("https://game.example.test/", "").page);
    EXPECT_FALSE(ServerNotice::classify("https://game.example.test/", "not an address").page);
    EXPECT_EQ(ServerNotice::hostOf("https://A.b:443/x"), "a.b");
    EXPECT_EQ(ServerNotice::hostOf("ftp://a.b/"), "");
}

}  // namespace
