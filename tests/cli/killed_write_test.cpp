// killed_write_test.cpp — velmora --export into a library with two names (written in place, replaced or appended
// to), killed by SIGKILL at each system call of its write in turn (strace injects the signal there). Whoever looks
// next (a reader, the next writer, the next start) finds the journal and rolls the library back: both names hold
// the old library whole, or the new one whole, and no journal is left. A library written since keeps those bytes.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "cli/run_program.h"
#include "platform/files.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

const char* const Strace = "/usr/bin/strace";
// Longer than one texture, so a replacing write in place first leaves the new bytes followed by the old tail.
const std::string OldLibrary = [] {
    std::string text = "// the library\r\n";
    for (int i = 0; i < 40; ++i) text += "#declare OLD" + std::to_string(i) + " = texture { pigment { rgb 1 } }\r\n";
    return text;
}();
const std::vector<std::string> Replace = {"--export", "stone.vtx", "--name", "NEW", "-o", "LIB.INC"};
const std::vector<std::string> Append = {"--export", "stone.vtx", "--name", "NEW", "-o", "LIB.INC", "--append"};

struct Call {
    std::string Name;
    int Ordinal = 0;  // among the calls of that name, from the start of the run
};

void PrepareLibrary() {
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    WriteText("stone.vtx", ReadFileBytes(VELMORA_SOURCE_DIR "/fuzz/corpus/checker.vtx"));
    WriteText("LIB.INC", OldLibrary);
    fs::create_directory("shelf");
    ASSERT_EQ(link("LIB.INC", "shelf/SAME.INC"), 0);
}

// LeakSanitizer cannot stop the world of a traced process, so it is off under strace.
std::vector<std::string> TracedEnvironment() {
    std::vector<std::string> env;
    for (const std::string& e : PlainEnvironment())
        if (e.rfind("ASAN_OPTIONS=", 0) != 0) env.push_back(e);
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    return env;
}

// The calls of a traced run from its first look at the library on that change a file: a kill at any other call
// leaves the files as a kill at the next of these does.
std::vector<Call> CallsOfTheWrite(const std::string& trace) {
    const std::set<std::string> changing = {"write", "pwrite64", "ftruncate", "rename", "renameat", "renameat2",
                                            "unlink", "unlinkat", "link", "linkat"};
    std::vector<Call> calls;
    std::map<std::string, int> seen;
    bool writing = false;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        const size_t paren = line.find('(');
        if (paren == std::string::npos || paren == 0 ||
            line.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != paren)
            continue;
        const std::string name = line.substr(0, paren);
        const int ordinal = ++seen[name];
        writing = writing || (name != "execve" && line.find("LIB.INC") != std::string::npos);
        const bool creates = name == "openat" && line.find("O_CREAT") != std::string::npos;
        if (writing && (changing.count(name) || creates)) calls.push_back({name, ordinal});
    }
    return calls;
}

std::vector<std::string> Journals() {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator("."))
        if (entry.path().extension() == ".bak") found.push_back(entry.path());
    return found;
}

// The write run under strace, which kills it with SIGKILL at the ordinal-th call of that name.
ProgramRun KilledAt(const std::string& call, int ordinal, const std::vector<std::string>& write) {
    const std::string inject = "inject=" + call + ":signal=KILL:when=" + std::to_string(ordinal);
    return RunProgramUnder({Strace, "-qq", "-o", "/dev/null", "-e", inject}, write, TracedEnvironment());
}

// The calls of the write, from a run of it under strace that is not killed; the new library in newLibrary.
std::vector<Call> TraceTheWrite(const std::vector<std::string>& write, std::string& newLibrary) {
    PrepareLibrary();
    const std::string trace = fs::current_path().string() + ".trace";
    const ProgramRun reference = RunProgramUnder({Strace, "-qq", "-o", trace}, write, TracedEnvironment());
    EXPECT_EQ(reference.ExitCode, 0) << reference.Err;
    newLibrary = ReadFileBytes("LIB.INC");
    const std::vector<Call> calls = CallsOfTheWrite(ReadFileBytes(trace));
    fs::remove(trace);
    return calls;
}

TEST(KilledWrite, AWriteInPlaceKilledAtAnySystemCallIsRolledBack) {
    if (access(Strace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
    for (const std::vector<std::string>* write : {&Replace, &Append}) {
        SCOPED_TRACE(write == &Append ? "append" : "replace");
        TempFolder folder;
        std::string newLibrary;
        const std::vector<Call> calls = TraceTheWrite(*write, newLibrary);
        ASSERT_NE(newLibrary, OldLibrary);
        ASSERT_GE(calls.size(), 4u) << "the trace shows no write";

        std::map<std::string, int> outcomes;
        for (size_t i = 0; i < calls.size(); ++i) {
            SCOPED_TRACE(calls[i].Name + " #" + std::to_string(calls[i].Ordinal));
            PrepareLibrary();
            const ProgramRun killed = KilledAt(calls[i].Name, calls[i].Ordinal, *write);
            const bool journal = !Journals().empty();
            // The next to look: a reader, the next writer or the next start, in turn.
            std::string read, added;
            switch (i % 3) {
                case 0: ASSERT_EQ(ReadWholeFile("LIB.INC", 1 << 20, read), FileResult::Ok); break;
                case 1:
                    ASSERT_EQ(AppendFileAtomic("LIB.INC", "+\r\n"), FileResult::Ok) << FileFailureReason();
                    added = "+\r\n";
                    break;
                default: RollBackInterruptedWrites(CurrentFolder()); break;
            }
            const std::string library = ReadFileBytes("LIB.INC");
            EXPECT_EQ(ReadFileBytes("shelf/SAME.INC"), library);
            const bool old = library == OldLibrary + added, whole = library == newLibrary + added;
            EXPECT_TRUE(old || whole) << "killed: " << killed.Signal << "\n" << library;
            EXPECT_TRUE(Journals().empty()) << "a journal was left";
            ++outcomes[killed.Signal != SIGKILL ? "not killed" : journal && old ? "rolled back" : old ? "old" : "new"];
        }
        EXPECT_GT(outcomes["rolled back"], 0) << "no kill came while the library was written in place";
    }
}

// A library that someone else wrote after the kill (through its other name) is not rolled back over their bytes.
TEST(KilledWrite, ALibraryWrittenSinceKeepsItsBytes) {
    if (access(Strace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
    TempFolder folder;
    // Killed before it cut the file to the new length: the new bytes followed by the old tail.
    bool left = false;
    for (int ordinal = 1; ordinal < 10 && !left; ++ordinal) {
        PrepareLibrary();
        KilledAt("ftruncate", ordinal, Replace);
        const std::string library = ReadFileBytes("LIB.INC");
        left = !Journals().empty() && library.size() == OldLibrary.size() && library != OldLibrary;
    }
    ASSERT_TRUE(left) << "no kill left the library half written";
    WriteText("shelf/SAME.INC", "// written since\r\n");
    std::string read;
    ASSERT_EQ(ReadWholeFile("LIB.INC", 1 << 20, read), FileResult::Ok);
    EXPECT_EQ(read, "// written since\r\n");
    EXPECT_TRUE(Journals().empty());
}

}  // namespace
