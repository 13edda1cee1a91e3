// cache_files.cpp — POSIX services for a cache: mkstemp and rename, lstat, utimensat, unlink.
#include "platform/cache_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_targets.h"
#include "platform/folders.h"

bool ReplaceFile(const std::string& path, const std::string& content) {
    const size_t slash = path.rfind('/');
    // A bare name uses the current folder. For "/a" the folder is empty, and the temporary name
    // still starts at the root. Sharing the folder keeps both names on one file system, which
    // rename needs.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    std::string temporary = folder + "/.velmora-XXXXXX";
    // Overwrites the X's in place, so temporary then holds the real name for rename and unlink.
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return false;
    bool ok = WriteAll(fd, content.data(), content.size());
    // close stands first so that it runs even after a failed write; its own failure also stops the
    // rename.
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) unlink(temporary.c_str());
    return ok;
}

std::vector<FileStamp> ListRegularFiles(const std::string& folder) {
    std::vector<FileStamp> files;
    std::vector<std::string> names;
    ListFolder(folder, names);
    for (const std::string& name : names) {
        struct stat info;
        // A name that vanished since the listing is skipped too.
        if (lstat((folder + "/" + name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        // Widened before multiplying: 2 s and 5 ns give 2000000005.
        files.push_back({name, static_cast<uint64_t>(info.st_size),
                         static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec});
    }
    return files;
}

// Null times set both access and modification time to now; a failure is ignored.
void TouchFile(const std::string& path) { utimensat(AT_FDCWD, path.c_str(), nullptr, AT_SYMLINK_NOFOLLOW); }

bool RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0; }
