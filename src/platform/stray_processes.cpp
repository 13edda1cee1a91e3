// stray_processes.cpp — finding the processes of a private folder in /proc and ending them. A process is taken for
// the folder's only when it runs as this user and either its environment names the folder or it belongs to a group
// noted in the folder and works inside it; it is then pinned with a pidfd and looked at again before the signal, so
// a number handed to another process meanwhile is never signalled.
#include "platform/stray_processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <set>
#include <string>

namespace {
const char* const GroupsFile = ".velmora-groups";
constexpr int MaxRounds = 10;  // a process that starts others while it is ended is looked for again

std::string ReadProcFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "";
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return text;
}

bool Inside(const std::string& path, const std::string& folder) {
    return path == folder || path.rfind(folder + "/", 0) == 0;
}

std::set<int> NotedGroups(const std::string& folder) {
    std::set<int> groups;
    const std::string text = ReadProcFile(folder + "/" + GroupsFile);
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!line.empty() && line.size() < 10 && line.find_first_not_of("0123456789") == std::string::npos)
            groups.insert(std::stoi(line));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return groups;
}

// The process group in /proc/<pid>/stat: the fifth field, after the name in parentheses.
int GroupOf(const std::string& proc) {
    const std::string stat = ReadProcFile(proc + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    int parent = 0, group = -1;
    char state = '?';
    if (std::sscanf(stat.c_str() + close + 1, " %c %d %d", &state, &parent, &group) != 3) return -1;
    return group;
}

bool EnvironmentNames(const std::string& proc, const std::string& folder) {
    const std::string environ = ReadProcFile(proc + "/environ");
    const std::string prefix = std::string(FolderVariable) + "=";
    for (size_t at = 0; at < environ.size();) {
        size_t end = environ.find('\0', at);
        if (end == std::string::npos) end = environ.size();
        if (environ.compare(at, prefix.size(), prefix) == 0 &&
            Inside(environ.substr(at + prefix.size(), end - at - prefix.size()), folder))
            return true;
        at = end + 1;
    }
    return false;
}

bool WorksInside(const std::string& proc, const std::string& folder) {
    char buffer[PATH_MAX];
    const ssize_t n = readlink((proc + "/cwd").c_str(), buffer, sizeof buffer - 1);
    if (n <= 0) return false;
    std::string cwd(buffer, static_cast<size_t>(n));
    const std::string deleted = " (deleted)";
    if (cwd.size() > deleted.size() && cwd.compare(cwd.size() - deleted.size(), deleted.size(), deleted) == 0)
        cwd.resize(cwd.size() - deleted.size());
    return Inside(cwd, folder);
}

bool WorksFor(int pid, const std::string& folder, const std::set<int>& groups) {
    const std::string proc = "/proc/" + std::to_string(pid);
    struct stat info;
    if (pid == getpid() || stat(proc.c_str(), &info) != 0 || info.st_uid != geteuid()) return false;
    if (EnvironmentNames(proc, folder)) return true;
    return groups.count(GroupOf(proc)) != 0 && WorksInside(proc, folder);
}

// Pinned first, then looked at again: the signal reaches exactly the process that was looked at.
bool EndIfItWorksFor(int pid, const std::string& folder, const std::set<int>& groups) {
#ifdef SYS_pidfd_open
    const int pinned = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pinned >= 0) {
        const bool ours = WorksFor(pid, folder, groups);
        if (ours) syscall(SYS_pidfd_send_signal, pinned, SIGKILL, nullptr, 0);
        close(pinned);
        return ours;
    }
    if (errno != ENOSYS) return false;  // gone already
#endif
    if (!WorksFor(pid, folder, groups)) return false;
    kill(pid, SIGKILL);
    return true;
}

// One look through /proc; true when some process was ended.
bool EndRound(const std::string& folder, const std::set<int>& groups) {
    DIR* proc = opendir("/proc");
    if (!proc) return false;
    bool ended = false;
    while (const dirent* entry = readdir(proc)) {
        const std::string name = entry->d_name;
        if (name.empty() || name.size() > 9 || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const int pid = std::stoi(name);
        if (WorksFor(pid, folder, groups)) ended = EndIfItWorksFor(pid, folder, groups) || ended;
    }
    closedir(proc);
    return ended;
}
}  // namespace

void NoteProcessGroup(const std::string& privateFolder, int group) {
    const int fd = open((privateFolder + "/" + GroupsFile).c_str(),
                        O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const std::string line = std::to_string(group) + "\n";
    ssize_t written = write(fd, line.data(), line.size());
    (void)written;
    close(fd);
}

void EndStrayProcesses(const std::string& privateFolder) {
    const std::set<int> groups = NotedGroups(privateFolder);
    for (int round = 0; round < MaxRounds && EndRound(privateFolder, groups); ++round) {}
}
