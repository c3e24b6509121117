#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/system/sdk/SdkChannel.h"

namespace vg {

// Our own SDK for desktop runs and tests, behind the same three operations.
// A small JSON script says which methods it supports and what it answers:
//
//   { "supported": ["init", "auth", ...],
//     "answers": { "auth": { "type": "auth",
//                            "result": { "errorCode": "0", "userId": "..." } } } }
//
// Answers go out from the stand-in's own thread, as the real SDK's do from a
// Java thread, as {"type": T, "result": "<result object as JSON text>"}.
// Inside answer texts, "${order}" becomes a new order id and "${arg:NAME}"
// the call's member NAME. Every call is recorded.
class StandInSdk : public SdkChannel {
public:
    struct Call {
        std::string method;
        std::string json;
    };
    struct Bytes {
        std::string key;
        std::vector<unsigned char> bytes;
    };

    // Null (with the reason in error) when the script is not a JSON object.
    static std::shared_ptr<StandInSdk> fromJson(const std::string& script, std::string* error = nullptr);
    // The script file, resolved through the resource search paths.
    static std::shared_ptr<StandInSdk> fromFile(const std::string& name, std::string* error = nullptr);

    // Sends the answers still queued, then stops its thread.
    ~StandInSdk() override;

    void eval(const std::string& method, const std::string& json) override;
    void regBytes(const std::string& key, const std::vector<unsigned char>& bytes) override;
    int isMethodSupport(const std::string& method) override;

    std::vector<Call> calls() const;
    std::vector<Bytes> registeredBytes() const;
    // Waits until every answer so far has been handed to the main-thread
    // queue; false on time-out.
    bool waitUntilIdle(std::chrono::milliseconds timeout) const;
    // The thread the answers are sent from.
    std::thread::id answerThreadId() const { return worker_.get_id(); }

    // Parsed script, used by fromJson.
    struct Script {
        std::set<std::string> supported;
        // Method → answer template, as compact JSON text of {"type", "result"}.
        std::map<std::string, std::string> answers;
    };
    explicit StandInSdk(Script script);

private:
    std::string answerFor(const std::string& method, const std::string& callJson);
    void workerLoop();

    const Script script_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Call> calls_;
    std::vector<Bytes> bytes_;
    std::deque<std::string> outbox_;
    bool sending_ = false;
    bool stopping_ = false;
    unsigned long nextOrder_ = 1;
    std::thread worker_;
};

}  // namespace vg
