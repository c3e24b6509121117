#pragma once

#include "services/bridge/NativeEvent.h"
#include "services/bridge/Singleton.h"

namespace vg {
class Dictionary;
}

// Game configuration, analytics and crash reports through the SDK.
class DataAnalyzeSupport : public Singleton<DataAnalyzeSupport> {
public:
    virtual ~DataAnalyzeSupport();

    // The configuration arrives on configEvent.
    void getGameConfig();
    // True when the SDK wants to hear of native crashes (an earlier run crashed).
    bool isNativeCrashed();
    // From the crash-signal handler.
    void onNativeCrashed();
    // The answer would arrive on deviceEvent.
    void RequestDeviceInfo();
    // "recordEvent" with a copy of members (none when null) plus "eventID".
    void recordEvent(const char* id, vg::Dictionary* members);
    // Members from a null-ended list of text key, value pairs.
    void recordEventWithKeyAndValue(const char* id, ...) __attribute__((sentinel));
    void onLoginOK(const char* account, const char* role, const char* role_name, const char* server,
                   const char* server_name, int grade);
    void SendCrashInfo(const char* userid, const char* server_url);

    NativeEvent configEvent;  // "config"
    NativeEvent deviceEvent;  // "device"

private:
    friend class Singleton<DataAnalyzeSupport>;
    DataAnalyzeSupport();
};
