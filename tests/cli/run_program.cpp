// run_program.cpp — fork and exec of the built program with captured output; a run that hangs is killed.
#include "cli/run_program.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "support/harness.h"

namespace {
// Far beyond any honest run, even a sanitized one on a loaded machine; only a hang reaches it.
constexpr auto RunLimit = std::chrono::seconds(120);

// One private folder per test process, removed when the process ends.
struct RuntimeFolderHolder {
    std::string Path;
    ~RuntimeFolderHolder() {
        std::error_code ignored;
        if (!Path.empty()) std::filesystem::remove_all(Path, ignored);
    }
};

std::string RuntimeFolder() {
    static RuntimeFolderHolder folder;
    if (folder.Path.empty()) {
        char pattern[] = "/tmp/velmora-runtime-XXXXXX";
        if (mkdtemp(pattern)) folder.Path = pattern;
    }
    return folder.Path;
}
}  // namespace

std::vector<std::string> PlainEnvironment() {
    std::vector<std::string> env = {"PATH=/usr/local/bin:/usr/bin:/bin", "XDG_RUNTIME_DIR=" + RuntimeFolder()};
    for (const char* name : {"HOME", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    return env;
}

namespace {
ProgramRun Run(const std::vector<std::string>& args, const std::string& folder, const std::vector<std::string>& env,
               const std::string& stdoutPath) {
    char outPattern[] = "/tmp/velmora-out-XXXXXX";
    char errPattern[] = "/tmp/velmora-err-XXXXXX";
    const int out = stdoutPath.empty() ? mkstemp(outPattern) : open(stdoutPath.c_str(), O_WRONLY);
    const int err = mkstemp(errPattern);

    std::vector<std::string> argStore = {VELMORA_EXE};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore = env;
    for (std::string& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    ProgramRun run;
    int status = 0;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        if (std::chrono::steady_clock::now() - start > RunLimit) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            run.TimedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!run.TimedOut && WIFEXITED(status)) run.ExitCode = WEXITSTATUS(status);
    close(out);
    close(err);
    if (stdoutPath.empty()) {
        run.Out = ReadFileBytes(outPattern);
        unlink(outPattern);
    }
    run.Err = ReadFileBytes(errPattern);
    unlink(errPattern);
    return run;
}
}  // namespace

ProgramRun RunProgram(const std::vector<std::string>& args, const std::string& folder,
                      const std::vector<std::string>& env) {
    return Run(args, folder, env, "");
}

ProgramRun RunProgramToFile(const std::vector<std::string>& args, const std::string& stdoutPath) {
    return Run(args, "", PlainEnvironment(), stdoutPath);
}

void ExpectEachFails(const std::vector<FailureCase>& cases) {
    for (const FailureCase& c : cases) {
        const ProgramRun run = RunProgram(c.Args);
        EXPECT_EQ(run.ExitCode, 1) << c.Err;
        EXPECT_EQ(run.Err, c.Err);
        EXPECT_EQ(run.Out, "");
    }
}
