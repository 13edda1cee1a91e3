// process.cpp — child processes (fork and exec, no shell) and temporary folders, with a registry so that nothing
// outlives the program; every child is ended by the kernel when the program dies, and the folders of a program that
// died are removed by the next one. Linux only (PR_SET_PDEATHSIG).
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#include "platform/owned_folder.h"
#include "platform/stray_processes.h"

extern char** environ;

namespace {
struct Child {
    pid_t Pid = -1;
    int ErrFd = -1;
    std::string Stderr;
    std::string Folder;  // where it works
};

std::map<int, Child> Children;
std::vector<std::string> TempFolders;
int NextId = 1;
bool AtExitInstalled = false;
volatile sig_atomic_t CaughtSignal = 0;

void NoteSignal(int sig) { CaughtSignal = sig; }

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

// The environment for the child, built before fork: nothing after fork may allocate. It names the child's folder,
// so that whatever the child starts can be found and ended with the folder.
std::vector<std::string> ChildEnvironment(const ProcessLaunch& launch) {
    std::vector<std::pair<std::string, std::string>> set = launch.Env;
    set.emplace_back(FolderVariable, launch.Folder);
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        std::string entry = *e;
        bool replaced = false;
        for (const auto& [name, value] : set)
            if (entry.compare(0, name.size() + 1, name + "=") == 0) replaced = true;
        if (!replaced) env.push_back(entry);
    }
    for (const auto& [name, value] : set) env.push_back(name + "=" + value);
    return env;
}

// The registered temporary folder that holds path; "" when none does.
std::string TempFolderHolding(const std::string& path) {
    for (const std::string& folder : TempFolders)
        if (path == folder || path.rfind(folder + "/", 0) == 0) return folder;
    return "";
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (std::string& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// Reports errno through the status pipe and ends the child.
[[noreturn]] void FailChild(int status) {
    const int code = errno;
    ssize_t ignored = write(status, &code, sizeof code);
    (void)ignored;
    _exit(127);
}

// The child's side of StartProcess, between fork and exec: system calls only, nothing that allocates or locks.
// On failure the errno goes back through status and the child ends.
[[noreturn]] void BecomeChild(const ProcessLaunch& launch, pid_t parent, int errWrite, int status, char** argv,
                              char** envp) {
    // Ended with its parent, however the parent ends: a render never outlives the editor that wanted it.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) FailChild(status);
    if (getppid() != parent) _exit(127);  // the parent died before the line above took effect
    if (setpgid(0, 0) != 0) FailChild(status);
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD}) sigaction(sig, &defaults, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const int in = open("/dev/null", O_RDONLY), out = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(errWrite, 2) < 0) FailChild(status);
    if (chdir(launch.Folder.c_str()) != 0) FailChild(status);
    if (!ConfineChildFiles(launch.Confine)) FailChild(status);
    if (launch.Niceness != 0) {
        errno = 0;
        const int now = getpriority(PRIO_PROCESS, 0);
        if (errno == 0) setpriority(PRIO_PROCESS, 0, now + launch.Niceness);
    }
    execve(launch.Program.c_str(), argv, envp);
    FailChild(status);
}

}  // namespace

int StartProcess(const ProcessLaunch& launch, std::string& error) {
    InstallAtExit();
    std::vector<std::string> argStrings{launch.Program};
    argStrings.insert(argStrings.end(), launch.Args.begin(), launch.Args.end());
    std::vector<std::string> envStrings = ChildEnvironment(launch);
    std::vector<char*> argv = Pointers(argStrings), envp = Pointers(envStrings);

    int errPipe[2], statusPipe[2];
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return 0;
    }
    if (pipe2(statusPipe, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        close(errPipe[0]);
        close(errPipe[1]);
        return 0;
    }
    // fork rather than posix_spawn: the child must ask to be ended with its parent before it runs the program.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) BecomeChild(launch, parent, errPipe[1], statusPipe[1], argv.data(), envp.data());
    const int forkError = errno;
    close(errPipe[1]);
    close(statusPipe[1]);
    int childError = 0;
    if (pid > 0) {
        // The status pipe closes at a successful exec; otherwise it brings the errno of the step that failed.
        ssize_t n;
        do n = read(statusPipe[0], &childError, sizeof childError);
        while (n < 0 && errno == EINTR);
        if (n != static_cast<ssize_t>(sizeof childError)) childError = 0;
    }
    close(statusPipe[0]);
    if (pid < 0 || childError != 0) {
        close(errPipe[0]);
        if (pid > 0)
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
        error = "cannot run " + launch.Program + ": " + std::strerror(pid < 0 ? forkError : childError);
        return 0;
    }
    // Set from this side too, so the group exists before anyone signals it.
    setpgid(pid, pid);
    const std::string holder = TempFolderHolding(launch.Folder);
    if (!holder.empty()) NoteProcessGroup(holder, pid);
    fcntl(errPipe[0], F_SETFL, fcntl(errPipe[0], F_GETFL) | O_NONBLOCK);
    const int id = NextId++;
    Children[id] = Child{pid, errPipe[0], {}, launch.Folder};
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

void PauseProcess(int id) {
    auto it = Children.find(id);
    if (it != Children.end()) kill(-it->second.Pid, SIGSTOP);
}

void ResumeProcess(int id) {
    auto it = Children.find(id);
    if (it != Children.end()) kill(-it->second.Pid, SIGCONT);
}

bool ProcessHasFileOpen(int id, const std::string& path) {
    auto it = Children.find(id);
    struct stat wanted;
    if (it == Children.end() || stat(path.c_str(), &wanted) != 0) return false;
    // Each entry of the child's descriptor folder stands for the file it has open; stat follows it there.
    const std::string folder = "/proc/" + std::to_string(it->second.Pid) + "/fd";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        struct stat open;
        if (stat(entry.path().c_str(), &open) == 0 && open.st_dev == wanted.st_dev && open.st_ino == wanted.st_ino)
            return true;
    }
    return false;
}

void ForgetProcessOutput(int id) {
    auto it = Children.find(id);
    if (it == Children.end()) return;
    DrainStderr(it->second);
    it->second.Stderr.clear();
}

void EndAllProcesses() {
    while (!Children.empty()) EndProcess(Children.begin()->first);
    while (!TempFolders.empty()) RemoveTempFolder(TempFolders.back());
}

int LiveProcessCount() { return static_cast<int>(Children.size()); }

std::string MakeTempFolder(std::string& error) {
    InstallAtExit();
    const char* chosen = std::getenv("TMPDIR");
    const std::string base = chosen && *chosen ? chosen : "/tmp";
    // Once a run: what programs that died left here goes (a render's state can take a hundred megabytes).
    static bool orphansRemoved = false;
    if (!orphansRemoved) {
        orphansRemoved = true;
        for (const std::string& orphan : ClaimOrphanedFolders(base, TempFolderPrefix)) {
            // What its renderers started themselves outlived them, waiting at a gate nobody opens any more.
            EndStrayProcesses(orphan);
            RemoveOwnedFolder(orphan);
        }
    }
    std::string reason;
    const std::string folder = MakeOwnedFolder(base, TempFolderPrefix, reason);
    if (folder.empty()) {
        error = "cannot make a temporary folder: " + reason;
        return "";
    }
    TempFolders.push_back(folder);
    return folder;
}

void RemoveTempFolder(const std::string& path) {
    // A child working in the folder has nothing left to work on (a renderer waiting there for its next picture).
    std::vector<int> inside;
    for (const auto& [id, child] : Children)
        if (child.Folder == path || child.Folder.rfind(path + "/", 0) == 0) inside.push_back(id);
    for (int id : inside) EndProcess(id);
    EndStrayProcesses(path);
    RemoveOwnedFolder(path);
    std::erase(TempFolders, path);
}

void CatchEndSignals() {
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        // A signal the caller chose to ignore (nohup, a background job) stays ignored.
        struct sigaction now {};
        if (sigaction(sig, nullptr, &now) == 0 && now.sa_handler == SIG_IGN) continue;
        sigaction(sig, &action, nullptr);
    }
}

int CaughtEndSignal() { return CaughtSignal; }

void EndIfSignalled() {
    const int sig = CaughtSignal;
    if (sig == 0) return;
    EndAllProcesses();
    // The conventional end: the signal again, with its default action, so the caller sees what ended us.
    signal(sig, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(sig);
    _exit(128 + sig);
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
