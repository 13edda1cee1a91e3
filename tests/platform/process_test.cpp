// process_test.cpp — children of the program: started without a shell in their own folder and group, reported
// when they cannot run, seen with their open files and latest messages, paused while they wait, and never left
// alive when the program that started them dies, however it dies.
#include "platform/process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>
#include <thread>

#include "support/child_run.h"
#include "support/harness.h"

namespace {

// True while pid is a process that has not ended (a zombie has ended).
bool StillRunning(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidText, name, state;
    if (!(stat >> pidText >> name >> state)) return false;
    return state != "Z" && state != "X";
}

TEST(Process, AChildEndsWithTheProgramEvenWhenTheProgramIsKilled) {
    TempFolder folder;
    // The program's stand-in starts a long child, says its number, and is then killed without any clean-up.
    const ChildOutcome outcome = RunInChild([&] {
        ProcessLaunch launch;
        launch.Program = "/bin/sh";
        launch.Args = {"-c", "echo $$ > child.pid; exec sleep 60"};
        launch.Folder = folder.Path;
        std::string error;
        if (!StartProcess(launch, error)) return 1;
        for (int i = 0; i < 5000 && ReadFileBytes(folder.Path + "/child.pid").empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        raise(SIGKILL);
        return 2;
    });
    ASSERT_EQ(outcome.Signal, SIGKILL) << outcome.Describe();
    const pid_t child = static_cast<pid_t>(std::stol(ReadFileBytes(folder.Path + "/child.pid")));
    bool ended = false;
    for (int i = 0; i < 5000 && !ended; ++i) {
        ended = !StillRunning(child);
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(ended) << "the child " << child << " outlived the program that started it";
    if (!ended) kill(child, SIGKILL);
}

TEST(Process, AProgramThatCannotRunSaysWhy) {
    TempFolder folder;
    WriteText("not-executable", "#!/bin/sh\n");
    const std::pair<std::string, std::string> cases[] = {
        {"/no/such/program", "cannot run /no/such/program: No such file or directory"},
        {folder.Path + "/not-executable", "cannot run " + folder.Path + "/not-executable: Permission denied"},
    };
    for (const auto& [program, said] : cases) {
        ProcessLaunch launch;
        launch.Program = program;
        launch.Folder = folder.Path;
        std::string error;
        EXPECT_EQ(StartProcess(launch, error), 0) << program;
        EXPECT_EQ(error, said);
    }
    ProcessLaunch launch;
    launch.Program = "/bin/true";
    launch.Folder = folder.Path + "/no-such-folder";
    std::string error;
    EXPECT_EQ(StartProcess(launch, error), 0);
    EXPECT_EQ(error, "cannot run /bin/true: No such file or directory");
    EXPECT_EQ(LiveProcessCount(), 0);
}

// Own group, own folder, lower priority, standard error captured, nothing on standard input.
TEST(Process, AChildRunsInItsFolderAndGroupAtALowerPriority) {
    TempFolder folder;
    ProcessLaunch launch;
    launch.Program = "/bin/sh";
    launch.Args = {"-c", "pwd > where; cat /proc/$$/stat > stat; cat > input; echo done >&2"};
    launch.Folder = folder.Path;
    launch.Niceness = 10;
    std::string error;
    const int id = StartProcess(launch, error);
    ASSERT_GT(id, 0) << error;
    ProcessReport report;
    for (int i = 0; i < 5000; ++i) {
        report = PollProcess(id);
        if (report.Status != ProcessStatus::Running) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(report.Status, ProcessStatus::Exited);
    EXPECT_EQ(report.ExitCode, 0);
    EXPECT_EQ(report.Stderr, "done\n");
    EXPECT_EQ(ReadFileBytes("where"), folder.Path + "\n");
    EXPECT_EQ(ReadFileBytes("input"), "");
    // /proc/PID/stat: pid (name) state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime
    // stime cutime cstime priority nice ...
    std::istringstream stat(ReadFileBytes("stat"));
    std::vector<std::string> fields;
    for (std::string f; stat >> f;) fields.push_back(f);
    ASSERT_GT(fields.size(), 19u);
    EXPECT_EQ(fields[4], fields[0]) << "a group of its own";
    errno = 0;
    EXPECT_EQ(std::stoi(fields[18]), std::min(19, getpriority(PRIO_PROCESS, 0) + 10));
    EXPECT_EQ(LiveProcessCount(), 0);
}

// TMPDIR set to a folder for one test, and back afterwards.
struct TemporaryHome {
    std::string Previous;
    bool Had = false;
    explicit TemporaryHome(const std::string& folder) {
        const char* saved = std::getenv("TMPDIR");
        Had = saved != nullptr;
        Previous = saved ? saved : "";
        setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TemporaryHome() {
        if (Had)
            setenv("TMPDIR", Previous.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
};

// The temporary folders of programs that died (killed, so nothing of theirs cleaned up) go at the next start; a
// running program's folder, a folder without our marker and another user's folder stay.
TEST(Process, TheNextStartRemovesTheTemporaryFoldersOfProgramsThatDied) {
    namespace fs = std::filesystem;
    TempFolder folder;
    const TemporaryHome home(folder.Path);
    // A program that makes its temporary folder, says where, and then dies, waits to be ended, or gives the folder to
    // another user and ends without cleaning up.
    enum Then { Dies, Waits, GivesAway };
    auto program = [](const std::string& said, Then then) {
        std::string error;
        const std::string made = MakeTempFolder(error);
        WriteText(said, made);
        if (then == Dies) raise(SIGKILL);
        if (then == GivesAway) return chown(made.c_str(), 4321, 4321) == 0 ? 0 : 1;
        pause();
        return 0;
    };
    ASSERT_EQ(RunInChild([&] { return program("died", Dies); }).Signal, SIGKILL);
    const bool givenAway = geteuid() == 0 && RunInChild([&] { return program("foreign", GivesAway); }).Code == 0;
    const pid_t running = fork();
    if (running == 0) _exit(program("running", Waits));
    while (ReadFileBytes("running").empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    fs::create_directory("velmora-older");  // no marker: an older program's, or not ours at all

    const ChildOutcome next = RunInChild([] {
        std::string error;
        return MakeTempFolder(error).empty() ? 1 : 0;
    });
    EXPECT_EQ(next.Code, 0) << next.Describe();
    EXPECT_FALSE(fs::exists(ReadFileBytes("died"))) << "the dead program's folder survived";
    EXPECT_TRUE(fs::exists(ReadFileBytes("running"))) << "a running program's folder was removed";
    EXPECT_TRUE(fs::exists("velmora-older"));
    if (givenAway) EXPECT_TRUE(fs::exists(ReadFileBytes("foreign"))) << "another user's folder was removed";
    kill(running, SIGKILL);
    waitpid(running, nullptr, 0);
}

// A renderer named by the user may be a script that runs POV-Ray as a child of its own (not exec), drops the
// environment, changes folder or starts a session of its own. When the program is killed, the kernel ends only the
// script; what it started is ended at the next start at the latest, and a process of the user that merely stands
// in the dead program's folder is left alone.
TEST(Process, WhatAWrapperStartedEndsAtTheNextStartAtTheLatest) {
    TempFolder folder;
    const TemporaryHome home(folder.Path);
    const std::string said = folder.Path + "/said";
    // Each wrapper notes in pid-<n> the process it started.
    const std::vector<std::string> wrappers = {
        "sleep 60 & echo $! > pid-0; wait",                 // a child of its own
        "env -i /bin/sleep 60 & echo $! > pid-1; wait",     // without the environment
        "cd / && sleep 60 & echo $! > pid-2; wait",         // in another folder
        "setsid sleep 60 & echo $! > pid-3; wait",          // in a session and group of its own
    };
    auto noted = [](const std::string& folder, size_t n) {
        return ReadFileBytes(folder + "/pid-" + std::to_string(n));
    };
    const ChildOutcome program = RunInChild([&] {
        std::string error;
        const std::string made = MakeTempFolder(error);
        WriteText(said, made);
        for (const std::string& script : wrappers) {
            ProcessLaunch launch;
            launch.Program = "/bin/sh";
            launch.Args = {"-c", script};
            launch.Folder = made;
            if (!StartProcess(launch, error)) return 1;
        }
        for (size_t n = 0; n < wrappers.size(); ++n)
            for (int i = 0; i < 5000 && noted(made, n).empty(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        raise(SIGKILL);
        return 2;
    });
    ASSERT_EQ(program.Signal, SIGKILL) << program.Describe();
    const std::string dead = ReadFileBytes(said);
    std::vector<pid_t> started;
    for (size_t n = 0; n < wrappers.size(); ++n) {
        ASSERT_FALSE(noted(dead, n).empty()) << wrappers[n];
        started.push_back(static_cast<pid_t>(std::stol(noted(dead, n))));
    }
    // The user looks into the dead program's folder from a shell of their own.
    const pid_t bystander = fork();
    if (bystander == 0) {
        setpgid(0, 0);
        if (chdir(dead.c_str()) != 0) _exit(1);
        execl("/bin/sleep", "sleep", "60", nullptr);
        _exit(1);
    }
    std::error_code unread;
    while (std::filesystem::read_symlink("/proc/" + std::to_string(bystander) + "/cwd", unread) != dead)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    const ChildOutcome next = RunInChild([] {
        std::string error;
        return MakeTempFolder(error).empty() ? 1 : 0;
    });
    EXPECT_EQ(next.Code, 0) << next.Describe();
    for (size_t i = 0; i < started.size(); ++i) {
        bool ended = false;
        for (int wait = 0; wait < 5000 && !ended; ++wait) {
            ended = !StillRunning(started[i]);
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(ended) << "what the wrapper \"" << wrappers[i] << "\" started outlived the next start";
        if (!ended) kill(started[i], SIGKILL);
    }
    EXPECT_FALSE(std::filesystem::exists(dead)) << "the dead program's folder survived";
    EXPECT_TRUE(StillRunning(bystander)) << "a process that was not the program's was ended";
    kill(bystander, SIGKILL);
    waitpid(bystander, nullptr, 0);
}

char StateOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidText, name, state;
    stat >> pidText >> name >> state;
    return state.empty() ? '?' : state[0];
}

// What the warm renderers ask of a child: is its scene open, what did it say since its last picture, and stop it
// while it waits.
TEST(Process, AChildIsSeenWithItsOpenFileFromItsLatestMessagesAndPausedWithoutCPU) {
    TempFolder folder;
    WriteText("scene.txt", "scene");
    WriteText("other.txt", "other");
    ProcessLaunch launch;
    launch.Program = "/bin/sh";
    launch.Args = {"-c", "echo $$ > child.pid; exec 3<scene.txt; echo early >&2; exec sleep 60"};
    launch.Folder = folder.Path;
    std::string error;
    const int id = StartProcess(launch, error);
    ASSERT_GT(id, 0) << error;
    EXPECT_TRUE(Eventually([&] { return ProcessHasFileOpen(id, folder.Path + "/scene.txt"); }));
    EXPECT_FALSE(ProcessHasFileOpen(id, folder.Path + "/other.txt"));
    EXPECT_FALSE(ProcessHasFileOpen(id, folder.Path + "/missing.txt"));
    EXPECT_TRUE(Eventually([&] { return PollProcess(id).Stderr == "early\n"; }));
    ForgetProcessOutput(id);
    EXPECT_EQ(PollProcess(id).Stderr, "");

    const pid_t pid = static_cast<pid_t>(std::stol(ReadFileBytes(folder.Path + "/child.pid")));
    PauseProcess(id);
    EXPECT_TRUE(Eventually([&] { return StateOf(pid) == 'T'; })) << "stopped";
    ResumeProcess(id);
    EXPECT_TRUE(Eventually([&] { return StateOf(pid) != 'T'; })) << "going on";
    EXPECT_EQ(PollProcess(id).Status, ProcessStatus::Running);
    PauseProcess(id);
    EndProcess(id);  // a stopped child is ended all the same
    EXPECT_EQ(LiveProcessCount(), 0);
    EXPECT_FALSE(StillRunning(pid));
}

// A renderer waiting in a folder has nothing left to do once the folder goes: removing it ends the children working
// there and what they started, even in a session of its own, and only those.
TEST(Process, RemovingAFolderEndsTheChildrenWorkingInIt) {
    std::string error;
    const std::string inside = MakeTempFolder(error), outside = MakeTempFolder(error);
    ASSERT_FALSE(inside.empty() || outside.empty()) << error;
    std::filesystem::create_directory(inside + "/deeper");
    auto start = [](const std::string& folder, const std::string& script = "exec sleep 60") {
        ProcessLaunch launch;
        launch.Program = "/bin/sh";
        launch.Args = {"-c", script};
        launch.Folder = folder;
        std::string error;
        return StartProcess(launch, error);
    };
    const int a = start(inside), b = start(inside + "/deeper"), c = start(outside);
    const int d = start(inside, "setsid sleep 60 & echo $! > left; wait");
    ASSERT_TRUE(a > 0 && b > 0 && c > 0 && d > 0);
    ASSERT_TRUE(Eventually([&] { return !ReadFileBytes(inside + "/left").empty(); }));
    const pid_t left = static_cast<pid_t>(std::stol(ReadFileBytes(inside + "/left")));
    RemoveTempFolder(inside);
    EXPECT_EQ(LiveProcessCount(), 1);
    EXPECT_EQ(PollProcess(c).Status, ProcessStatus::Running);
    EXPECT_TRUE(Eventually([&] { return !StillRunning(left); })) << "what a child started in a session of its own";
    RemoveTempFolder(outside);
    EXPECT_EQ(LiveProcessCount(), 0);
    EXPECT_TRUE(LiveTempFolders().empty());
}

}  // namespace
