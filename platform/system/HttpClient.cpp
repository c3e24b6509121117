#include "platform/system/HttpClient.h"

#include <algorithm>
#include <utility>

#include <curl/curl.h>

#include "platform/base/Log.h"
#include "platform/system/MainThreadQueue.h"

namespace vg {

namespace {

// A reply bigger than this is dropped (and counts as no answer) rather than
// held in memory.
constexpr std::size_t kMaxBody = 16u * 1024u * 1024u;

struct Transfer {
    std::string body;
    bool tooLarge = false;
};

size_t collectBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (bytes > kMaxBody - transfer->body.size()) {
        transfer->tooLarge = true;
        return 0;  // makes curl abort with CURLE_WRITE_ERROR
    }
    transfer->body.append(data, bytes);
    return bytes;
}

int checkStopping(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

struct HttpClient::Job {
    HttpRequest request;
    int connectTimeout = 30;
    int readTimeout = 60;
};

HttpClient& HttpClient::getInstance() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() : inFlight_(std::make_shared<std::atomic<std::size_t>>(0)) {
    // The queue must outlive the client: built first, destroyed after.
    MainThreadQueue::getInstance();
    // Once per process: the client is the only user of libcurl.
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

HttpClient::~HttpClient() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
    // Requests still queued are dropped: there is no main thread left to
    // answer them on.
    queue_.clear();
    curl_global_cleanup();
}

void HttpClient::setTimeoutForConnect(int seconds) {
    connectTimeout_ = seconds;
}

void HttpClient::setTimeoutForRead(int seconds) {
    readTimeout_ = seconds;
}

void HttpClient::send(HttpRequest request) {
    auto job = std::make_unique<Job>();
    job->request = std::move(request);
    job->connectTimeout = connectTimeout_;
    job->readTimeout = readTimeout_;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) {
            return;
        }
        startWorkerLocked();
        queue_.push_back(std::move(job));
        ++*inFlight_;
    }
    wake_.notify_one();
}

std::size_t HttpClient::inFlight() const {
    return *inFlight_;
}

void HttpClient::startWorkerLocked() {
    if (!worker_.joinable()) {
        worker_ = std::thread([this] { workerLoop(); });
    }
}

void HttpClient::workerLoop() {
    // One handle for the life of the worker keeps connections alive between
    // requests to the same server.
    std::unique_ptr<CURL, EasyDeleter> handle(curl_easy_init());

    for (;;) {
        std::unique_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) {
                return;
            }
            job = std::move(queue_.front());
            queue_.pop_front();
        }

        HttpResponse response;
        CURLcode code = CURLE_FAILED_INIT;
        if (handle) {
            CURL* curl = handle.get();
            curl_easy_reset(curl);
            Transfer transfer;
            std::unique_ptr<curl_slist, HeaderListDeleter> headers;
            const HttpRequest& request = job->request;

            // Zero or negative time-outs would mean "wait forever" to curl.
            const long connect = std::max(1, job->connectTimeout);
            const long read = std::max(1, job->readTimeout);

            curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
            curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
            // Read time-out: give up when less than one byte a second moves
            // for `read` seconds in a row (waiting for the reply included).
            // The whole request is capped at connect + read seconds so a
            // peer that trickles bytes cannot hold the worker forever.
            curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, connect);
            curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, read);
            curl_easy_setopt(curl, CURLOPT_TIMEOUT, connect + read);
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collectBody);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
            curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &checkStopping);
            curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stopping_);
            if (request.method == HttpRequest::Method::Post) {
                curl_slist* list = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
                // No "Expect: 100-continue" round trip for larger forms.
                if (list) {
                    curl_slist* more = curl_slist_append(list, "Expect:");
                    list = more ? more : list;
                }
                headers.reset(list);
                curl_easy_setopt(curl, CURLOPT_POST, 1L);
                curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
                curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
                curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
            } else {
                curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
            }

            code = curl_easy_perform(curl);
            if (code == CURLE_OK && !transfer.tooLarge) {
                long status = 0;
                curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
                response.responded = true;
                response.status = status;
                response.body = std::move(transfer.body);
            }
            // The header list dies here; the handle keeps no pointer to it
            // past the next reset.
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
        }

        auto counter = inFlight_;
        auto onResponse = std::move(job->request.onResponse);
        auto owner = std::move(job->request.owner);
        const bool hasOwner = job->request.hasOwner;
        const int failure = response.responded ? CURLE_OK : static_cast<int>(code);
        MainThreadQueue::getInstance().performFunctionInMainThread(
            [counter, onResponse = std::move(onResponse), owner = std::move(owner), hasOwner, failure,
             response = std::move(response)]() {
                --*counter;
                if (failure != CURLE_OK) {
                    Log::print("http request failed (curl code %d)", failure);
                }
                // Keep the owner alive while its answer runs.
                const std::shared_ptr<const void> alive = owner.lock();
                if (hasOwner && !alive) {
                    return;
                }
                if (onResponse) {
                    onResponse(response);
                }
            });
    }
}

}  // namespace vg
