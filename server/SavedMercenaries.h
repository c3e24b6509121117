#pragma once

#include <string>

// The mercenaries a stored save holds: its "heroData" value carries the
// task save text ("taskKey"), whose records with a "nameId" are the hired
// mercenaries. The hire trade is held against it.
class SavedMercenaries {
public:
    // The count in the save's stored fields (a JSON object of texts); 0 for
    // a save without tasks or with parts that are not what the client writes.
    static int count(const std::string& saveFields);
};
