// file_targets.h — where a write lands and whether it may: links followed to their file, the replace rule,
// Velmora's own temporary names, the clean-up of those left behind by processes that ended, the lock that makes
// writers of one file wait for each other, and the reason a failure is reported with. Used inside the platform.
#pragma once
#include <sys/stat.h>

#include <chrono>
#include <string>

#include "platform/file_result.h"

// Reasons FileFailureReason knows besides errno values.
constexpr int NotRegularFile = -1, WriteLockTimedOut = -2, LockRefused = -3;
// Called by the file services where they fail: the errno value (or one of the reasons above) FileFailureReason
// describes. Always answers false, so a failing step can end with `return NoteFailure(errno)`.
bool NoteFailure(int reason);
// Called by the locks when no lock can be taken at all: LockRefused, with the errno value that says why.
bool NoteLockRefused(int error);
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
// Called by the writes: everything from the current offset of one descriptor on, onto the other; counts the bytes.
bool CopyAll(int from, int to, off_t& copied);
// Called once a write's names stand: the folder's entries synced to the disk (where the folder can be opened).
void SyncFolder(const std::string& folder);

// Called by the writes before they touch an existing file: true when the user could write it in place.
bool MayReplace(const std::string& path, const struct stat& info);

// Called by the writes: creates the new, empty file ".NAME.<pid>.<n><suffix>" beside path, NAME cut short when the
// whole would pass the system's limit of 255 bytes a name, and with an n for which ".NAME.<pid>.<n><alsoFree>" does
// not exist either; its descriptor or -1.
int CreateSibling(const std::string& path, const char* suffix, std::string& created, const char* alsoFree = nullptr);
// True for a name ".NAME.<pid>.<n><suffix>" as CreateSibling makes them, with the pid in it.
bool IsSiblingName(const std::string& name, const std::string& suffix, pid_t& pid);

// Called by the writes before they create anything in a folder: removes the temporary files that Velmora
// processes no longer running left there. Nothing that does not match that pattern is ever removed.
void RemoveLeftoverTemporaries(const std::string& folder);

// The locks one write holds: its folder for the whole write (no file is left behind, and a rename cannot take it
// away), and the existing file itself (other programs' writers lock it, and a file written in place may have names
// in other folders). Released when it goes.
struct WriteLock {
    int FolderFd = -1, FileFd = -1;
    std::string LockFile;  // the lock file standing in for a folder that some writers may not read, or ""
    std::chrono::steady_clock::time_point Deadline;
    WriteLock();
    ~WriteLock();
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
};
// Called by a write before it looks at the old file: waits for the folder's lock until the deadline. A folder that
// some users may write in but not read (mode -wx for them) is locked by every writer through the lock file
// ".velmora.lock" in it instead, made for the write and removed after it. A file system without locks is written
// without them; when no lock can be taken otherwise, the write fails.
bool LockFolder(const std::string& folder, WriteLock& lock);
// Called by a write once the existing file is open: waits for the file's own lock until the same deadline.
bool LockFile(int fd, WriteLock& lock);

// The rollback journal of a write in place: ".NAME.<pid>.<n>.bak" beside the file, holding a header line, the
// file's old bytes and the bytes being written. It stands whole on the disk before the first byte is written in
// place, and goes once the new bytes are on the disk; a journal found while holding the file's lock was left by a
// writer that died, and is played back.
// Called by the write in place, holding the file's lock: the journal for writing content at start over the bytes
// fd holds now (oldSize, answered); false with nothing changed when it cannot be made whole.
bool WriteJournal(const std::string& target, int fd, bool keepOld, const std::string& content,
                  std::string& journal, off_t& oldSize);
// Called when the write in place failed: the old bytes from the journal put back into fd; true when fd holds
// exactly them again.
bool PlayBackJournal(const std::string& journal, int fd);
// Called by whoever holds the lock of the file target (open at fd), before anything reads it: every journal for
// that file beside it, left by a writer that died, is played back when the file holds a mix of its old and new
// bytes (the write stopped midway), and removed. False when a journal that was needed could not be played back.
bool RollBackJournals(const std::string& target, int fd);
// Called by ReadWholeFile for a file with several names: its journals rolled back when no writer holds its lock.
void RollBackBeforeReading(const std::string& name);

// The whole write behind WriteFileAtomic and AppendFileAtomic, with the faults to play given by the caller (the
// background writer plays none, whatever a test injected).
FileResult WriteTarget(const std::string& name, const std::string& content, bool keepOld, const FileFaults& faults);
