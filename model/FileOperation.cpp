/*
 * Maps an account id to file paths and moves whole strings between those files and the caller. The
 * main and backup variants differ only in the path: saves meet in replaceFile and reads in
 * readWhole. Nothing is cached, so each call builds its path again, and choosing between main and
 * backup is left to the caller.
 */
#include "model/FileOperation.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/system/FileUtils.h"
#include "platform/base/Log.h"
#include "platform/system/WallClock.h"

namespace {

// Saved games and their records are the player's own: owner-only.
constexpr unsigned kPrivateMode = 0600;

// <writable directory><prefix><id in decimal>.txt
std::string inWritableDirectory(const char* prefix, int id) {
    return vg::FileUtils::getInstance().getWritablePath() + prefix + std::to_string(id) + ".txt";
}

}  // namespace

std::string FileOperation::getFilePath(int id) { return inWritableDirectory("temp", id); }

std::string FileOperation::getFilePathBackUp(int id) { return inWritableDirectory("tempBackUp", id); }

std::string FileOperation::getRecordFilePath(int id) { return inWritableDirectory("RecordSaveTime", id); }

bool FileOperation::saveFile(const std::string& text, int id) { return replaceFile(getFilePath(id), text); }

bool FileOperation::saveFileBackUp(const std::string& text, int id) {
    return replaceFile(getFilePathBackUp(id), text);
}

std::string FileOperation::readFile(int id) { return readWhole(getFilePath(id)); }

std::string FileOperation::readFileBackUp(int id) { return readWhole(getFilePathBackUp(id)); }

bool FileOperation::recordSaveTime(const std::string& kind, int id) {
    // floor rounds down where a bare cast would round toward zero: -0.5 becomes -1, not 0.
    const std::time_t now = static_cast<std::time_t>(std::floor(vg::WallClock::nowSeconds()));
    std::tm local{};
    // Fills the caller's struct instead of a shared static one; on failure nothing is appended.
    if (!::localtime_r(&now, &local)) return false;
    char stamp[64];
    // tm_year counts from 1900 and tm_mon from 0, so 125 and 0 print as 2025-01.
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d\n", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return vg::FileUtils::getInstance().appendToFile(getRecordFilePath(id), kind + stamp, kPrivateMode);
}

bool FileOperation::replaceFile(const std::string& path, const std::string& text) {
    if (vg::FileUtils::getInstance().writeFileAtomically(path, text, kPrivateMode)) return true;
    vg::Log::print("can not create file %s", path.c_str());
    return false;
}

std::string FileOperation::readWhole(const std::string& path) {
    return vg::FileUtils::getInstance().getStringFromFile(path);
}
