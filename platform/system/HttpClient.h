#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/system/HttpRequest.h"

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
    void startWorkerLocked();

    std::atomic<int> connectTimeout_{30};
    std::atomic<int> readTimeout_{60};
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::unique_ptr<Job>> queue_;
    // Also read by the transfer's progress callback to cut a running
    // request short when the client goes away.
    std::atomic<bool> stopping_{false};
    // Shared with the delivery tasks, which may outlive a queued job.
    std::shared_ptr<std::atomic<std::size_t>> inFlight_;
    std::thread worker_;
};

}  // namespace vg
