// folders.cpp — POSIX folder services: readdir, /proc/self/exe, the XDG cache, state and config variables, mkdir.
#include "platform/folders.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

bool HasExtension(const std::string& name, const std::string& extension) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // The length test must come first, since a name shorter than the extension would put the start
    // of the comparison before its first character.
    return name.size() >= extension.size() &&
           std::equal(extension.begin(), extension.end(), name.end() - static_cast<long>(extension.size()),
                      [&](char a, char b) { return lower(a) == lower(b); });
}

bool IsFolderPath(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool ListFolder(const std::string& folder, std::vector<std::string>& names) {
    names.clear();
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    // readdir returns null both at the end and on an error; only errno tells them apart, so it
    // starts at zero.
    errno = 0;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    // Taken before closedir, which may change errno. After a failure, names keeps the entries read
    // so far.
    const bool complete = errno == 0;
    closedir(dir);
    return complete;
}

std::string ExecutableFolder() {
    char path[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    const std::string exe(path, static_cast<size_t>(n));
    const size_t slash = exe.rfind('/');
    // "/opt/x/prog" gives "/opt/x"; "/prog" gives "/", because an empty answer means unknown.
    return slash == std::string::npos ? "" : slash == 0 ? "/" : exe.substr(0, slash);
}

namespace {
// The XDG variable's folder, else the one below $HOME; only absolute paths count; "" when neither.
std::string XdgHome(const char* variable, const char* belowHome) {
    const char* chosen = std::getenv(variable);
    if (chosen && chosen[0] == '/') return chosen;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + belowHome;
    return "";
}
}  // namespace

std::string UserCacheHome() { return XdgHome("XDG_CACHE_HOME", "/.cache"); }

std::string UserStateHome() { return XdgHome("XDG_STATE_HOME", "/.local/state"); }

std::string UserConfigHome() { return XdgHome("XDG_CONFIG_HOME", "/.config"); }

bool MakeFolders(const std::string& path, std::string* error) {
    if (path.empty() || IsFolderPath(path)) return !path.empty();
    int reason = 0;
    // Starting at 1 skips the root slash: "/a/b" makes "/a", then, with no slash left, the whole
    // path.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        // A folder already there is expected. Other failures don't stop the walk, and the first is
        // kept because later ones often just follow from it.
        if (mkdir(path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST && reason == 0) reason = errno;
        if (slash == std::string::npos) break;
    }
    if (IsFolderPath(path)) return true;
    // A regular file at path gives only EEXIST, so no reason was kept.
    if (error) *error = reason != 0 ? std::strerror(reason) : "not a folder";
    return false;
}
