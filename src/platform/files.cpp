// files.cpp — POSIX file services: existence checks, whole-file reads and atomic replacement.
// Writes never touch the target until the new content is complete and synced; a rename then swaps it in.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>

FileFaults InjectedFileFaults;

namespace {

std::string ParentFolder(const std::string& name) {
    const size_t slash = name.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : name.substr(0, slash);
}

std::string BaseName(const std::string& name) {
    const size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Creates a new, empty, hidden file next to name; answers its descriptor, or -1.
int CreateTemporary(const std::string& name, std::string& tempName) {
    const std::string folder = ParentFolder(name);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName = folder + "/." + BaseName(name) + "." + std::to_string(getpid()) + "." + std::to_string(attempt) +
                   ".tmp";
        // 0666 lets the umask decide, as for any newly created file.
        const int fd = open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool WriteAll(int fd, const std::string& content) {
    size_t limit = content.size();
    const bool faulty = InjectedFileFaults.FailWriteAfterBytes >= 0;
    if (faulty && static_cast<size_t>(InjectedFileFaults.FailWriteAfterBytes) < limit)
        limit = static_cast<size_t>(InjectedFileFaults.FailWriteAfterBytes);
    InjectedFileFaults.FailWriteAfterBytes = -1;

    size_t done = 0;
    while (done < limit) {
        const ssize_t n = write(fd, content.data() + done, limit - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return done == content.size();
}

void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

bool RegularFileExists(const std::string& name) {
    struct stat info;
    return stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool FileIsReadOnly(const std::string& name) {
    struct stat info;
    return stat(name.c_str(), &info) == 0 && (info.st_mode & S_IWUSR) == 0;
}

FileResult ReadWholeFile(const std::string& name, size_t maxBytes, std::string& content) {
    content.clear();
    const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? FileResult::NotFound : FileResult::Failed;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return FileResult::Failed;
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

FileResult WriteFileAtomic(const std::string& name, const std::string& content) {
    const bool failRename = InjectedFileFaults.FailRename;
    InjectedFileFaults.FailRename = false;

    // Only a regular file may be replaced, and not one marked read-only: root could otherwise rename over it.
    struct stat existing;
    const bool exists = stat(name.c_str(), &existing) == 0;
    if (exists && (!S_ISREG(existing.st_mode) || (existing.st_mode & S_IWUSR) == 0)) return FileResult::Failed;
    if (!exists && errno != ENOENT) return FileResult::Failed;

    std::string tempName;
    const int fd = CreateTemporary(name, tempName);
    if (fd < 0) return FileResult::Failed;

    bool ok = WriteAll(fd, content);
    if (ok && exists) ok = fchmod(fd, existing.st_mode & 07777) == 0;
    if (ok) ok = fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    if (ok && failRename) ok = false;
    if (ok) ok = rename(tempName.c_str(), name.c_str()) == 0;
    if (!ok) {
        unlink(tempName.c_str());
        return FileResult::Failed;
    }
    SyncFolder(ParentFolder(name));
    return FileResult::Ok;
}

std::string CurrentFolder() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

bool ChangeFolder(const std::string& path) { return chdir(path.c_str()) == 0; }
