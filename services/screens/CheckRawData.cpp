/*
 * Compares a digest of the base data file with the one listed for it in "check.json".
 * checkRawLocData gets the file name from ConfigData, looks up the expected value and recomputes
 * it only when there is one.
 */
#include "services/screens/CheckRawData.h"

#include "model/base/ConfigData.h"
#include "platform/system/Base64.h"
#include "platform/base/Dictionary.h"
#include "platform/system/FileUtils.h"
#include "platform/system/Md5.h"
#include "platform/base/String.h"

namespace {
// Shared with the tool that writes "check.json"; it only detects edited
// data files, it protects nothing.
constexpr const char* kCheckKey = "swipequestcheck";
}  // namespace

CheckRawData* CheckRawData::getInstance() {
    // Made once; the check is asked for until the process ends.
    static const vg::RefPtr<CheckRawData> instance = vg::RefPtr<CheckRawData>::adopt(new CheckRawData());
    return instance.get();
}

std::string CheckRawData::getCheckMd5(const std::string& name) const {
    if (!vg::FileUtils::getInstance().isFileExist("check.json")) return {};
    vg::Dictionary* checks = json_.readJsonDataFromFile("check.json");
    // A file that does not parse, an absent name and a value that is not a string all end as "",
    // which checkRawLocData accepts.
    auto* value = checks ? dynamic_cast<vg::String*>(checks->objectForKey(name)) : nullptr;
    return value ? value->getString() : std::string();
}

// The hex MD5 has 32 characters, and Base64 turns each started group of 3 into 4: 11 groups give
// 44.
std::string CheckRawData::makeKeyStr() { return vg::Base64::encode(vg::Md5::hex(kCheckKey)); }

std::string CheckRawData::checkValueOf(const std::string& text) {
    // Changing the key or this order invalidates the values already written to "check.json".
    return vg::Md5::hex(vg::Base64::encode(text) + makeKeyStr());
}

std::string CheckRawData::makeLocDataMd5(const std::string& name) const {
    return checkValueOf(vg::FileUtils::getInstance().getStringFromFile(name));
}

bool CheckRawData::checkRawLocData() const {
    const std::string name = ConfigData::getInstance()->getBaseDataFileName();
    const std::string expected = getCheckMd5(name);
    if (expected.empty()) return true;
    return makeLocDataMd5(name) == expected;
}
