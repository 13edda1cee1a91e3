// files.cpp — POSIX file services: existence checks, whole-file reads, the current folder.
// A name the user typed is examined before it is opened, so a FIFO or a device never blocks or reacts.
#include "platform/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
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

FileResult ReadWholeFile(const std::string& name, size_t maxBytes, std::string& content) {
    content.clear();
    struct stat info;
    if (stat(name.c_str(), &info) != 0) return errno == ENOENT ? FileResult::NotFound : FileResult::Failed;
    if (!S_ISREG(info.st_mode)) return FileResult::NotAFile;
    // Without blocking, should the name have become a FIFO since.
    const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? FileResult::NotFound : FileResult::Failed;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return FileResult::NotAFile;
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

void IgnoreFileSizeSignal() { signal(SIGXFSZ, SIG_IGN); }

std::string CurrentFolder() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

bool ChangeFolder(const std::string& path) { return chdir(path.c_str()) == 0; }
