// child_run.h — runs a piece of a test in a forked child, for what must not touch the test process itself
// (a lower file-size limit, another user's identity, a signal that would end the process).
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

// The child's answer: its exit code, or the signal that ended it.
struct ChildOutcome {
    bool Exited = false;
    int Code = -1;    // when Exited
    int Signal = 0;   // when ended by a signal
    std::string Describe() const {
        return Exited ? "exit code " + std::to_string(Code) : "ended by signal " + std::to_string(Signal);
    }
};

// body's result becomes the child's exit code; the child never returns into the test runner.
inline ChildOutcome RunInChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    ChildOutcome outcome;
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return outcome;
    outcome.Exited = WIFEXITED(status);
    outcome.Code = outcome.Exited ? WEXITSTATUS(status) : -1;
    outcome.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return outcome;
}
