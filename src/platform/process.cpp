// process.cpp — child processes (posix_spawn, no shell) and temporary folders, with a registry so that nothing
// outlives the program. POSIX only.
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

extern char** environ;

namespace {
struct Child {
    pid_t Pid = -1;
    int ErrFd = -1;
    std::string Stderr;
};

std::map<int, Child> Children;
std::vector<std::string> TempFolders;
int NextId = 1;
bool AtExitInstalled = false;

void InstallAtExit() {
    if (AtExitInstalled) return;
    AtExitInstalled = true;
    std::atexit(EndAllProcesses);
}

void DrainStderr(Child& c) {
    if (c.ErrFd < 0) return;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(c.ErrFd, buffer, sizeof buffer);
        if (n > 0) {
            // A runaway child cannot fill our memory: keep the first 64 KiB, which holds the first error.
            if (c.Stderr.size() < 65536) c.Stderr.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) {
            close(c.ErrFd);
            c.ErrFd = -1;
        }
        return;
    }
}

void CloseChild(Child& c) {
    if (c.ErrFd >= 0) close(c.ErrFd);
    c.ErrFd = -1;
}

// The environment for the child, built before fork: nothing after fork may allocate.
std::vector<std::string> ChildEnvironment(const ProcessLaunch& launch) {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        std::string entry = *e;
        bool replaced = false;
        for (const auto& [name, value] : launch.Env)
            if (entry.compare(0, name.size() + 1, name + "=") == 0) replaced = true;
        if (!replaced) env.push_back(entry);
    }
    for (const auto& [name, value] : launch.Env) env.push_back(name + "=" + value);
    return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (std::string& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

}  // namespace

int StartProcess(const ProcessLaunch& launch, std::string& error) {
    InstallAtExit();
    std::vector<std::string> argStrings{launch.Program};
    argStrings.insert(argStrings.end(), launch.Args.begin(), launch.Args.end());
    std::vector<std::string> envStrings = ChildEnvironment(launch);
    std::vector<char*> argv = Pointers(argStrings), envp = Pointers(envStrings);

    int errPipe[2];
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return 0;
    }
    // posix_spawn shares the parent's memory until the exec instead of copying it, which keeps the start short.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addchdir_np(&actions, launch.Folder.c_str());
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, launch.Program.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(errPipe[1]);
    if (failed != 0) {
        close(errPipe[0]);
        error = "cannot run " + launch.Program + ": " + std::strerror(failed);
        return 0;
    }
    // The child may run a moment at our own priority before this lands; it matters little for a long render.
    if (launch.Niceness != 0)
        setpriority(PRIO_PROCESS, static_cast<id_t>(pid), getpriority(PRIO_PROCESS, 0) + launch.Niceness);
    fcntl(errPipe[0], F_SETFL, fcntl(errPipe[0], F_GETFL) | O_NONBLOCK);
    const int id = NextId++;
    Children[id] = Child{pid, errPipe[0], {}};
    return id;
}

ProcessReport PollProcess(int id) {
    ProcessReport report;
    auto it = Children.find(id);
    if (it == Children.end()) return report;
    Child& c = it->second;
    DrainStderr(c);
    report.Stderr = c.Stderr;
    siginfo_t info{};
    int r;
    do r = waitid(P_PID, static_cast<id_t>(c.Pid), &info, WEXITED | WNOHANG | WNOWAIT);
    while (r < 0 && errno == EINTR);
    if (r == 0 && info.si_pid == 0) {
        report.Status = ProcessStatus::Running;
        return report;
    }
    // Helpers the child left in its group go with it; the group is killed before the child is reaped, so its
    // number cannot have been handed to anyone else yet.
    kill(-c.Pid, SIGKILL);
    int status = 0;
    pid_t done;
    do done = waitpid(c.Pid, &status, 0);
    while (done < 0 && errno == EINTR);
    if (done == c.Pid) {
        DrainStderr(c);
        report.Stderr = c.Stderr;
        if (WIFEXITED(status)) {
            report.Status = ProcessStatus::Exited;
            report.ExitCode = WEXITSTATUS(status);
        } else {
            report.Status = ProcessStatus::Killed;
            report.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        }
    }
    CloseChild(c);
    Children.erase(it);
    return report;
}

void EndProcess(int id) {
    auto it = Children.find(id);
    if (it == Children.end()) return;
    Child& c = it->second;
    kill(-c.Pid, SIGKILL);
    kill(c.Pid, SIGKILL);
    while (waitpid(c.Pid, nullptr, 0) < 0 && errno == EINTR) {}
    CloseChild(c);
    Children.erase(it);
}

void EndAllProcesses() {
    while (!Children.empty()) EndProcess(Children.begin()->first);
    while (!TempFolders.empty()) RemoveTempFolder(TempFolders.back());
}

int LiveProcessCount() { return static_cast<int>(Children.size()); }

std::string MakeTempFolder(std::string& error) {
    InstallAtExit();
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/velmora-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        error = "cannot make a temporary folder: " + std::string(std::strerror(errno));
        return "";
    }
    TempFolders.push_back(pattern);
    return pattern;
}

void RemoveTempFolder(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
    std::erase(TempFolders, path);
}

std::vector<std::string> LiveTempFolders() { return TempFolders; }

bool IsExecutableFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string FindOnPath(const std::string& name) {
    // Children start in folders of their own, so a relative name is made absolute while it still means something.
    if (name.find('/') != std::string::npos)
        return IsExecutableFile(name) ? std::filesystem::absolute(name).lexically_normal().string() : "";
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        size_t end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (IsExecutableFile(candidate)) return std::filesystem::absolute(candidate).lexically_normal().string();
        if (end == std::string::npos) return "";
        start = end + 1;
    }
}
