#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Faults the server plays on purpose so the client's failure paths can be
// tested against a real peer. Each rule names a kind, optionally one
// endpoint ("getData.php"), and how many matching requests it spoils
// (0: until cleared). Thread-safe: requests are served on several threads.
class FaultInjector {
public:
    enum class Kind {
        Delay,         // answer normally after `ms`
        NoAnswer,      // after `ms`, cut the connection before the answer is complete
        Http500,       // status 500, nothing done
        BadJson,       // status 200 with a body that is not JSON, nothing done
        BadSignature,  // the signed replies carry a wrong signature
        NotYet,        // the diamond trade answers "not settled yet" (code 9)
        SaveState,     // the save answers the state `value` and stores nothing
    };

    struct Rule {
        Kind kind = Kind::Delay;
        std::string path;  // empty: every endpoint the kind applies to
        int times = 0;     // 0: unlimited
        int ms = 0;
        int value = 0;
    };

    // What to do with one request; filled by take().
    struct Plan {
        int delayMs = 0;
        bool noAnswer = false;
        int noAnswerMs = 0;
        bool http500 = false;
        bool badJson = false;
        bool badSignature = false;
        bool notYet = false;
        std::optional<int> saveState;
    };

    // "kind=delay,ms=500,path=getData.php,times=1"; the kinds are delay,
    // no_answer, http500, bad_json, bad_signature, not_yet, save_state.
    static std::optional<Rule> parseRule(const std::string& text, std::string& error);
    // The same keys as a JSON object: {"kind":"not_yet","times":2}.
    static std::optional<Rule> parseJsonRule(const std::string& json, std::string& error);
    static const char* kindName(Kind kind);

    void add(const Rule& rule);
    void clear();
    // The plan for one request to `endpoint`; uses up one count of every
    // rule that applies to it.
    Plan take(const std::string& endpoint);

    // Whether any rule is set.
    bool any();

    // Waits `ms`, or less when stop() is called meanwhile.
    void sleep(int ms);
    void stop();

private:
    static bool applies(const Rule& rule, const std::string& endpoint);

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::vector<Rule> rules_;
};
