// run_program.h — runs the built velmora as a user's shell would: arguments, a plain environment, a folder.
#pragma once
#include <string>
#include <vector>

struct ProgramRun {
    int ExitCode = -1;      // -1 when it did not exit normally
    int Signal = 0;         // the signal that ended it, when one did
    bool TimedOut = false;  // still running after the generous limit, then killed
    std::string Out, Err;
};

// The environment of a login without a display: PATH, HOME, a private XDG_RUNTIME_DIR, the sanitizer options;
// no DISPLAY, WAYLAND_DISPLAY or SDL_* variable.
std::vector<std::string> PlainEnvironment();

// A run that must fail: its arguments and the one line it prints on standard error.
struct FailureCase {
    std::vector<std::string> Args;
    std::string Err;
};
// Runs each case in the current folder: exit code 1, exactly its line on standard error, nothing on standard output.
void ExpectEachFails(const std::vector<FailureCase>& cases);

// Runs the program with args in folder ("" : the current one), standard input empty, env as given.
ProgramRun RunProgram(const std::vector<std::string>& args, const std::string& folder = "",
                      const std::vector<std::string>& env = PlainEnvironment());
// The same run by another program first in the command line (under: its path and its arguments, as strace).
ProgramRun RunProgramUnder(const std::vector<std::string>& under, const std::vector<std::string>& args,
                           const std::vector<std::string>& env = PlainEnvironment());
// Runs another program (argv[0] its path) the same way: the built program inside a sandbox, or a helper beside it.
ProgramRun RunOther(const std::vector<std::string>& argv, const std::string& folder = "",
                    const std::vector<std::string>& env = PlainEnvironment());
// The same with standard output going to an existing file (such as /dev/full) instead of being captured.
ProgramRun RunProgramToFile(const std::vector<std::string>& args, const std::string& stdoutPath);

// A run started without waiting for it, for runs side by side and for signals sent while it runs.
struct StartedProgram {
    int Pid = -1;
    std::string OutPath, ErrPath;  // captured output, read and removed by FinishProgram
};
StartedProgram StartProgram(const std::vector<std::string>& args, const std::string& folder = "",
                            const std::vector<std::string>& env = PlainEnvironment());
// Waits for a started run (killing it past the generous limit) and collects its output.
ProgramRun FinishProgram(const StartedProgram& started);
