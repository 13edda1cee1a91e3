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

// One private folder per test process, made as the process starts and removed when it ends. Made before any test
// runs, so a child a test forks (which ends with _exit, skipping this destructor) shares it instead of making one
// that nobody removes.
struct RuntimeFolderHolder {
    // Stays empty when the folder could not be made; the destructor then removes nothing.
    std::string Path;
    RuntimeFolderHolder() {
        // mkdtemp writes the chosen name over the six X characters, so this must be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/velmora-runtime-XXXXXX";
        if (mkdtemp(pattern)) Path = pattern;
    }
    ~RuntimeFolderHolder() {
        // The overload with an error code does not throw on a failed removal, which in a
        // destructor would end the process.
        std::error_code ignored;
        if (!Path.empty()) std::filesystem::remove_all(Path, ignored);
    }
};
// Built during static initialisation, in no set order against other source files, so
// PlainEnvironment must not be called from another file's static initialiser.
const RuntimeFolderHolder Runtime;

const std::string& RuntimeFolder() { return Runtime.Path; }
}  // namespace

std::vector<std::string> PlainEnvironment() {
    std::vector<std::string> env = {"PATH=/usr/local/bin:/usr/bin:/bin", "XDG_RUNTIME_DIR=" + RuntimeFolder()};
    // A variable that is not set is left out, not passed on as empty.
    for (const char* name : {"HOME", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    return env;
}

namespace {
// Output goes to temporary files and not to pipes, so a program that prints a lot never blocks
// while nobody reads. The arguments are taken by value because execve wants pointers to writable
// strings, which argStore owns. argv[0] must be a path, as execve does not search PATH.
StartedProgram StartArgv(std::vector<std::string> argStore, const std::string& folder,
                         const std::vector<std::string>& env, const std::string& stdoutPath) {
    StartedProgram started;
    char outPattern[] = "/tmp/velmora-out-XXXXXX";
    char errPattern[] = "/tmp/velmora-err-XXXXXX";
    // There is no O_CREAT, so a given path must exist already. OutPath then stays empty, which
    // tells FinishProgram to neither read nor delete it: /dev/full must survive the run.
    const int out = stdoutPath.empty() ? mkstemp(outPattern) : open(stdoutPath.c_str(), O_WRONLY);
    const int err = mkstemp(errPattern);
    if (stdoutPath.empty()) started.OutPath = outPattern;
    started.ErrPath = errPattern;

    // The pointers aim into argStore and envStore, so neither may change or go away before the
    // fork. Building the lists here leaves only system calls for the child.
    std::vector<char*> argv, envp;
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore = env;
    for (std::string& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    started.Pid = fork();
    if (started.Pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // 126 means the folder could not be entered and 127 that the program could not be started.
        // _exit skips static destructors, so the child does not remove the runtime folder the
        // parent still uses.
        if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // The child has its own copies of these descriptors; the parent reads the files later by path.
    close(out);
    close(err);
    return started;
}

StartedProgram Start(const std::vector<std::string>& args, const std::string& folder,
                     const std::vector<std::string>& env, const std::string& stdoutPath) {
    std::vector<std::string> argv = {VELMORA_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    return StartArgv(argv, folder, env, stdoutPath);
}
}  // namespace

// Call this once for each started run, since it collects the process and deletes the captured
// files. It polls every 10 milliseconds so that it can keep an eye on the time limit as well.
ProgramRun FinishProgram(const StartedProgram& started) {
    ProgramRun run;
    int status = 0;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (waitpid(started.Pid, &status, WNOHANG) == started.Pid) break;
        if (std::chrono::steady_clock::now() - start > RunLimit) {
            kill(started.Pid, SIGKILL);
            // SIGKILL cannot be caught, so this blocking wait ends soon, and it leaves no zombie
            // behind.
            waitpid(started.Pid, &status, 0);
            run.TimedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A run killed at the limit keeps ExitCode -1 and Signal 0, so the harness's own SIGKILL is
    // not taken for the way the program ended.
    if (!run.TimedOut && WIFEXITED(status)) run.ExitCode = WEXITSTATUS(status);
    if (!run.TimedOut && WIFSIGNALED(status)) run.Signal = WTERMSIG(status);
    if (!started.OutPath.empty()) {
        run.Out = ReadFileBytes(started.OutPath);
        unlink(started.OutPath.c_str());
    }
    run.Err = ReadFileBytes(started.ErrPath);
    unlink(started.ErrPath.c_str());
    return run;
}

StartedProgram StartProgram(const std::vector<std::string>& args, const std::string& folder,
                            const std::vector<std::string>& env) {
    return Start(args, folder, env, "");
}

ProgramRun RunProgram(const std::vector<std::string>& args, const std::string& folder,
                      const std::vector<std::string>& env) {
    return FinishProgram(Start(args, folder, env, ""));
}

ProgramRun RunOther(const std::vector<std::string>& argv, const std::string& folder,
                    const std::vector<std::string>& env) {
    return FinishProgram(StartArgv(argv, folder, env, ""));
}

ProgramRun RunProgramToFile(const std::vector<std::string>& args, const std::string& stdoutPath) {
    return FinishProgram(Start(args, "", PlainEnvironment(), stdoutPath));
}

void ExpectEachFails(const std::vector<FailureCase>& cases) {
    for (const FailureCase& c : cases) {
        const ProgramRun run = RunProgram(c.Args);
        // The expected message labels the failure, so the log shows which case had the wrong exit
        // code.
        EXPECT_EQ(run.ExitCode, 1) << c.Err;
        EXPECT_EQ(run.Err, c.Err);
        EXPECT_EQ(run.Out, "");
    }
}

ProgramRun RunProgramUnder(const std::vector<std::string>& under, const std::vector<std::string>& args,
                           const std::vector<std::string>& env) {
    // For strace the line becomes its path, its options, the built program and then args. Exit
    // code and output are those of the outer program.
    std::vector<std::string> argv = under;
    argv.push_back(VELMORA_EXE);
    argv.insert(argv.end(), args.begin(), args.end());
    return FinishProgram(StartArgv(argv, "", env, ""));
}
