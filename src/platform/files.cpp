// files.cpp — POSIX file services: existence checks, whole-file reads, the current folder.
// A name the user typed is examined before it is opened, so a FIFO or a device never blocks or reacts.
#include "platform/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "platform/file_targets.h"

bool RegularFileExists(const std::string& name) {
    struct stat info;
    return stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool TargetExists(const std::string& name) {
    if (RegularFileExists(name)) return true;
    // A dangling link: writing creates the file it names.
    struct stat info;
    std::string target;
    return lstat(name.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && ResolveWriteTarget(name, target) &&
           lstat(target.c_str(), &info) != 0 && errno == ENOENT;
}

namespace {
// A missing file, or a path through something that is no folder: nothing of that name is there.
FileResult Missing(int error) {
    NoteFailure(error);
    return error == ENOENT || error == ENOTDIR ? FileResult::NotFound : FileResult::Failed;
}
}  // namespace

FileResult ReadWholeFile(const std::string& name, size_t maxBytes, std::string& content) {
    ClearFailure();
    content.clear();
    struct stat info;
    if (stat(name.c_str(), &info) != 0) return Missing(errno);
    if (!S_ISREG(info.st_mode)) return NoteFailure(NotRegularFile), FileResult::NotAFile;
    // Only a file with several names is written in place, so only such a file can hold a killed write's half.
    if (info.st_nlink > 1) RollBackBeforeReading(name);
    // Without blocking, should the name have become a FIFO since.
    const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Missing(errno);
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return NoteFailure(NotRegularFile), FileResult::NotAFile;
    }
    // A file known to be too large is refused before a byte of it is read.
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        close(fd);
        return FileResult::TooLarge;
    }
    char buffer[65536];
    FileResult result = FileResult::Ok;
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            NoteFailure(errno);
            result = FileResult::Failed;
            break;
        }
        if (n == 0) break;
        if (content.size() + static_cast<size_t>(n) > maxBytes) {
            result = FileResult::TooLarge;
            break;
        }
        content.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    if (result != FileResult::Ok) content.clear();
    return result;
}

long long FreeBytes(const std::string& path) {
    struct statvfs info;
    if (statvfs(path.c_str(), &info) != 0) return -1;
    return static_cast<long long>(info.f_bavail) * static_cast<long long>(info.f_frsize);
}

void IgnoreFileSizeSignal() { signal(SIGXFSZ, SIG_IGN); }

std::string CurrentFolder() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

bool ChangeFolder(const std::string& path) { return chdir(path.c_str()) == 0; }
