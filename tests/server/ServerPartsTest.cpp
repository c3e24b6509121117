#include <gtest/gtest.h>

#include "server/FormFields.h"
#include "server/GameServer.h"
#include "server/PayConfig.h"
#include "server/ServerOptions.h"
#include "server/TextCheck.h"
#include "server/WordFilter.h"

namespace {

TEST(ServerOptionsTest, ReadsEveryKindOfOption) {
    const char* argv[] = {"swipequest-server", "--port", "0", "--print-port", "--data-dir=/tmp/x",
                          "--password-iterations", "5000", "--fault", "kind=http500", "--fault",
                          "kind=delay,ms=5", "--enable-control", "--quiet", "--base-path", "/game/"};
    std::string error;
    const auto options = ServerOptions::parse(static_cast<int>(std::size(argv)), argv, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->port, 0);
    EXPECT_TRUE(options->printPort);
    EXPECT_EQ(options->dataDir, "/tmp/x");
    EXPECT_EQ(options->passwordIterations, 5000);
    EXPECT_EQ(options->faults.size(), 2u);
    EXPECT_TRUE(options->enableControl);
    EXPECT_FALSE(options->logRequests);
    EXPECT_EQ(options->basePath, "/game/");
    EXPECT_EQ(options->host, "127.0.0.1");
    EXPECT_FALSE(options->trustSdkLogin);
}

TEST(ServerOptionsTest, RefusesBadOptions) {
    const std::vector<std::vector<const char*>> cases = {
        {"s", "--port", "70000"}, {"s", "--port"}, {"s", "--colour", "red"}, {"s", "--base-path", "game"},
        {"s", "--password-iterations", "0"}, {"s", "--print-port=yes"}};
    for (const auto& argv : cases) {
        std::string error;
        EXPECT_FALSE(ServerOptions::parse(static_cast<int>(argv.size()), argv.data(), error)) << argv[1];
        EXPECT_FALSE(error.empty()) << argv[1];
    }
}

TEST(ServerOptionsTest, BasePathComesFromTheServerUrl) {
    EXPECT_EQ(GameServer::basePathOf("http://127.0.0.1:8765/mother_android/"), "/mother_android/");
    EXPECT_EQ(GameServer::basePathOf("https://game.example/a/b"), "/a/b/");
    EXPECT_EQ(GameServer::basePathOf("http://host:1"), "/mother_android/");
    EXPECT_EQ(GameServer::basePathOf(""), "/mother_android/");
}

TEST(FormFieldsTest, DecodesEveryValue) {
    const auto fields = FormFields::parse("a=1e%2B20&name=J%C3%BCrg+en&empty=&flag&a=second&bad=%zz%4");
    EXPECT_EQ(fields.value("a"), "1e+20");
    EXPECT_EQ(fields.value("name"), "J\xC3\xBCrg en");
    EXPECT_EQ(fields.value("empty"), "");
    EXPECT_EQ(fields.value("flag"), "");
    EXPECT_EQ(fields.value("bad"), "%zz%4");
    EXPECT_FALSE(fields.value("missing"));
}

TEST(TextCheckTest, CountsCharactersOfCleanText) {
    EXPECT_EQ(TextCheck::countCharacters("abc", 0), 3);
    EXPECT_EQ(TextCheck::countCharacters("冲啊", 0), 2);
    EXPECT_EQ(TextCheck::countCharacters("ab\ncd", 1), 4);
    EXPECT_FALSE(TextCheck::countCharacters("ab\ncd", 0));
    EXPECT_FALSE(TextCheck::countCharacters("a\tb", 0));
    EXPECT_FALSE(TextCheck::countCharacters("\xC3", 0));
    EXPECT_FALSE(TextCheck::countCharacters("\xC0\xAF", 0));
    EXPECT_FALSE(TextCheck::countCharacters("\xED\xA0\x80", 0));
    EXPECT_EQ(TextCheck::toInteger("-12", -100, 100), -12);
    EXPECT_FALSE(TextCheck::toInteger("12a", 0, 100));
    EXPECT_FALSE(TextCheck::toInteger("101", 0, 100));
    EXPECT_FALSE(TextCheck::toInteger("", 0, 100));
}

TEST(WordFilterTest, FindsWordsAnywhereWithoutCase) {
    WordFilter words;
    words.add("Dragon");
    EXPECT_FALSE(words.isClean("the DRAGONslayer"));
    EXPECT_FALSE(words.isClean("你是傻逼"));
    EXPECT_TRUE(words.isClean("勇者 Fred"));
    EXPECT_FALSE(words.loadFile("/nonexistent/words.txt"));
}

TEST(PayConfigTest, ChargesTheDiscountedPriceAndServesTheText) {
    PayConfig config;
    EXPECT_EQ(config.price(53), 800);
    EXPECT_FALSE(config.price(999));
    std::string error;
    const std::string text = R"({"purchases":[{"type":53,"discount":50,"price":-801}],"enddate":"","context":""})";
    ASSERT_TRUE(config.parse(text, error)) << error;
    EXPECT_EQ(config.price(53), 401);
    EXPECT_EQ(config.body(), text);
    EXPECT_FALSE(config.parse(R"({"purchases":[{"type":"53"}]})", error));
    EXPECT_FALSE(config.parse("[]", error));
    EXPECT_EQ(config.body(), text);
}

}  // namespace
