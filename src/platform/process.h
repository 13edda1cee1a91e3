// process.h — child processes and private temporary folders, as a platform service.
// A child starts without a shell, in its own process group and folder, at a lower priority, with its standard error
// captured; it is polled, ended and always reaped. Everything still alive is ended and removed when the program ends,
// and the kernel ends every child when the program dies without that (SIGKILL, a crash).
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/file_confinement.h"

struct ProcessLaunch {
    std::string Program;                                      // a path; no PATH search here
    std::vector<std::string> Args;                            // without the program itself
    std::string Folder;                                       // the child's current folder
    std::vector<std::pair<std::string, std::string>> Env;     // set or replaced in the inherited environment
    int Niceness = 0;                                         // added to the inherited priority
    FileConfinement Confine;                                  // the files it may touch; off: all the user's
};

enum class ProcessStatus { Running, Exited, Killed, Gone };

struct ProcessReport {
    ProcessStatus Status = ProcessStatus::Gone;
    int ExitCode = 0;    // when Exited
    int Signal = 0;      // when Killed (by someone else)
    std::string Stderr;  // everything it wrote so far
};

// Called by the preview to start a render: answers a process id (> 0), or 0 with the reason in error.
int StartProcess(const ProcessLaunch& launch, std::string& error);
// Called by the preview on every poll: collects standard error and reaps the child once it has ended; never waits.
ProcessReport PollProcess(int id);
// Called by the preview to end a child it no longer needs (and at shutdown): kills its group and reaps it; idempotent.
void EndProcess(int id);
// Called by the warm renderers for a child that waits for work: stopped, it costs no CPU at all until continued.
void PauseProcess(int id);
// Called by the warm renderers when a paused child gets work.
void ResumeProcess(int id);
// Called by the warm renderers: true while the child holds the file at path open.
bool ProcessHasFileOpen(int id, const std::string& path);
// Called by the warm renderers before a child's next piece of work: its standard error so far is forgotten, so
// the next report holds only what it writes from now on.
void ForgetProcessOutput(int id);
// Called by ExitProcess and at exit: ends every child and removes every temporary folder still registered.
void EndAllProcesses();
// Called by tests: how many children are still registered (started and not yet ended or reaped).
int LiveProcessCount();

// The start of every temporary folder's name under $TMPDIR.
constexpr const char* TempFolderPrefix = "velmora-";
// Called by the preview at start: a fresh private folder under $TMPDIR (or /tmp), marked as this program's while it
// runs; "" with the reason in error. The first call of a run removes the folders of Velmora programs that died, and
// ends the processes their renderers left working there.
std::string MakeTempFolder(std::string& error);
// Called by the preview when it stops: ends the children still working in the folder (and whatever they started),
// removes the folder with everything in it and forgets it.
void RemoveTempFolder(const std::string& path);
// Called by tests: the temporary folders still registered.
std::vector<std::string> LiveTempFolders();

// Called by --render before it starts its renderer, and by the editor at its start: SIGINT, SIGTERM and SIGHUP are
// noted instead of ending the program at once (unless they were ignored when it started).
void CatchEndSignals();
// Called by the waits of the editor: the signal noted, 0 when none came.
int CaughtEndSignal();
// Called by loops that wait for a child: after one of those signals, ends every child, removes every temporary
// folder and ends the program by that signal's default action. Returns when none came.
void EndIfSignalled();

// Called by the preview: the first executable named `name` on PATH (a name with a slash is taken as a path), as an
// absolute path; "" when there is none.
std::string FindOnPath(const std::string& name);
// Called by the preview: true for an existing regular file the user may execute.
bool IsExecutableFile(const std::string& path);
