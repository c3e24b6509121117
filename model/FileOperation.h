#pragma once

#include <string>

// The local save files of one account, in the writable directory: the main
// file "temp<id>.txt", its backup "tempBackUp<id>.txt" and, when save times
// are recorded, "RecordSaveTime<id>.txt".
class FileOperation {
public:
    static std::string getFilePath(int id);
    static std::string getFilePathBackUp(int id);
    static std::string getRecordFilePath(int id);

    // Replace the file's content through a temporary file that is flushed
    // and renamed into place, so a crash or a failed write leaves the old
    // file whole. False (with "can not create file <path>" in the log) when
    // the new content did not get there.
    static bool saveFile(const std::string& text, int id);
    static bool saveFileBackUp(const std::string& text, int id);

    // The whole file; empty when it is missing or unreadable.
    static std::string readFile(int id);
    static std::string readFileBackUp(int id);

    // Appends "<kind>YYYY-MM-DD hh:mm:ss\n" (local time) to the record file;
    // kind is "server:" or "local:".
    static bool recordSaveTime(const std::string& kind, int id);

private:
    static bool replaceFile(const std::string& path, const std::string& text);
    static std::string readWhole(const std::string& path);
};
