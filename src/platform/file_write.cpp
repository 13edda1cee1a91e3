// file_write.cpp — writes that change nothing unless they complete. A file with one name is replaced by a
// complete, synced temporary file beside it; a file with several names (hard links) is written in place after
// its old bytes are kept in a journal beside it, and put back from that journal when the write fails, or by the
// next one to look when the writer dies midway. Each write holds its locks from the first look at the old file to
// the end, so writers of one file take turns, with each other and with other programs that lock the file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file_targets.h"
#include "platform/files.h"

FileFaults InjectedFileFaults;

bool WriteAll(int fd, const char* data, size_t size, long failAfter) {
    size_t limit = size;
    if (failAfter >= 0 && static_cast<size_t>(failAfter) < limit) limit = static_cast<size_t>(failAfter);
    size_t done = 0;
    while (done < limit) {
        const ssize_t n = write(fd, data + done, limit - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return NoteFailure(errno);
        if (n == 0) return NoteFailure(EIO);
        done += static_cast<size_t>(n);
    }
    return done == size || NoteFailure(EIO);
}

bool CopyAll(int from, int to, off_t& copied) {
    char buffer[65536];
    copied = 0;
    for (;;) {
        const ssize_t n = read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return NoteFailure(errno);
        if (n == 0) return true;
        if (!WriteAll(to, buffer, static_cast<size_t>(n))) return false;
        copied += n;
    }
}

void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

namespace {

struct Existing {
    bool Present = false;
    struct stat Info {};
};

// Opens the file that was examined, without blocking and without following a link that appeared since.
int OpenExisting(const std::string& path, const Existing& old, int flags) {
    const int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return NoteFailure(errno), -1;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_dev != old.Info.st_dev ||
        info.st_ino != old.Info.st_ino) {
        close(fd);
        return NoteFailure(NotRegularFile), -1;
    }
    return fd;
}

// The existing file opened and locked, as other programs' writers lock it: read and written when it is written in
// place, read when its bytes are kept, else opened only to be locked. -1 (the reason noted) when it cannot be.
int OpenAndLock(const std::string& target, const Existing& old, bool inPlace, bool keepOld, WriteLock& lock) {
    int fd = OpenExisting(target, old, inPlace ? O_RDWR : O_RDONLY);
    // A file the user may write but not read can still be replaced whole.
    if (fd < 0 && !inPlace && !keepOld && errno == EACCES) fd = OpenExisting(target, old, O_WRONLY);
    if (fd < 0) return -1;
    if (!LockFile(fd, lock)) {
        close(fd);
        return -1;
    }
    return fd;
}

// oldFd: the existing file, open for reading when its bytes are kept; -1 when there is none.
FileResult ReplaceAtomically(const std::string& target, const Existing& old, int oldFd, const std::string& content,
                             bool keepOld, const FileFaults& faults) {
    std::string temporary;
    const int fd = CreateSibling(target, ".tmp", temporary);
    if (fd < 0) return FileResult::Failed;

    bool ok = true;
    if (old.Present && keepOld) {
        off_t copied = 0;
        ok = (lseek(oldFd, 0, SEEK_SET) == 0 || NoteFailure(errno)) && CopyAll(oldFd, fd, copied);
    }
    ok = ok && WriteAll(fd, content.data(), content.size(), faults.FailWriteAfterBytes);
    if (ok && old.Present) {
        // Owner and group where the system lets us: a normal user cannot give a file away, and then the new
        // file is theirs. Done before the mode, since a change of owner clears set-id bits.
        const int kept = fchown(fd, old.Info.st_uid, old.Info.st_gid);
        (void)kept;
        ok = fchmod(fd, old.Info.st_mode & 07777) == 0 || NoteFailure(errno);
    }
    if (ok) ok = fsync(fd) == 0 || NoteFailure(errno);
    if (close(fd) != 0) ok = ok && NoteFailure(errno);
    if (ok && faults.FailRename) ok = NoteFailure(EIO);
    if (ok) ok = rename(temporary.c_str(), target.c_str()) == 0 || NoteFailure(errno);
    if (!ok) {
        unlink(temporary.c_str());
        return FileResult::Failed;
    }
    SyncFolder(ParentFolder(target));
    return FileResult::Ok;
}

FileResult WriteInPlace(const std::string& target, int fd, const std::string& content, bool keepOld,
                        const FileFaults& faults) {
    std::string journal;
    off_t oldSize = 0;
    if (!WriteJournal(target, fd, keepOld, content, journal, oldSize)) return FileResult::Failed;

    const off_t start = keepOld ? oldSize : 0;
    const off_t end = start + static_cast<off_t>(content.size());
    bool ok = (lseek(fd, start, SEEK_SET) == start || NoteFailure(errno)) &&
              WriteAll(fd, content.data(), content.size(), faults.FailWriteAfterBytes) &&
              (ftruncate(fd, end) == 0 || NoteFailure(errno)) && (fsync(fd) == 0 || NoteFailure(errno));
    // The journal goes only once the file holds whole bytes again, new or old; otherwise it is the only copy.
    const bool whole = ok || PlayBackJournal(journal, fd);
    if (whole) {
        unlink(journal.c_str());
        // Only now is the write done: a journal that came back after a power cut would undo it.
        SyncFolder(ParentFolder(target));
    }
    return ok ? FileResult::Ok : FileResult::Failed;
}

// Takes the faults a test armed for the next write, so that each is played once.
FileFaults TakeInjectedFaults() {
    const FileFaults faults = InjectedFileFaults;
    InjectedFileFaults = FileFaults{};
    return faults;
}

}  // namespace

FileResult WriteTarget(const std::string& name, const std::string& content, bool keepOld, const FileFaults& faults) {
    ClearFailure();
    std::string target;
    if (!ResolveWriteTarget(name, target)) return FileResult::Failed;
    WriteLock lock;
    const std::string folder = ParentFolder(target);
    if (!LockFolder(folder, lock)) return FileResult::Failed;
    Existing old;
    old.Present = lstat(target.c_str(), &old.Info) == 0;
    if (!old.Present && errno != ENOENT) return NoteFailure(errno), FileResult::Failed;
    if (old.Present && !S_ISREG(old.Info.st_mode))
        return NoteFailure(S_ISDIR(old.Info.st_mode) ? EISDIR : NotRegularFile), FileResult::Failed;
    if (old.Present && !MayReplace(target, old.Info)) return NoteFailure(EACCES), FileResult::Failed;

    RemoveLeftoverTemporaries(folder);
    if (!old.Present) return ReplaceAtomically(target, old, -1, content, keepOld, faults);
    // Every name of a hard-linked file must see the new bytes, so such a file is written where it is.
    const bool inPlace = old.Info.st_nlink > 1;
    const int fd = OpenAndLock(target, old, inPlace, keepOld, lock);
    if (fd < 0) return FileResult::Failed;
    // What a writer killed midway left is rolled back before the old bytes are read.
    FileResult result = FileResult::Failed;
    if (RollBackJournals(target, fd))
        result = inPlace ? WriteInPlace(target, fd, content, keepOld, faults)
                         : ReplaceAtomically(target, old, fd, content, keepOld, faults);
    close(fd);
    return result;
}

FileResult WriteFileAtomic(const std::string& name, const std::string& content) {
    return WriteTarget(name, content, false, TakeInjectedFaults());
}

FileResult AppendFileAtomic(const std::string& name, const std::string& content) {
    return WriteTarget(name, content, true, TakeInjectedFaults());
}
