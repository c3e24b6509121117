#pragma once

#include <string>

#include "platform/base/Array.h"
#include "platform/base/Dictionary.h"
#include "platform/base/RefPtr.h"
#include "platform/base/String.h"

// Builds the records of many zones: a late run rebuilds thousands on every
// load. What a zone takes from its template (its shape, and the file name
// texts "<template's>_1" to "_5") is worked out once per template; zones
// share those texts as they share the template's other values.
class ZoneRecordMaker {
public:
    explicit ZoneRecordMaker(const vg::Array* zoneTable) : zoneTable_(zoneTable) {}

    // The record of `zone` (from 1), with its template's members and file name.
    vg::RefPtr<vg::Dictionary> make(int zone);

    // A zone record from its template; a null template gives an empty record.
    static vg::RefPtr<vg::Dictionary> zoneFrom(const vg::Dictionary* zoneTemplate);

private:
    struct Shape {
        bool known = false;
        bool plain = false;
        vg::RefPtr<vg::String> fileNames[5];
    };

    const vg::Array* zoneTable_;
    Shape shapes_[12];  // by template row + 1
};
