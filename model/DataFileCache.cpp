/*
 * Keeps one parsed tree per file name, under a mutex held even while parsing, and returns it as
 * long as the text compares equal; a failed parse drops the name's entry, older tree included.
 */
#include "model/DataFileCache.h"

#include "platform/base/JsonConverter.h"

DataFileCache& DataFileCache::getInstance() {
    static DataFileCache instance;
    return instance;
}

vg::RefPtr<vg::Dictionary> DataFileCache::parsed(const std::string& name, const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    Entry& entry = files_[name];
    if (entry.tree && entry.text == text) return entry.tree;
    vg::RefPtr<vg::Dictionary> tree(vg::JsonConverter::dictionaryFrom(text));
    if (!tree) {
        files_.erase(name);
        return tree;
    }
    entry.text = text;
    entry.tree = tree;
    return tree;
}
