// file_targets.h — where a write lands and whether it may: links followed to their file, the replace rule,
// Velmora's own temporary names, the clean-up of those left behind by processes that ended, the lock that makes
// writers of one file wait for each other, and the reason a failure is reported with. Used inside the platform.
#pragma once
#include <sys/stat.h>

#include <chrono>
#include <string>

#include "platform/file_result.h"

// Reasons FileFailureReason knows besides errno values.
constexpr int NotRegularFile = -1, WriteLockTimedOut = -2;
// Called by the file services where they fail: the errno value (or one of the reasons above) FileFailureReason
// describes. Always answers false, so a failing step can end with `return NoteFailure(errno)`.
bool NoteFailure(int reason);
// Called by the file services at the start of each read or write: no reason yet.
void ClearFailure();

// Called by the file services to split a path: the folder part ("." when there is none) and the last name.
std::string ParentFolder(const std::string& path);
std::string BaseName(const std::string& path);

// Called by every write and by the replace question: follows links from name to the path that is written,
// which need not exist yet. False (with the reason noted) for a loop, an unreadable link, or a part of the way
// that is no folder.
bool ResolveWriteTarget(const std::string& name, std::string& target);

// Called by the writes: all size bytes to fd, a signal's interruption resumed, the reason noted on failure; an
// injected fault (failAfter >= 0) stops after that many bytes and fails.
bool WriteAll(int fd, const char* data, size_t size, long failAfter = -1);

// Called by the writes before they touch an existing file: true when the user could write it in place.
bool MayReplace(const std::string& path, const struct stat& info);

// Called by the writes: creates the new, empty file ".NAME.<pid>.<n><suffix>" beside path, NAME cut short when the
// whole would pass the system's limit of 255 bytes a name; its descriptor or -1.
int CreateSibling(const std::string& path, const char* suffix, std::string& created);

// Called by the writes before they create anything in a folder: removes the temporary files that Velmora
// processes no longer running left there. Nothing that does not match that pattern is ever removed.
void RemoveLeftoverTemporaries(const std::string& folder);

// The locks one write holds: its folder for the whole write (no file is left behind, and a rename cannot take it
// away), and a file written in place (whose names may stand in other folders). Released when it goes.
struct WriteLock {
    int FolderFd = -1, FileFd = -1;
    std::chrono::steady_clock::time_point Deadline;
    WriteLock();
    ~WriteLock();
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
};
// Called by a write before it looks at the old file: waits for the folder's lock until the deadline. A folder
// that cannot be opened, or a file system without locks, is written without it.
bool LockFolder(const std::string& folder, WriteLock& lock);
// Called by a write in place once the file is open: waits for the file's own lock until the same deadline.
bool LockFile(int fd, WriteLock& lock);

// The whole write behind WriteFileAtomic and AppendFileAtomic, with the faults to play given by the caller (the
// background writer plays none, whatever a test injected).
FileResult WriteTarget(const std::string& name, const std::string& content, bool keepOld, const FileFaults& faults);
