#pragma once

#include <string>

#include "model/base/JsonReadWrite.h"
#include "platform/base/Ref.h"
#include "platform/base/RefPtr.h"

// Whether the shipped base data file is the one "check.json" vouches for:
// MD5 over the file's Base64 text closed by a key string. A missing
// "check.json", or one without an entry for the file, passes.
class CheckRawData : public vg::Ref {
public:
    static CheckRawData* getInstance();
    const char* className() const override { return "CheckRawData"; }

    // The member of that name in "check.json" ("" when there is none).
    std::string getCheckMd5(const std::string& name) const;
    // Base64 of the hex MD5 of the check key: 44 characters.
    static std::string makeKeyStr();
    // The check value of the file of that name (read through the search paths).
    std::string makeLocDataMd5(const std::string& name) const;
    // The check value of a text; the tool that writes "check.json" uses it.
    static std::string checkValueOf(const std::string& text);
    bool checkRawLocData() const;

private:
    CheckRawData() = default;
    JsonReadWrite json_;
};
