// files.h — the file services: existence checks, whole-file reads and safe writes in the current folder.
// Names the user typed are examined before they are opened: nothing here blocks on a FIFO or opens a device,
// except the output a command line names, which is written as asked.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_result.h"

// Called by Load and tests: true for an existing regular file of that name, through links too (dot-files
// included); false for folders and anything else.
bool RegularFileExists(const std::string& name);
// Called by Gen and Save before the replace question: writing to name would replace or create a file there,
// that is a regular file (through links too) or a dangling link.
bool TargetExists(const std::string& name);

// Called by the batch commands after a read or write that did not answer Ok: why, in a few words ("permission
// denied", "disk full", "read-only file system", "name too long", ...). Kept per thread.
std::string FileFailureReason();

// Called by Load and the gallery: reads a whole regular file of at most maxBytes into content. A folder, FIFO or
// device (or a link to one) is NotAFile and is never opened; a file larger than maxBytes is not read at all. A file
// with several names that a writer killed midway left half written is rolled back first.
FileResult ReadWholeFile(const std::string& name, size_t maxBytes, std::string& content);
// Called by Gen and Save: writes content to name. Links are followed and stay links; a file is replaced only
// when the user could write it in place, keeping its owner, group and mode where the system allows; a file with
// several hard links is written in place, with a journal beside it that rolls a killed write back. Writers of one
// file wait for each other (and for other programs that flock it), from reading the old bytes to the rename, at
// most WriteLockTimeoutMs. On any failure the file is exactly as it was and nothing is left.
FileResult WriteFileAtomic(const std::string& name, const std::string& content);
// Called by Append: adds content after what the file holds (creating it when missing), with the same promises.
FileResult AppendFileAtomic(const std::string& name, const std::string& content);
// How long a write waits for another writer of the same file before it fails; tests shorten it.
extern uint32_t WriteLockTimeoutMs;

// Called by start-up for its folder: every write in place there that a writer killed midway (or a power cut) left
// unfinished is rolled back, so each such file holds its old bytes whole again (or the new ones, when they were all
// written). ReadWholeFile and every write do the same for the file they read or write; a file whose writer is still
// at work, and journals of other users, are left alone.
void RollBackInterruptedWrites(const std::string& folder);

// Called by --export and --render for the output the command line names: a character device or a pipe (/dev/null,
// /dev/stdout on a pipe) is written directly, as the user asked; any other name as WriteFileAtomic (or
// AppendFileAtomic with append) writes it.
FileResult WriteOutputFile(const std::string& name, const std::string& content, bool append);
// Called by --thumbnail: an existing file is written in place (emptied, then written), so a thumbnail service that
// made it and holds it open reads the picture through its own handle; a new name is written as WriteOutputFile does.
FileResult WriteIntoOutputFile(const std::string& name, const std::string& content);
// Called by --render before it renders: false (with the reason) when WriteOutputFile could not write name.
bool OutputWritable(const std::string& name);
// Called by --render when a render failed: the bytes the user may still write on the disk that holds path; -1
// when the system cannot tell.
long long FreeBytes(const std::string& path);

// Called once by start-up: a write over the file-size limit then fails with EFBIG instead of ending the program.
void IgnoreFileSizeSignal();

// Called by Path: the current folder, and moving to another (false when it is not an existing folder).
std::string CurrentFolder();
bool ChangeFolder(const std::string& path);
