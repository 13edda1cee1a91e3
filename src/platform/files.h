// files.h — the file services: existence checks, whole-file reads and atomic writes in the current folder.
#pragma once
#include <cstddef>
#include <string>

// True for an existing regular file of that name (dot-files included); false for folders and anything else.
bool RegularFileExists(const std::string& name);
// True when an existing file's owner write bit is clear.
bool FileIsReadOnly(const std::string& name);

enum class FileResult { Ok, NotFound, TooLarge, Failed };

// Reads a whole file of at most maxBytes into content.
FileResult ReadWholeFile(const std::string& name, size_t maxBytes, std::string& content);
// Writes content to a temporary file in the same folder, flushes, syncs and renames it over name.
// On any failure the temporary file is removed and an existing file is exactly as it was.
FileResult WriteFileAtomic(const std::string& name, const std::string& content);

// The current folder, and moving to another (false when it is not an existing folder).
std::string CurrentFolder();
bool ChangeFolder(const std::string& path);

// Fault injection for tests: fail the next atomic write after this many bytes, or at the rename.
struct FileFaults {
    long FailWriteAfterBytes = -1;  // -1: no fault
    bool FailRename = false;
};
extern FileFaults InjectedFileFaults;
