// files.h — the file services: existence checks, whole-file reads and safe writes in the current folder.
// Names the user typed are examined before they are opened: nothing here blocks on a FIFO or opens a device.
#pragma once
#include <cstddef>
#include <string>

// Called by Load and tests: true for an existing regular file of that name, through links too (dot-files
// included); false for folders and anything else.
bool RegularFileExists(const std::string& name);
// Called by Gen and Save before the replace question: writing to name would replace or create a file there,
// that is a regular file (through links too) or a dangling link.
bool TargetExists(const std::string& name);

enum class FileResult { Ok, NotFound, NotAFile, TooLarge, Failed };

// Called by Load and the gallery: reads a whole regular file of at most maxBytes into content. A folder, FIFO or
// device (or a link to one) is NotAFile and is never opened; a file larger than maxBytes is not read at all.
FileResult ReadWholeFile(const std::string& name, size_t maxBytes, std::string& content);
// Called by Gen and Save: writes content to name. Links are followed and stay links; a file is replaced only
// when the user could write it in place, keeping its owner, group and mode where the system allows; a file with
// several hard links is written in place. On any failure the file is exactly as it was and nothing is left.
FileResult WriteFileAtomic(const std::string& name, const std::string& content);
// Called by Append: adds content after what the file holds (creating it when missing), with the same promises.
FileResult AppendFileAtomic(const std::string& name, const std::string& content);

// Called once by start-up: a write over the file-size limit then fails with EFBIG instead of ending the program.
void IgnoreFileSizeSignal();

// Called by Path: the current folder, and moving to another (false when it is not an existing folder).
std::string CurrentFolder();
bool ChangeFolder(const std::string& path);

// Fault injection for tests: fail the next write after this many bytes of its content, or at the rename.
struct FileFaults {
    long FailWriteAfterBytes = -1;  // -1: no fault
    bool FailRename = false;
};
extern FileFaults InjectedFileFaults;
