/*
 * Tests the server's building blocks one at a time, without HTTP or a database. Options, form
 * fields, text checks, JSON output, the word filter and the price list are fed literal input and
 * compared with literal results. The login throttle takes the time as an argument, so its tests
 * move a made-up clock forward instead of sleeping. Only the worker pool test uses a real thread,
 * held at a gate while jobs queue up. The UTF-8 table is shared by the repair test and the JSON
 * test, which ties the two to the same replacement rule.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/RapidJson.h"
#include "server/FormFields.h"
#include "server/GameServer.h"
#include "server/JsonWriter.h"
#include "server/LoginThrottle.h"
#include "server/PayConfig.h"
#include "server/ServerOptions.h"
#include "server/TextCheck.h"
#include "server/WordFilter.h"
#include "server/WorkerPool.h"

namespace {

TEST(ServerOptionsTest, ReadsEveryKindOfOption) {
    // Mixes both ways of giving a value, "--port 0" and "--data-dir=/tmp/x". A repeated --fault
    // adds to the list instead of replacing the first. host and trustSdkLogin are not given, so
    // their checks below show the defaults.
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
    // The first entry stands for the program name. The cases are a port above 65535, a missing
    // value, an unknown option, a base path without its leading slash, a count of zero and a value
    // for an option that takes none.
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
    // A missing closing slash is added, and a URL without a path falls back to /mother_android/.
    EXPECT_EQ(GameServer::basePathOf("http://127.0.0.1:8765/mother_android/"), "/mother_android/");
    EXPECT_EQ(GameServer::basePathOf("https://game.example/a/b"), "/a/b/");
    EXPECT_EQ(GameServer::basePathOf("http://host:1"), "/mother_android/");
    EXPECT_EQ(GameServer::basePathOf(""), "/mother_android/");
}

// Memory stays in proportion to the body however finely it is split.
TEST(FormFieldsTest, ATextOfMoreFieldsThanAnyRequestIsOverfull) {
    std::string many;
    for (int i = 0; i < 100000; ++i) many += "a=&";
    const auto fields = FormFields::parse(many);
    EXPECT_TRUE(fields.overfull());
    // The fields read before the limit stay available, so overfull() has to be asked separately.
    EXPECT_EQ(fields.value("a"), "");

    std::string most;
    // The doubled "&" leaves an empty piece after each field. These do not count: exactly
    // kMaxFields real fields are accepted, and one more makes the text overfull.
    for (std::size_t i = 0; i < FormFields::kMaxFields; ++i) most += "f" + std::to_string(i) + "=1&&";
    const auto full = FormFields::parse(most);
    EXPECT_FALSE(full.overfull());
    EXPECT_EQ(full.value("f255"), "1");
    EXPECT_TRUE(FormFields::parse(most + "x=2").overfull());
}

TEST(TextCheckTest, PrintableEscapesWhatATerminalWouldObey) {
    const struct {
        // A std::string because one case contains a NUL byte, which would end a plain literal
        // early. The backslash is escaped too, so an escape in the log cannot be confused with the
        // same characters typed by a client.
        std::string text;
        const char* logged;
    } cases[] = {
        {"/mother_android/login.php", "/mother_android/login.php"},
        {"/a\x1b[2J\x07", "/a\\x1b[2J\\x07"},
        {"/\r\n\x7f\xc3\xa9\\", "/\\x0d\\x0a\\x7f\\xc3\\xa9\\x5c"},
        {std::string("/\0x", 3), "/\\x00x"},
    };
    for (const auto& c : cases) EXPECT_EQ(TextCheck::printable(c.text), c.logged);
}

TEST(LoginThrottleTest, FailuresWaitLongerPerAddressAndNeverHoldBackKnownAddresses) {
    using Clock = LoginThrottle::Clock;
    using std::chrono::seconds;
    // The first limits apply to an account from one address, the second to an account across
    // unknown addresses. In each, the first number is the tries that are free and the last the
    // longest wait in seconds.
    LoginThrottle throttle({3, 6, 30}, {5, 8, 60});
    auto waitOf = [&](const std::string& account, const std::string& peer, Clock::time_point at) {
        return std::chrono::duration_cast<seconds>(throttle.wait(account, peer, at)).count();
    };
    Clock::time_point now{};
    throttle.succeeded("olga", "home");
    // Try n of one account from one address, 3 s apart: each is counted as
    // it starts, and the wait it leaves for the next.
    const struct {
        int failure;
        long long wait;
    } steps[] = {{1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 2}, {6, 30}};
    for (const auto& step : steps) {
        // 3 s is longer than the waits of 1 s and 2 s left by tries 4 and 5, so every try in the
        // table is let through. The sixth reaches the second limit and leaves the full 30 s.
        now += seconds(3);
        ASSERT_EQ(throttle.attempt("olga", "p1", now), Clock::duration::zero()) << step.failure;
        EXPECT_EQ(waitOf("olga", "p1", now), step.wait) << step.failure;
    }
    // The account's own count from unknown addresses (6 so far) waits past
    // its 5 free ones; its home address is never held back.
    EXPECT_EQ(waitOf("olga", "p2", now), 1);
    EXPECT_EQ(waitOf("olga", "home", now), 0);
    throttle.succeeded("olga", "home");
    // Another account from the guessing address is not held back either.
    EXPECT_EQ(waitOf("someone", "p1", now), 0);
    // A correct login from a new address takes its count back and makes it known.
    now += seconds(31);
    // 31 s have passed since the sixth try, just over its wait of 30 s.
    EXPECT_EQ(throttle.attempt("olga", "p1", now), Clock::duration::zero());
    throttle.succeeded("olga", "p1");
    EXPECT_TRUE(throttle.known("olga", "p1"));
    EXPECT_FALSE(throttle.known("olga", "p2"));
    // A count that rests as long as its longest wait starts again.
    for (int i = 0; i < 4; ++i) throttle.attempt("rested", "p4", now);
    EXPECT_EQ(waitOf("rested", "p4", now), 1);
    // 61 s is past both longest waits, 30 and 60. Had the old 4 tries still counted, these would
    // make 7 and leave a long wait; counted afresh, 3 are all free.
    for (int i = 0; i < 3; ++i) throttle.attempt("rested", "p4", now + seconds(61));
    EXPECT_EQ(waitOf("rested", "p4", now + seconds(61)), 0);
}

// A flood of made-up names pushes out the oldest counts one by one and
// never wipes the table, so a fresh lock survives it.
TEST(LoginThrottleTest, AFloodOfNamesEvictsOnlyTheOldestCounts) {
    using Clock = LoginThrottle::Clock;
    // With no free tries and the limit at 1, a single try locks its account and address for 900 s.
    // The limits per account are set too high to matter here.
    LoginThrottle throttle({0, 1, 900}, {1000000, 1000000, 900});
    const Clock::time_point now{};
    throttle.attempt("first", "p1", now);
    // With "first" before and "olga" after, this makes kMaxEntries - 8 names, so the 20 that
    // follow cannot all fit without pushing some out. All tries share one time, so age here means
    // order of arrival.
    for (std::size_t i = 0; i + 10 < LoginThrottle::kMaxEntries; ++i) throttle.attempt("x" + std::to_string(i), "p2", now);
    throttle.attempt("olga", "p1", now);
    for (int i = 0; i < 20; ++i) throttle.attempt("y" + std::to_string(i), "p2", now);
    // attempt returns zero when the try may go ahead and the remaining wait when it may not.
    // "olga" is still locked, while "first" has been pushed out and starts from nothing.
    EXPECT_GT(throttle.attempt("olga", "p1", now), Clock::duration::zero());
    EXPECT_EQ(throttle.attempt("first", "p1", now), Clock::duration::zero());
}

TEST(WorkerPoolTest, JobsPostedFirstRunBeforeTheOthers) {
    // One worker, so jobs run one after another and their order can be compared.
    WorkerPool pool(1, 16);
    std::mutex gate;
    // Taken before the first job is posted, so that job blocks the only worker until
    // hold.unlock(), by which time the other three are queued.
    std::unique_lock<std::mutex> hold(gate);
    std::vector<std::string> order;
    std::mutex orderMutex;
    auto record = [&](const std::string& name) {
        std::lock_guard<std::mutex> lock(orderMutex);
        order.push_back(name);
    };
    ASSERT_TRUE(pool.post([&] { std::lock_guard<std::mutex> wait(gate); }));
    ASSERT_TRUE(pool.post([&] { record("later"); }));
    // The true puts the job ahead of the ordinary ones. Such jobs keep their own order among
    // themselves, as "first too" shows.
    ASSERT_TRUE(pool.post([&] { record("first"); }, true));
    ASSERT_TRUE(pool.post([&] { record("first too"); }, true));
    hold.unlock();
    std::atomic<bool> done{false};
    // Posted last and without priority, so once it has run the three recorded jobs are finished
    // and order can be read without its mutex. The wait also keeps the captured locals alive while
    // those jobs use them.
    ASSERT_TRUE(pool.post([&] { done = true; }));
    while (!done) std::this_thread::yield();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "first too", "later"}));
}

TEST(FormFieldsTest, DecodesEveryValue) {
    // "%2B" is a plus sign while a bare "+" is a space. The first of two fields with one name
    // wins, a broken escape stays as it is, and a name without "=" has an empty value, unlike a
    // missing one.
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
    // The second argument is how many line breaks are allowed. They are not counted as characters,
    // so this gives 4 and not 5.
    EXPECT_EQ(TextCheck::countCharacters("ab\ncd", 1), 4);
    EXPECT_FALSE(TextCheck::countCharacters("ab\ncd", 0));
    EXPECT_FALSE(TextCheck::countCharacters("a\tb", 0));
    EXPECT_FALSE(TextCheck::countCharacters("\xC3", 0));
    EXPECT_FALSE(TextCheck::countCharacters("\xC0\xAF", 0));
    EXPECT_FALSE(TextCheck::countCharacters("\xED\xA0\x80", 0));
    // The last two arguments are the inclusive range; text with anything after the digits is
    // refused as a whole.
    EXPECT_EQ(TextCheck::toInteger("-12", -100, 100), -12);
    EXPECT_FALSE(TextCheck::toInteger("12a", 0, 100));
    EXPECT_FALSE(TextCheck::toInteger("101", 0, 100));
    EXPECT_FALSE(TextCheck::toInteger("", 0, 100));
}

// Text checked as UTF-8 and its form as a JSON reply writes it.
struct Utf8Case {
    std::string text;
    bool utf8;
    // Each byte that cannot be part of a valid character becomes its own U+FFFD (EF BF BD), so a
    // surrogate of three bytes gives three.
    std::string written;
};

// "a\xFF" and "b" are separate literals because b is a hex digit and would otherwise be read as
// part of the escape.
const Utf8Case kUtf8Cases[] = {
    {"", true, ""},
    {"abc", true, "abc"},
    {"冲啊 €𝄞", true, "冲啊 €𝄞"},
    {"{\n\t\"a\":1}", true, "{\n\t\"a\":1}"},  // controls are UTF-8, only escaped when written
    {"\xC2\x85", true, "\xC2\x85"},                 // a C1 control is UTF-8 too
    {"a\xFF" "b", false, "a\xEF\xBF\xBD" "b"},
    {"\xC3", false, "\xEF\xBF\xBD"},                // cut short at the end
    {"\xE5\x86z", false, "\xEF\xBF\xBD\xEF\xBF\xBDz"},
    {"\xC0\xAF", false, "\xEF\xBF\xBD\xEF\xBF\xBD"},  // over-long "/"
    {"\xED\xA0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
    {"\xF4\x90\x80\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // past U+10FFFF
};

TEST(TextCheckTest, TellsUtf8AndRepairsWhatIsNot) {
    for (const auto& c : kUtf8Cases) {
        EXPECT_EQ(TextCheck::isUtf8(c.text), c.utf8) << c.written;
        EXPECT_EQ(TextCheck::repairedUtf8(c.text), c.written);
        EXPECT_TRUE(TextCheck::isUtf8(TextCheck::repairedUtf8(c.text)));
    }
}

TEST(JsonWriterTest, WritesOnlyUtf8AndValidTextAsItIs) {
    for (const auto& c : kUtf8Cases) {
        const std::string body = JsonWriter().beginObject().member(c.text, c.text).endObject().str();
        rapidjson::StringBuffer expected;
        // The expected body is RapidJSON's output for the already repaired text, so JsonWriter
        // must repair and escape in one go, for keys and values alike.
        rapidjson::Writer<rapidjson::StringBuffer> writer(expected);
        writer.StartObject();
        writer.Key(c.written.data(), static_cast<rapidjson::SizeType>(c.written.size()));
        writer.String(c.written.data(), static_cast<rapidjson::SizeType>(c.written.size()));
        writer.EndObject();
        EXPECT_EQ(body, std::string(expected.GetString(), expected.GetSize()));
        rapidjson::Document strict;
        // Without this flag RapidJSON does not check the encoding, and broken UTF-8 inside a
        // string would pass.
        strict.Parse<rapidjson::kParseValidateEncodingFlag>(body.c_str(), body.size());
        EXPECT_FALSE(strict.HasParseError()) << body;
    }
}

TEST(WordFilterTest, FindsWordsAnywhereWithoutCase) {
    WordFilter words;
    words.add("Dragon");
    EXPECT_FALSE(words.isClean("the DRAGONslayer"));
    // This text is refused although only "Dragon" was added, so a new filter already has words of
    // its own.
    EXPECT_FALSE(words.isClean("你是傻逼"));
    EXPECT_TRUE(words.isClean("勇者 Fred"));
    EXPECT_FALSE(words.loadFile("/nonexistent/words.txt"));
}

TEST(PayConfigTest, ChargesTheDiscountedPriceAndServesTheText) {
    PayConfig config;
    // Prices exist before any text is parsed; an unknown type has none.
    EXPECT_EQ(config.price(53), 800);
    EXPECT_FALSE(config.price(999));
    std::string error;
    const std::string text = R"({"purchases":[{"type":53,"discount":50,"price":-801}],"enddate":"","context":""})";
    ASSERT_TRUE(config.parse(text, error)) << error;
    // The sign of the price is dropped and half a unit rounds up: 801 at 50 percent is 400.5,
    // charged as 401.
    EXPECT_EQ(config.price(53), 401);
    EXPECT_EQ(config.body(), text);
    EXPECT_FALSE(config.parse(R"({"purchases":[{"type":"53"}]})", error));
    EXPECT_FALSE(config.parse("[]", error));
    // Neither refused text replaced the one accepted before.
    EXPECT_EQ(config.body(), text);
}

}  // namespace
