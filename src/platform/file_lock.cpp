// file_lock.cpp — writers of one file wait for each other: an advisory lock on the file's folder from the look at
// the old file to the rename, and on the file itself when it is written in place. Waiting polls, so a writer
// gives up at its deadline instead of hanging on one that never ends.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "platform/file_targets.h"

uint32_t WriteLockTimeoutMs = 30000;

namespace {
// File systems that keep no locks: writing goes on as it did before there were locks.
bool NoLocksHere(int error) { return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL; }

bool LockWithin(int fd, std::chrono::steady_clock::time_point deadline) {
    for (int pauseMs = 1;; pauseMs = std::min(pauseMs * 2, 20)) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (NoLocksHere(errno)) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return NoteFailure(errno);
        if (std::chrono::steady_clock::now() >= deadline) return NoteFailure(WriteLockTimedOut);
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
}
}  // namespace

WriteLock::WriteLock() : Deadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(WriteLockTimeoutMs)) {}

WriteLock::~WriteLock() {
    // Closing the descriptor releases its lock.
    if (FileFd >= 0) close(FileFd);
    if (FolderFd >= 0) close(FolderFd);
}

bool LockFolder(const std::string& folder, WriteLock& lock) {
    lock.FolderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder we may write in but not read (mode -wx) cannot be locked; it is written as before.
    if (lock.FolderFd < 0) return errno == EACCES || errno == EPERM || NoteFailure(errno);
    return LockWithin(lock.FolderFd, lock.Deadline);
}

bool LockFile(int fd, WriteLock& lock) {
    lock.FileFd = dup(fd);
    if (lock.FileFd < 0) return NoteFailure(errno);
    return LockWithin(lock.FileFd, lock.Deadline);
}
