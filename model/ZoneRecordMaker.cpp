#include "model/ZoneRecordMaker.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "model/base/RecordAccess.h"

using namespace recordAccess;

namespace {

const std::string kZoneKeys[] = {
    "framesTotal", "minLevel", "name", "fileName", "bossId", "monsterIds", "background", "subBossId", "tile", "id",
};

// Whether every member of `record` is one of `keys`, in the order of `keys`:
// copying `keys` from it then gives its members as they stand.
bool membersFollow(const vg::Dictionary* record, const std::string* keys, std::size_t count) {
    std::size_t next = 0;
    for (const auto& entry : record->entries()) {
        while (next < count && keys[next] != entry.first) ++next;
        if (next == count) return false;
        ++next;
    }
    return true;
}

bool plainZoneTemplate(const vg::Dictionary* zoneTemplate) {
    return zoneTemplate && membersFollow(zoneTemplate, kZoneKeys, std::size(kZoneKeys));
}

// A template read from the data holds zone members only, in the zone order
// (`plain`), so the record is its plain copy; anything else is copied key by key.
vg::RefPtr<vg::Dictionary> zoneFrom(const vg::Dictionary* zoneTemplate, bool plain) {
    auto zone = vg::makeRef<vg::Dictionary>();
    if (!zoneTemplate) return zone;
    if (plain) {
        zone->addEntriesFrom(*zoneTemplate);
        return zone;
    }
    zone->reserve(std::size(kZoneKeys));
    for (const std::string& key : kZoneKeys) copyMember(zone.get(), zoneTemplate, key);
    return zone;
}

}  // namespace

vg::RefPtr<vg::Dictionary> ZoneRecordMaker::zoneFrom(const vg::Dictionary* zoneTemplate) {
    return ::zoneFrom(zoneTemplate, plainZoneTemplate(zoneTemplate));
}

vg::RefPtr<vg::Dictionary> ZoneRecordMaker::make(int zone) {
    const int inHundred = ((zone % 100) + 100) % 100;
    long row;
    if (inHundred >= 1 && inHundred <= 5) {
        row = 0;
    } else if (inHundred >= 6 && inHundred <= 10) {
        row = 1;
    } else if (inHundred >= 11 && inHundred <= 90) {
        row = (inHundred + 9) / 10;
    } else {
        row = 10;
    }
    // A shorter template table serves its last template.
    row = std::min(row, static_cast<long>(zoneTable_->count()) - 1);
    const vg::Dictionary* zoneTemplate = dictAt(zoneTable_, row);
    // Rows run from 0 to 10; an empty table gives -1 and no template.
    Shape& shape = shapes_[static_cast<std::size_t>(row + 1)];
    if (!shape.known) {
        shape.known = true;
        shape.plain = plainZoneTemplate(zoneTemplate);
    }
    vg::RefPtr<vg::Dictionary> record = ::zoneFrom(zoneTemplate, shape.plain);
    const int inBlock = (((zone - 1) % 5) + 5) % 5 + 1;
    vg::RefPtr<vg::String>& fileName = shape.fileNames[static_cast<std::size_t>(inBlock - 1)];
    static const std::string kFileName = "fileName";
    if (!fileName) {
        std::string text;
        if (auto* name = exactly<vg::String>(valueOf(zoneTemplate, kFileName))) {
            text.reserve(name->length() + 2);
            text = name->getString();
        } else {
            text = textOf(zoneTemplate, kFileName);
        }
        text += '_';
        text += static_cast<char>('0' + inBlock);  // 1 to 5
        fileName = vg::makeRef<vg::String>(std::move(text));
    }
    record->setObject(fileName.get(), kFileName);
    return record;
}
