/*
 * Sends configuration, device, analytics and crash requests to the SDK by method name. Analytics
 * calls narrow down to recordEvent(): onLoginOK() builds a list of pairs,
 * recordEventWithKeyAndValue() turns it into a dictionary, and recordEvent() adds the id and sends
 * it. The two events stay registered while the object lives.
 */
#include "services/bridge/DataAnalyzeSupport.h"

#include <cstdarg>
#include <string>

#include "platform/base/Dictionary.h"
#include "platform/base/RefPtr.h"
#include "platform/base/String.h"
#include "services/bridge/NativeCall.h"

namespace {

// The argument lists below end at a null pointer, so a missing value must go in as an empty text
// rather than as null.
const char* orEmpty(const char* text) { return text ? text : ""; }

}  // namespace

DataAnalyzeSupport::DataAnalyzeSupport() {
    NativeCall::regHandler("config", &configEvent);
    NativeCall::regHandler("device", &deviceEvent);
}

DataAnalyzeSupport::~DataAnalyzeSupport() {
    NativeCall::removeHandle("config", &configEvent);
    NativeCall::removeHandle("device", &deviceEvent);
}

void DataAnalyzeSupport::getGameConfig() { NativeCall::eval("getGameConfig", nullptr); }

// No crash state is kept here; the answer is simply whether the SDK offers the method.
bool DataAnalyzeSupport::isNativeCrashed() { return NativeCall::isMethodSupport("onNativeCrashed") != 0; }

void DataAnalyzeSupport::onNativeCrashed() { NativeCall::eval("onNativeCrashed", nullptr); }

void DataAnalyzeSupport::RequestDeviceInfo() { NativeCall::eval("RequestDeviceInfo", nullptr); }

void DataAnalyzeSupport::recordEvent(const char* id, vg::Dictionary* members) {
    // A copy: the caller's dictionary is not changed by adding "eventID".
    auto args = vg::makeRef<vg::Dictionary>();
    if (members) {
        for (const auto& entry : members->entries()) args->setObject(entry.second.get(), entry.first);
    }
    args->setObject(vg::String::create(orEmpty(id)), "eventID");
    NativeCall::eval("recordEvent", args.get());
}

void DataAnalyzeSupport::recordEventWithKeyAndValue(const char* id, ...) {
    va_list pairs;
    va_start(pairs, id);
    // The list is read between va_start and va_end, and the reference keeps the dictionary alive
    // until recordEvent() has copied its entries.
    vg::RefPtr<vg::Dictionary> members = NativeCall::dictionaryWithKeysAndValues(pairs);
    va_end(pairs);
    recordEvent(id, members.get());
}

void DataAnalyzeSupport::onLoginOK(const char* account, const char* role, const char* role_name, const char* server,
                                   const char* server_name, int grade) {
    // The list carries text only, so the number is converted first. The named string keeps the
    // c_str() pointer valid throughout the call.
    const std::string gradeText = std::to_string(grade);
    recordEventWithKeyAndValue("login", "account", orEmpty(account), "role", orEmpty(role), "role_name",
                               orEmpty(role_name), "server", orEmpty(server), "server_name", orEmpty(server_name),
                               "grade", gradeText.c_str(), nullptr);
}

void DataAnalyzeSupport::SendCrashInfo(const char* userid, const char* server_url) {
    NativeCall::evalWithKeyAndValue("ReportCrashInfo", "userid", orEmpty(userid), "server_url", orEmpty(server_url),
                                    nullptr);
}
