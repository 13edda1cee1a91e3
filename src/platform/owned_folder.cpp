// owned_folder.cpp — the marker ".velmora-owner" is locked (flock) by the folder's owner before it takes its name,
// so a folder that shows the marker unlocked has lost its owner. Folders without the marker (of older programs, or
// not ours at all) are never touched.
#include "platform/owned_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>

namespace {
const char* const Marker = ".velmora-owner";
const char* const NewMarker = ".velmora-owner.new";

// Folder -> the descriptor holding its marker's lock.
std::map<std::string, int> Held;

void LetGo(const std::string& path) {
    auto it = Held.find(path);
    if (it == Held.end()) return;
    close(it->second);
    Held.erase(it);
}

// Locks the marker of folder without waiting; its descriptor, or -1 when it is held or is no marker of ours.
int TryClaim(const std::string& folder) {
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) return -1;
    struct stat info;
    int fd = -1;
    if (fstat(dir, &info) == 0 && info.st_uid == geteuid()) fd = openat(dir, Marker, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    close(dir);
    if (fd < 0) return -1;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}
}  // namespace

std::string MakeOwnedFolder(const std::string& parent, const std::string& prefix, std::string& error) {
    std::string path = parent + "/" + prefix + "XXXXXX";
    if (!mkdtemp(path.data())) {
        error = std::strerror(errno);
        return "";
    }
    // Locked under another name first: a folder whose marker shows is never without its lock while we live.
    const std::string fresh = path + "/" + NewMarker;
    const int fd = open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 || flock(fd, LOCK_EX) != 0 || rename(fresh.c_str(), (path + "/" + Marker).c_str()) != 0) {
        error = std::strerror(errno);
        if (fd >= 0) close(fd);
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
        return "";
    }
    Held[path] = fd;
    return path;
}

void RemoveOwnedFolder(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
    LetGo(path);
}

void ReleaseOwnedFolder(const std::string& path) { LetGo(path); }

std::vector<std::string> ClaimOrphanedFolders(const std::string& parent, const std::string& prefix) {
    std::vector<std::string> claimed;
    DIR* dir = opendir(parent.c_str());
    if (!dir) return claimed;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string path = parent + "/" + name;
        if (Held.count(path)) continue;
        const int fd = TryClaim(path);
        if (fd < 0) continue;
        Held[path] = fd;
        claimed.push_back(path);
    }
    closedir(dir);
    return claimed;
}
