// file_write.cpp — writes that change nothing unless they complete. A file with one name is replaced by a
// complete, synced temporary file beside it; a file with several names (hard links) is written in place after
// its old bytes are copied to a backup beside it, and put back from that backup when the write fails. Each write
// holds its lock from the first look at the old file to the end, so writers of one file take turns.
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

namespace {

struct Existing {
    bool Present = false;
    struct stat Info {};
};

// Copies from the current offset of one descriptor to the end, onto the other; counts the bytes.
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

FileResult ReplaceAtomically(const std::string& target, const Existing& old, const std::string& content,
                             bool keepOld, const FileFaults& faults) {
    std::string temporary;
    const int fd = CreateSibling(target, ".tmp", temporary);
    if (fd < 0) return FileResult::Failed;

    bool ok = true;
    if (old.Present && keepOld) {
        const int in = OpenExisting(target, old, O_RDONLY);
        off_t copied = 0;
        ok = in >= 0 && CopyAll(in, fd, copied);
        if (in >= 0) close(in);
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

// Puts the backup's bytes back over the file; true when the file holds exactly them again.
bool RestoreFromBackup(const std::string& backup, int fd) {
    const int in = open(backup.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    off_t copied = 0;
    const bool ok = lseek(fd, 0, SEEK_SET) == 0 && CopyAll(in, fd, copied) && ftruncate(fd, copied) == 0 &&
                    fsync(fd) == 0;
    close(in);
    return ok;
}

FileResult WriteInPlace(const std::string& target, const Existing& old, const std::string& content, bool keepOld,
                        const FileFaults& faults, WriteLock& lock) {
    const int fd = OpenExisting(target, old, O_RDWR);
    if (fd < 0) return FileResult::Failed;
    // Its other names may stand in other folders, whose writers hold other folder locks.
    if (!LockFile(fd, lock)) {
        close(fd);
        return FileResult::Failed;
    }
    std::string backup;
    const int copy = CreateSibling(target, ".bak", backup);
    off_t oldSize = 0;
    bool saved = copy >= 0 && CopyAll(fd, copy, oldSize) && (fsync(copy) == 0 || NoteFailure(errno));
    if (copy >= 0 && close(copy) != 0) saved = saved && NoteFailure(errno);
    if (!saved) {
        if (copy >= 0) unlink(backup.c_str());
        close(fd);
        return FileResult::Failed;
    }

    const off_t start = keepOld ? oldSize : 0;
    const off_t end = start + static_cast<off_t>(content.size());
    bool ok = (lseek(fd, start, SEEK_SET) == start || NoteFailure(errno)) &&
              WriteAll(fd, content.data(), content.size(), faults.FailWriteAfterBytes) &&
              (ftruncate(fd, end) == 0 || NoteFailure(errno)) && (fsync(fd) == 0 || NoteFailure(errno));
    // The backup goes only once the file holds whole bytes again, new or old; otherwise it is the only copy.
    const bool whole = ok || RestoreFromBackup(backup, fd);
    close(fd);
    if (whole) {
        unlink(backup.c_str());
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
    if (!LockFolder(ParentFolder(target), lock)) return FileResult::Failed;
    Existing old;
    old.Present = lstat(target.c_str(), &old.Info) == 0;
    if (!old.Present && errno != ENOENT) return NoteFailure(errno), FileResult::Failed;
    if (old.Present && !S_ISREG(old.Info.st_mode))
        return NoteFailure(S_ISDIR(old.Info.st_mode) ? EISDIR : NotRegularFile), FileResult::Failed;
    if (old.Present && !MayReplace(target, old.Info)) return NoteFailure(EACCES), FileResult::Failed;

    RemoveLeftoverTemporaries(ParentFolder(target));
    // Every name of a hard-linked file must see the new bytes, so such a file is written where it is.
    if (old.Present && old.Info.st_nlink > 1) return WriteInPlace(target, old, content, keepOld, faults, lock);
    return ReplaceAtomically(target, old, content, keepOld, faults);
}

FileResult WriteFileAtomic(const std::string& name, const std::string& content) {
    return WriteTarget(name, content, false, TakeInjectedFaults());
}

FileResult AppendFileAtomic(const std::string& name, const std::string& content) {
    return WriteTarget(name, content, true, TakeInjectedFaults());
}
