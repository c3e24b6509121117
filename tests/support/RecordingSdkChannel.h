/*
 * Replaces the SDK with an in-memory recorder that tests can prime and inspect. Code under test
 * reaches it through the installed channel, while the test holds the same object through the scope
 * class below. One mutex guards all the recorded lists and the support table, so calls may come
 * from several threads. Set support values before the code that asks for them runs.
 */
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/system/sdk/SdkChannel.h"

namespace testsupport {

// An SDK that answers nothing: it records every call and reports the
// support values it was given (0 for any other method).
class RecordingSdkChannel : public vg::SdkChannel {
public:
    struct Call {
        std::string method;
        std::string json;
    };

    void eval(const std::string& method, const std::string& json) override {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back({method, json});
    }
    void regBytes(const std::string& key, const std::vector<unsigned char>& bytes) override {
        std::lock_guard<std::mutex> lock(mutex_);
        // Kept apart from the eval calls, so the order between a registration and an eval is not
        // recorded.
        bytes_.emplace_back(key, bytes);
    }
    int isMethodSupport(const std::string& method) override {
        std::lock_guard<std::mutex> lock(mutex_);
        // Recorded before the lookup, so a question about an unknown method is listed too.
        supportQueries_.push_back(method);
        // Uses find because indexing the map would add an entry for each method merely asked
        // about.
        auto found = support_.find(method);
        return found == support_.end() ? 0 : found->second;
    }

    void setSupport(const std::string& method, int value) {
        std::lock_guard<std::mutex> lock(mutex_);
        support_[method] = value;
    }
    // Returns a copy made under the lock; the caller can walk it while other threads go on
    // recording, but must call again to see later entries.
    std::vector<Call> calls() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    std::vector<std::pair<std::string, std::vector<unsigned char>>> bytes() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return bytes_;
    }
    std::vector<std::string> supportQueries() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return supportQueries_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    std::vector<std::pair<std::string, std::vector<unsigned char>>> bytes_;
    std::vector<std::string> supportQueries_;
    std::map<std::string, int> support_;
};

// Installs a fresh recording channel for the scope, then leaves no channel.
class ScopedRecordingSdk {
public:
    ScopedRecordingSdk() : channel_(std::make_shared<RecordingSdkChannel>()) { vg::SdkChannel::install(channel_); }
    ~ScopedRecordingSdk() { vg::SdkChannel::install(nullptr); }
    ScopedRecordingSdk(const ScopedRecordingSdk&) = delete;
    ScopedRecordingSdk& operator=(const ScopedRecordingSdk&) = delete;

    RecordingSdkChannel& operator*() const { return *channel_; }
    RecordingSdkChannel* operator->() const { return channel_.get(); }

private:
    // Shared with the installed channel, so the recordings stay readable here for as long as the
    // scope lives.
    std::shared_ptr<RecordingSdkChannel> channel_;
};

}  // namespace testsupport
