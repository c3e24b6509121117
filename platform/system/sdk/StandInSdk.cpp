/*
 * Plays the SDK from a JSON script: eval records the call, builds the scripted answer for that
 * method and queues it, and a worker thread hands it to SdkChannel::deliverAnswer. Placeholders in
 * an answer's result are filled from the call or from an order counter. fromFile and fromJson
 * check the script before an object exists, so later code relies on its shape. mutex_ guards the
 * recorded calls, the queue and the flags, while changed_ wakes both the worker and waitUntilIdle.
 */
#include "platform/system/sdk/StandInSdk.h"

#include <cjson/cJSON.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/system/FileUtils.h"

namespace vg {

namespace {

struct JsonDeleter {
    void operator()(cJSON* item) const { cJSON_Delete(item); }
};
using JsonPtr = std::unique_ptr<cJSON, JsonDeleter>;

// Gives null for malformed text. The cJSON lookups accept null, so a call with bad JSON simply has
// no members.
JsonPtr parse(const std::string& text) { return JsonPtr(cJSON_ParseWithLength(text.data(), text.size())); }

std::string print(const cJSON* item) {
    char* raw = cJSON_PrintUnformatted(item);
    if (!raw) return std::string();
    std::string text(raw);
    cJSON_free(raw);
    return text;
}

// A call member as text: texts as they are, whole numbers without a point.
std::string memberText(const cJSON* call, const std::string& name) {
    // Only a direct member of the call is found. An absent one, a null, an object or an array
    // gives the empty text.
    const cJSON* member = cJSON_GetObjectItemCaseSensitive(call, name.c_str());
    if (cJSON_IsString(member)) return member->valuestring;
    if (cJSON_IsNumber(member)) {
        const double value = member->valuedouble;
        char buffer[64];
        if (std::floor(value) == value && std::fabs(value) < 1e15) {
            std::snprintf(buffer, sizeof buffer, "%.0f", value);
        } else {
            // Seventeen digits always read back as the same double, at the price of longer text:
            // 0.1 becomes "0.10000000000000001".
            std::snprintf(buffer, sizeof buffer, "%.17g", value);
        }
        return buffer;
    }
    if (cJSON_IsBool(member)) return cJSON_IsTrue(member) ? "true" : "false";
    return std::string();
}

// Replaces each ${name} in a single pass, so text put in by resolve is not searched again. With
// "a${x}b", open is 1 and close is 4, resolve gets "x", and the search goes on at 5. A "${"
// without a closing brace is copied as it stands.
template <class Resolve>
std::string substitute(const std::string& text, Resolve&& resolve) {
    std::string out;
    std::size_t pos = 0;
    while (true) {
        const std::size_t open = text.find("${", pos);
        const std::size_t close = open == std::string::npos ? open : text.find('}', open + 2);
        if (close == std::string::npos) {
            out.append(text, pos, std::string::npos);
            return out;
        }
        out.append(text, pos, open - pos);
        out += resolve(text.substr(open + 2, close - open - 2));
        pos = close + 1;
    }
}

// Walks objects and arrays to any depth in document order, changing text values but not member
// names. node must not be null.
template <class Resolve>
void substituteAll(cJSON* node, Resolve& resolve) {
    for (cJSON* child = node->child; child;) {
        // Saved first, because replacing the child below frees it together with its link.
        cJSON* next = child->next;
        if (cJSON_IsString(child) && std::strstr(child->valuestring, "${")) {
            const std::string replaced = substitute(child->valuestring, resolve);
            cJSON* replacement = cJSON_CreateString(replaced.c_str());
            // Replacing by pointer keeps the position but not the member name.
            if (child->string) {
                const std::size_t size = std::strlen(child->string) + 1;
                // The name is copied before the old child is freed, and with cJSON's own allocator
                // because cJSON will free it along with the item.
                replacement->string = static_cast<char*>(cJSON_malloc(size));
                std::memcpy(replacement->string, child->string, size);
            }
            cJSON_ReplaceItemViaPointer(node, child, replacement);
        } else if (cJSON_IsObject(child) || cJSON_IsArray(child)) {
            substituteAll(child, resolve);
        }
        child = next;
    }
}

}  // namespace

// Stops at the first problem, returning null with the reason in error if one was passed; on
// success error is left as it was.
std::shared_ptr<StandInSdk> StandInSdk::fromJson(const std::string& text, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return std::shared_ptr<StandInSdk>();
    };
    JsonPtr root = parse(text);
    if (!cJSON_IsObject(root.get())) return fail("the stand-in SDK script is not a JSON object");

    Script script;
    const cJSON* supported = cJSON_GetObjectItemCaseSensitive(root.get(), "supported");
    if (supported && !cJSON_IsArray(supported)) return fail("\"supported\" is not an array");
    const cJSON* name = nullptr;
    // Looping over a null array does nothing, so a script without "supported" simply supports no
    // method.
    cJSON_ArrayForEach(name, supported) {
        if (!cJSON_IsString(name)) return fail("\"supported\" holds a member that is not a text");
        script.supported.insert(name->valuestring);
    }

    const cJSON* answers = cJSON_GetObjectItemCaseSensitive(root.get(), "answers");
    if (answers && !cJSON_IsObject(answers)) return fail("\"answers\" is not an object");
    const cJSON* answer = nullptr;
    cJSON_ArrayForEach(answer, answers) {
        const cJSON* type = cJSON_GetObjectItemCaseSensitive(answer, "type");
        const cJSON* result = cJSON_GetObjectItemCaseSensitive(answer, "result");
        // answerFor reads both members without checking them again, so this test must stay as
        // strict as that use.
        if (!cJSON_IsString(type) || !cJSON_IsObject(result)) {
            return fail(std::string("answer \"") + answer->string + "\" needs a text \"type\" and an object \"result\"");
        }
        // Kept as text so that each call parses a fresh copy and its placeholders are still there
        // to fill. If a name appears twice, the later answer wins.
        script.answers[answer->string] = print(answer);
    }
    return std::make_shared<StandInSdk>(std::move(script));
}

std::shared_ptr<StandInSdk> StandInSdk::fromFile(const std::string& name, std::string* error) {
    std::string text;
    if (!FileUtils::getInstance().readFile(name, text)) {
        if (error) *error = "cannot read the stand-in SDK script " + name;
        return nullptr;
    }
    return fromJson(text, error);
}

// The worker starts inside the initialiser list, so the mutex, condition and queue that workerLoop
// uses must be declared before worker_.
StandInSdk::StandInSdk(Script script) : script_(std::move(script)), worker_([this] { workerLoop(); }) {}

StandInSdk::~StandInSdk() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock so the worker cannot miss it between testing its condition and going
        // to sleep. The join then waits until the answers already queued are sent.
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void StandInSdk::eval(const std::string& method, const std::string& json) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Recorded whether or not the script has an answer, so calls() also shows the unanswered ones.
    calls_.push_back({method, json});
    std::string answer = answerFor(method, json);
    if (answer.empty()) return;
    // Queued rather than delivered here, so the answer comes from another thread after the call,
    // as the SDK interface describes.
    outbox_.push_back(std::move(answer));
    changed_.notify_all();
}

void StandInSdk::regBytes(const std::string& key, const std::vector<unsigned char>& bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    bytes_.push_back({key, bytes});
}

// Needs no lock, because the script is only read once the object has been built.
int StandInSdk::isMethodSupport(const std::string& method) { return script_.supported.count(method) ? 1 : 0; }

std::vector<StandInSdk::Call> StandInSdk::calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

std::vector<StandInSdk::Bytes> StandInSdk::registeredBytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return bytes_;
}

bool StandInSdk::waitUntilIdle(std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // An empty queue alone is not enough, since the worker may still be handing over the last
    // answer. True means all answers were passed to the main-thread queue, not that the receiver
    // has run; false means the timeout came first.
    return changed_.wait_for(lock, timeout, [this] { return outbox_.empty() && !sending_; });
}

// Called with mutex_ held.
std::string StandInSdk::answerFor(const std::string& method, const std::string& callJson) {
    auto found = script_.answers.find(method);
    if (found == script_.answers.end()) return std::string();
    JsonPtr answer = parse(found->second);
    JsonPtr call = parse(callJson);
    std::string order;
    auto resolve = [&](const std::string& name) -> std::string {
        if (name == "order") {
            // Made at the first ${order} and reused for the rest of this answer, so repeated
            // placeholders agree. The counter moves on only for answers that use it.
            if (order.empty()) order = "standin-order-" + std::to_string(nextOrder_++);
            return order;
        }
        // "arg:" is followed by the name of a call member, so "arg:price" with a price of 6 gives
        // "6". Other unknown names give the empty text.
        if (name.compare(0, 4, "arg:") == 0) return memberText(call.get(), name.substr(4));
        return std::string();
    };
    cJSON* result = cJSON_GetObjectItemCaseSensitive(answer.get(), "result");
    substituteAll(result, resolve);

    JsonPtr message(cJSON_CreateObject());
    cJSON_AddStringToObject(message.get(), "type", cJSON_GetObjectItemCaseSensitive(answer.get(), "type")->valuestring);
    // The result is sent as JSON text inside a string, not as a nested object, so the receiver has
    // to parse it a second time.
    cJSON_AddStringToObject(message.get(), "result", print(result).c_str());
    return print(message.get());
}

void StandInSdk::workerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return stopping_ || !outbox_.empty(); });
        // The queue is tested rather than stopping_, so pending answers still go out before the
        // thread ends.
        if (outbox_.empty()) return;  // stopping, nothing left to send
        std::string answer = std::move(outbox_.front());
        outbox_.pop_front();
        // Set before the lock is released, so waitUntilIdle never sees an empty queue while an
        // answer is still on its way.
        sending_ = true;
        // Delivery runs without the lock, so eval and the other methods are not held up by it.
        lock.unlock();
        SdkChannel::deliverAnswer(std::move(answer));
        lock.lock();
        sending_ = false;
        // Wakes waitUntilIdle, whose condition may have just become true.
        changed_.notify_all();
    }
}

}  // namespace vg
