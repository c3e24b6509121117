/*
 * Sends real HTTP requests to a server on the loopback interface and checks how the shared
 * HttpClient reports the outcome. A request does its network work in the background, and its
 * answer waits in MainThreadQueue until the test thread drains it, so the tests play the main
 * thread by polling. makeRequest records each outcome in a shared Answer, which the tests then
 * inspect. Client, queue and log sink belong to the whole process, so the fixture waits for open
 * requests before and after each test and puts the time-outs and the sink back.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/HttpClient.h"
#include "platform/base/Log.h"
#include "platform/system/MainThreadQueue.h"
#include "support/LoopbackServer.h"

using namespace std::chrono_literals;
using vg::HttpClient;
using vg::HttpRequest;
using vg::HttpResponse;
using vg::MainThreadQueue;
using testsupport::LoopbackServer;

namespace {

// A loopback port that is bound but not listening: connections are refused.
class RefusingPort {
public:
    RefusingPort() {
        // Port 0 asks the system for a free port, and getsockname then tells which one it chose.
        // If any step fails, port_ stays 0, which the user of this class has to check.
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port_ = ntohs(address.sin_port);
        }
    }
    // The socket stays open for the object's whole life. Closing it earlier would give the port
    // back, and another program could start listening on it.
    ~RefusingPort() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Plays the main thread: drains the queue until `done` holds or 10 s pass.
bool drainUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Draining comes before the check because the awaited condition is often set by a callback
        // that this call runs. The deadline is tested last, so even a limit of zero gives one
        // drain and one check.
        MainThreadQueue::getInstance().runPending();
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
}

// Polls like drainUntil but leaves the queue alone, so a test can see a reply that has arrived and
// is not yet delivered.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// What one request's answer looked like, written on the main thread.
struct Answer {
    // Empty means the callback has not run. A failed request still fills it, with a response whose
    // responded flag is false.
    std::optional<HttpResponse> response;
    std::thread::id thread;
};

HttpRequest makeRequest(HttpRequest::Method method, const std::string& url, std::shared_ptr<Answer> answer) {
    HttpRequest request;
    request.method = method;
    request.url = url;
    // The callback owns a share of the Answer. It may run as late as the drain in TearDown, when
    // the test's own pointer is already gone.
    request.onResponse = [answer](const HttpResponse& response) {
        answer->response = response;
        answer->thread = std::this_thread::get_id();
    };
    return request;
}

// Lets a handler hold its reply until the test releases it (or a bound ends).
class Gate {
public:
    void waitAtMost(std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate covers both a spurious wake-up and a gate that was opened before the wait
        // began. Reaching the limit returns as well, so a handler cannot hang if the test stops
        // early.
        opened_.wait_for(lock, limit, [this] { return open_; });
    }
    void open() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            open_ = true;
        }
        // Notifying after the lock is released lets the woken thread take the mutex at once.
        opened_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A request left over from an earlier test would spoil the inFlight counts and the log
        // lines checked here. If it does not finish in time, the failed assertion keeps the test
        // body from running.
        ASSERT_TRUE(drainUntil([] { return HttpClient::getInstance().inFlight() == 0; }));
        lines_ = std::make_shared<std::vector<std::string>>();
        auto lines = lines_;
        auto mutex = linesMutex_;
        // The sink holds its own shares of the vector and the mutex instead of pointing at the
        // fixture. A line logged from another thread then has somewhere to go even while the
        // fixture is being destroyed.
        vg::Log::setSink([lines, mutex](const std::string& line) {
            std::lock_guard<std::mutex> lock(*mutex);
            lines->push_back(line);
        });
    }

    void TearDown() override {
        // The client is shared by the whole process.
        HttpClient::getInstance().setTimeoutForConnect(30);
        HttpClient::getInstance().setTimeoutForRead(60);
        // Draining before the sink is removed keeps late log lines in this test's own list. It
        // also happens while peer_ still exists, since members are destroyed after TearDown.
        drainUntil([] { return HttpClient::getInstance().inFlight() == 0; });
        vg::Log::setSink(nullptr);
    }

    std::vector<std::string> logLines() {
        // Returns a copy made under the lock, so the caller can compare it while other threads go
        // on logging.
        std::lock_guard<std::mutex> lock(*linesMutex_);
        return *lines_;
    }

    LoopbackServer peer_;
    std::shared_ptr<std::vector<std::string>> lines_;
    std::shared_ptr<std::mutex> linesMutex_ = std::make_shared<std::mutex>();
};

}  // namespace

TEST_F(HttpClientTest, GetReachesServerAndAnswersOnlyWhenMainThreadDrains) {
    // The handler runs on a server thread, so the strings it fills need a lock. The flag is atomic
    // for the same reason.
    std::mutex seenMutex;
    std::string seenPath;
    std::string seenLevel;
    std::atomic<bool> served{false};
    peer_.server().Get("/getTime.php", [&](const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard<std::mutex> lock(seenMutex);
            seenPath = req.path;
            seenLevel = req.get_param_value("level");
        }
        res.set_content("1700000000", "text/plain");
        served = true;
    });
    peer_.start();

    auto answer = std::make_shared<Answer>();
    HttpClient::getInstance().send(makeRequest(HttpRequest::Method::Get, peer_.url("/getTime.php?level=7&x=a%20b"), answer));
    EXPECT_EQ(HttpClient::getInstance().inFlight(), 1u);

    // The reply is waiting in the queue, but nobody has drained it yet.
    ASSERT_TRUE(waitFor([] { return MainThreadQueue::getInstance().pendingCount() > 0; }));
    EXPECT_TRUE(served);
    EXPECT_FALSE(answer->response.has_value());
    // A request counts as in flight until its answer has been delivered, not just until the reply
    // has arrived. The count therefore stays 1 here and drops to 0 after the drain below.
    EXPECT_EQ(HttpClient::getInstance().inFlight(), 1u);

    ASSERT_TRUE(drainUntil([&] { return answer->response.has_value(); }));
    EXPECT_EQ(answer->thread, std::this_thread::get_id());
    EXPECT_TRUE(answer->response->responded);
    EXPECT_EQ(answer->response->status, 200);
    EXPECT_EQ(answer->response->body, "1700000000");
    EXPECT_TRUE(answer->response->ok());
    EXPECT_EQ(HttpClient::getInstance().inFlight(), 0u);
    std::lock_guard<std::mutex> lock(seenMutex);
    // The server splits the query off the path, so "/getTime.php?level=7&x=a%20b" arrives as this
    // path plus separate parameters.
    EXPECT_EQ(seenPath, "/getTime.php");
    EXPECT_EQ(seenLevel, "7");
}

TEST_F(HttpClientTest, PostSendsTheFormBody) {
    std::mutex seenMutex;
    std::string seenBody;
    std::string seenType;
    std::string seenMid;
    peer_.server().Post("/getMessage.php", [&](const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard<std::mutex> lock(seenMutex);
            seenBody = req.body;
            seenType = req.get_header_value("Content-Type");
            seenMid = req.get_param_value("mid");
        }
        res.set_content("{\"errorcode\":\"0\"}", "application/json");
    });
    peer_.start();

    auto answer = std::make_shared<Answer>();
    HttpRequest request = makeRequest(HttpRequest::Method::Post, peer_.url("/getMessage.php"), answer);
    request.body = "mtype=1&mid=42&memo=hi%20there";
    HttpClient::getInstance().send(std::move(request));

    ASSERT_TRUE(drainUntil([&] { return answer->response.has_value(); }));
    EXPECT_TRUE(answer->response->ok());
    EXPECT_EQ(answer->response->body, "{\"errorcode\":\"0\"}");
    std::lock_guard<std::mutex> lock(seenMutex);
    EXPECT_EQ(seenBody, "mtype=1&mid=42&memo=hi%20there");
    // The test sets no content type, so this value comes from the client. The server needs it to
    // parse the body into parameters, which is how "mid" can be read as 42.
    EXPECT_EQ(seenType, "application/x-www-form-urlencoded");
    EXPECT_EQ(seenMid, "42");
}

TEST_F(HttpClientTest, ServerErrorIsAResponseWithItsStatus) {
    peer_.server().Get("/saveData.php", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("broken", "text/plain");
    });
    peer_.start();

    auto answer = std::make_shared<Answer>();
    HttpClient::getInstance().send(makeRequest(HttpRequest::Method::Get, peer_.url("/saveData.php"), answer));

    ASSERT_TRUE(drainUntil([&] { return answer->response.has_value(); }));
    // Any HTTP answer counts as responded, whatever its status. Callers have to look at ok() or
    // the status to notice a 500.
    EXPECT_TRUE(answer->response->responded);
    EXPECT_EQ(answer->response->status, 500);
    EXPECT_EQ(answer->response->body, "broken");
    EXPECT_FALSE(answer->response->ok());
}

TEST_F(HttpClientTest, RedirectIsNotFollowed) {
    peer_.server().Get("/old", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("/new");
    });
    std::atomic<bool> followed{false};
    peer_.server().Get("/new", [&](const httplib::Request&, httplib::Response& res) {
        followed = true;
        res.set_content("moved", "text/plain");
    });
    peer_.start();

    auto answer = std::make_shared<Answer>();
    HttpClient::getInstance().send(makeRequest(HttpRequest::Method::Get, peer_.url("/old"), answer));

    ASSERT_TRUE(drainUntil([&] { return answer->response.has_value(); }));
    EXPECT_TRUE(answer->response->responded);
    // set_redirect uses 302 by default, and the client hands that status on to the caller. The
    // flag shows that the target page was not requested in the background either.
    EXPECT_EQ(answer->response->status, 302);
    EXPECT_FALSE(followed);
}

TEST_F(HttpClientTest, RefusedConnectionIsNoResponseAndLogsNoUrl) {
    RefusingPort closed;
    ASSERT_GT(closed.port(), 0);

    auto answer = std::make_shared<Answer>();
    const std::string url = "http://127.0.0.1:" + std::to_string(closed.port()) + "/login.php?password=secret";
    HttpClient::getInstance().send(makeRequest(HttpRequest::Method::Get, url, answer));

    ASSERT_TRUE(drainUntil([&] { return answer->response.has_value(); }));
    EXPECT_FALSE(answer->response->responded);
    EXPECT_FALSE(answer->response->ok());
    // Code 7 is curl's "could not connect". Comparing the whole list also shows that no other line
    // was logged, so the query with its password appears nowhere.
    EXPECT_EQ(logLines(), std::vector<std::string>{"http request failed (curl code 7)"});
}

TEST_F(HttpClientTest, AnswerForAGoneOwnerGoesToNobody) {
    peer_.server().Get("/getRank.php", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("[]", "application/json");
    });
    peer_.start();

    auto gone = std::make_shared<Answer>();
    auto kept = std::make_shared<Answer>();
    auto goneOwner = std::make_shared<int>(1);
    auto keptOwner = std::make_shared<int>(2);

    HttpRequest first = makeRequest(HttpRequest::Method::Get, peer_.url("/getRank.php"), gone);
    first.setOwner(goneOwner);
    HttpRequest second = makeRequest(HttpRequest::Method::Get, peer_.url("/getRank.php"), kept);
    second.setOwner(keptOwner);
    HttpClient::getInstance().send(std::move(first));
    HttpClient::getInstance().send(std::move(second));
    // The owner dies after the send but before this thread drains the queue, so the callback
    // cannot have run yet. This works only if the client does not keep the owner alive itself.
    goneOwner.reset();

    // The wait is on the count because the first answer never arrives. A dropped answer must still
    // lower the count, or this would time out.
    ASSERT_TRUE(drainUntil([] { return HttpClient::getInstance().inFlight() == 0; }));
    EXPECT_FALSE(gone->response.has_value());
    ASSERT_TRUE(kept->response.has_value());
    EXPECT_TRUE(kept->response->ok());
}

TEST_F(HttpClientTest, OversizedBodyIsCutOffAsNoResponse) {
    peer_.server().Get("/big", [](const httplib::Request&, httplib::Response& res) {
        // One byte over the limit of 16 * 1024 * 1024 = 16777216 bytes. The other handler sends
        // exactly that many, which is still accepted.
        res.set_content(std::string(16u * 1024u * 1024u + 1u, 'x'), "text/plain");
    });
    peer_.server().Get("/limit", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(16u * 1024u * 1024u, 'y'), "text/plain");
    });
    peer_.start();

    auto big = std::make_shared<Answer>();
    auto limit = std::make_shared<Answer>();
    HttpClient::getInstance().send(makeRequest(HttpRequest::Method::Get, peer_.url("/big"), big));
    HttpClient::getInstance().send(makeRequest(HttpRequest::Method::Get, peer_.url("/limit"), limit));

    ASSERT_TRUE(drainUntil([&] { return big->response.has_value() && limit->response.has_value(); }));
    EXPECT_FALSE(big->response->responded);
    EXPECT_TRUE(big->response->body.empty());
    EXPECT_TRUE(limit->response->ok());
    EXPECT_EQ(limit->response->body.size(), 16u * 1024u * 1024u);
    // Code 23 is curl's write error, reported when the receiving callback refuses data. The single
    // line belongs to the big body, so the one at the limit logged nothing.
    EXPECT_EQ(logLines(), std::vector<std::string>{"http request failed (curl code 23)"});
}

TEST_F(HttpClientTest, TimeOutsAreTakenAtSendTime) {
    // Shared with the handler: the server's thread may still be leaving the
    // wait after this test's body has returned.
    auto release = std::make_shared<Gate>();
    peer_.server().Get("/slow", [release](const httplib::Request&, httplib::Response& res) {
        // The handler holds its reply for up to 3 s, well past the read time-out of 1 s that the
        // request is sent with.
        release->waitAtMost(3000ms);
        res.set_content("late", "text/plain");
    });
    peer_.start();

    HttpClient& client = HttpClient::getInstance();
    client.setTimeoutForConnect(1);
    client.setTimeoutForRead(1);
    auto answer = std::make_shared<Answer>();
    client.send(makeRequest(HttpRequest::Method::Get, peer_.url("/slow"), answer));
    // Raising them again does not reach the request already sent.
    client.setTimeoutForConnect(30);
    client.setTimeoutForRead(60);

    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(drainUntil([&] { return answer->response.has_value(); }));
    const auto waited = std::chrono::steady_clock::now() - started;
    // Lets the handler go as soon as the client has given up, so the server need not sit out the
    // rest of the 3 s.
    release->open();

    EXPECT_FALSE(answer->response->responded);
    // The bound lies below the 3000 ms hold, so the request must have ended through its own
    // time-out and not because the handler let go.
    EXPECT_LT(waited, 2900ms);
    EXPECT_EQ(client.getTimeoutForConnect(), 30);
    EXPECT_EQ(client.getTimeoutForRead(), 60);
}

TEST_F(HttpClientTest, LoweringTimeOutsAfterSendDoesNotCutTheRequest) {
    peer_.server().Get("/pause", [](const httplib::Request&, httplib::Response& res) {
        // Longer than the 1 s set right after the send. If the client read the time-outs later
        // than at send time, this request would fail.
        std::this_thread::sleep_for(1500ms);
        res.set_content("done", "text/plain");
    });
    peer_.start();

    HttpClient& client = HttpClient::getInstance();
    auto answer = std::make_shared<Answer>();
    client.send(makeRequest(HttpRequest::Method::Get, peer_.url("/pause"), answer));
    client.setTimeoutForConnect(1);
    client.setTimeoutForRead(1);

    ASSERT_TRUE(drainUntil([&] { return answer->response.has_value(); }));
    EXPECT_TRUE(answer->response->ok());
    EXPECT_EQ(answer->response->body, "done");
}
