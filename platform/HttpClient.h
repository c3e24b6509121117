#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/HttpRequest.h"

namespace vg {

// The one shared asynchronous HTTP client (libcurl on a worker thread).
// Answers are delivered on the main thread through MainThreadQueue.
// URLs and bodies are never logged.
class HttpClient {
public:
    static HttpClient& getInstance();
    ~HttpClient();

    // Seconds; 30 and 60 until changed. Each request takes the values held
    // when send() is called.
    void setTimeoutForConnect(int seconds);
    void setTimeoutForRead(int seconds);
    int getTimeoutForConnect() const { return connectTimeout_; }
    int getTimeoutForRead() const { return readTimeout_; }

    void send(HttpRequest request);
    // Requests sent but not yet answered on the main thread.
    std::size_t inFlight() const;

private:
    HttpClient();
    struct Job;
    void workerLoop();

    int connectTimeout_ = 30;
    int readTimeout_ = 60;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::unique_ptr<Job>> queue_;
    bool stopping_ = false;
    std::size_t inFlight_ = 0;
    std::thread worker_;
};

}  // namespace vg
