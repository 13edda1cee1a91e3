// file_lock.cpp — writers of one file wait for each other: an advisory lock on the file's folder from the look at
// the old file to the rename, and on the file itself, as other programs' writers lock it. A folder that some users
// may write in but not read cannot be locked by them, so there every writer locks a lock file in it instead. Waiting
// polls, so a writer gives up at its deadline instead of hanging on one that never ends.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "platform/file_targets.h"

uint32_t WriteLockTimeoutMs = 30000;

namespace {
const char* const LockFileName = ".velmora.lock";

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

// True when the owner, the group and the others may each read the folder if they may write in it.
bool EveryWriterMayRead(mode_t mode) {
    const mode_t classes[3][3] = {
        {S_IRUSR, S_IWUSR, S_IXUSR}, {S_IRGRP, S_IWGRP, S_IXGRP}, {S_IROTH, S_IWOTH, S_IXOTH}};
    for (const auto& c : classes)
        if ((mode & c[1]) && (mode & c[2]) && !(mode & c[0])) return false;
    return true;
}

// The lock file protocol: whoever holds the lock of the file that the name stands for at that moment holds the
// folder; the last holder removes the name, so a waiter that got the lock of a removed file tries again.
bool LockThroughFile(const std::string& folder, WriteLock& lock) {
    const std::string path = folder + "/" + LockFileName;
    for (;;) {
        int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd >= 0) {
            fchmod(fd, 0644);  // anyone who writes here must be able to open it to lock it, whatever our umask
        } else if (errno == EEXIST) {
            fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0 && errno == ENOENT) continue;  // removed by the writer before us in between
        }
        if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? NoteFailure(errno) : NoteLockRefused(errno);
        struct stat held, named;
        if (fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            close(fd);
            return NoteLockRefused(NotRegularFile);
        }
        if (!LockWithin(fd, lock.Deadline)) {
            close(fd);
            return false;
        }
        if (lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
            lock.FolderFd = fd;
            lock.LockFile = path;
            return true;
        }
        close(fd);
    }
}
}  // namespace

WriteLock::WriteLock() : Deadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(WriteLockTimeoutMs)) {}

WriteLock::~WriteLock() {
    // Closing the descriptor releases its lock; a lock file goes first, while it is still held.
    if (FileFd >= 0) close(FileFd);
    if (!LockFile.empty()) {
        struct stat held, named;
        if (fstat(FolderFd, &held) == 0 && lstat(LockFile.c_str(), &named) == 0 && named.st_ino == held.st_ino &&
            named.st_dev == held.st_dev)
            unlink(LockFile.c_str());
    }
    if (FolderFd >= 0) close(FolderFd);
}

bool LockFolder(const std::string& folder, WriteLock& lock) {
    struct stat info;
    if (stat(folder.c_str(), &info) != 0) return NoteFailure(errno);
    if (!S_ISDIR(info.st_mode)) return NoteFailure(ENOTDIR);
    if (!EveryWriterMayRead(info.st_mode)) return LockThroughFile(folder, lock);
    lock.FolderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Its mode lets us read it, but something else (an access list) does not: the lock file is all we can take.
    if (lock.FolderFd < 0 && (errno == EACCES || errno == EPERM)) return LockThroughFile(folder, lock);
    if (lock.FolderFd < 0) return NoteFailure(errno);
    return LockWithin(lock.FolderFd, lock.Deadline);
}

bool LockFile(int fd, WriteLock& lock) {
    lock.FileFd = dup(fd);
    if (lock.FileFd < 0) return NoteFailure(errno);
    return LockWithin(lock.FileFd, lock.Deadline);
}
