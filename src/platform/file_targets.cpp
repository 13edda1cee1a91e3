// file_targets.cpp — resolving links for writes, the replace rule, temporary names and leftover clean-up.
#include "platform/file_targets.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

namespace {

// The kernel's own limits: links followed in one lookup, and bytes in one name.
constexpr int MaxLinkHops = 40;
constexpr size_t MaxNameBytes = 255;
const std::string TemporarySuffix = ".tmp";

bool AllDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Takes the last ".<digits>" off text into digits; false when text does not end that way.
bool TakeNumber(std::string& text, std::string& digits) {
    const size_t dot = text.rfind('.');
    if (dot == std::string::npos) return false;
    digits = text.substr(dot + 1);
    text.resize(dot);
    return AllDigits(digits);
}

}  // namespace

bool IsSiblingName(const std::string& name, const std::string& suffix, pid_t& pid) {
    if (name.size() <= 1 + suffix.size() || name[0] != '.') return false;
    if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
    std::string rest = name.substr(1, name.size() - 1 - suffix.size());
    std::string counter, process;
    if (!TakeNumber(rest, counter) || !TakeNumber(rest, process) || rest.empty()) return false;
    if (process.size() > 9) return false;
    pid = static_cast<pid_t>(std::stol(process));
    return pid > 0;
}

std::string ParentFolder(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ResolveWriteTarget(const std::string& name, std::string& target) {
    target = name;
    for (int hop = 0; hop <= MaxLinkHops; ++hop) {
        struct stat info;
        if (lstat(target.c_str(), &info) != 0) return errno == ENOENT || NoteFailure(errno);
        if (!S_ISLNK(info.st_mode)) return true;
        char buffer[PATH_MAX];
        const ssize_t length = readlink(target.c_str(), buffer, sizeof buffer);
        if (length < 0) return NoteFailure(errno);
        if (length == 0 || static_cast<size_t>(length) >= sizeof buffer) return NoteFailure(ENAMETOOLONG);
        const std::string link(buffer, static_cast<size_t>(length));
        target = link[0] == '/' ? link : ParentFolder(target) + "/" + link;
    }
    return NoteFailure(ELOOP);
}

bool MayReplace(const std::string& path, const struct stat& info) {
    if (!S_ISREG(info.st_mode)) return false;
    // Root could write any file in place; the write bits of the mode are what it keeps to.
    if (geteuid() == 0) return (info.st_mode & 0222) != 0;
    return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

int CreateSibling(const std::string& path, const char* suffix, std::string& created, const char* alsoFree) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string stem = "." + std::to_string(getpid()) + "." + std::to_string(attempt);
        const std::string tail = stem + suffix;
        // A name near the limit loses its end here: the pattern stays, so a leftover is still recognised.
        const std::string name = BaseName(path).substr(0, MaxNameBytes - 1 - tail.size());
        created = ParentFolder(path) + "/." + name + tail;
        struct stat taken;
        if (alsoFree && lstat((ParentFolder(path) + "/." + name + stem + alsoFree).c_str(), &taken) == 0) continue;
        // 0666 lets the umask decide, as for any newly created file.
        const int fd = open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) return NoteFailure(errno), -1;
    }
    return NoteFailure(EEXIST), -1;
}

void RemoveLeftoverTemporaries(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = readdir(dir)) {
        pid_t pid = 0;
        if (!IsSiblingName(entry->d_name, TemporarySuffix, pid)) continue;
        // A process that still runs, or one we may not ask about, keeps its files.
        if (kill(pid, 0) == 0 || errno != ESRCH) continue;
        const std::string path = folder + "/" + entry->d_name;
        struct stat info;
        if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) unlink(path.c_str());
    }
    closedir(dir);
}
