// file_write_test.cpp — writes through links, over other users' files and hard-linked files, the clean-up of
// temporary files that ended processes left behind, the lock writers take turns by, and the reasons of failures.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "support/child_run.h"
#include "support/fifo_guard.h"
#include "support/file_scratch_test.h"
#include "support/harness.h"
#include "support/private_mount.h"

namespace {

namespace fs = std::filesystem;

class FileWriteTest : public FileScratchTest {
protected:
    // Entry names of a folder, sorted; temporary files and backups show up here.
    static std::vector<std::string> Names(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    static struct stat Info(const std::string& name) {
        struct stat info {};
        lstat(name.c_str(), &info);
        return info;
    }
};

using Names_t = std::vector<std::string>;

}  // namespace

TEST_F(FileWriteTest, LinksAreWrittenThroughAndStayLinks) {
    fs::create_directories("lib");
    fs::create_directories("work");
    WriteText("lib/LIB.INC", "old\r\n");
    symlink("../lib/LIB.INC", "work/LIB.INC");
    symlink("LIB.INC", "work/CHAIN.INC");

    ASSERT_EQ(WriteFileAtomic("work/LIB.INC", "new\r\n"), FileResult::Ok);
    ASSERT_EQ(AppendFileAtomic("work/CHAIN.INC", "more\r\n"), FileResult::Ok);
    EXPECT_EQ(ReadFileBytes("lib/LIB.INC"), "new\r\nmore\r\n");
    EXPECT_TRUE(fs::is_symlink("work/LIB.INC"));
    EXPECT_TRUE(fs::is_symlink("work/CHAIN.INC"));
    EXPECT_EQ(fs::read_symlink("work/LIB.INC"), "../lib/LIB.INC");
    EXPECT_EQ(Names("lib"), (Names_t{"LIB.INC"})) << "the temporary file lives beside the target and is gone";
    EXPECT_EQ(Names("work"), (Names_t{"CHAIN.INC", "LIB.INC"}));

    // A dangling link is a name that exists; writing creates the file where it points.
    symlink("../lib/NEW.INC", "work/NEW.INC");
    EXPECT_TRUE(TargetExists("work/NEW.INC"));
    EXPECT_FALSE(TargetExists("work/MISSING.INC"));
    ASSERT_EQ(WriteFileAtomic("work/NEW.INC", "created"), FileResult::Ok);
    EXPECT_EQ(ReadFileBytes("lib/NEW.INC"), "created");
    EXPECT_TRUE(fs::is_symlink("work/NEW.INC"));
    symlink("/no/such/folder/X.INC", "work/NOWHERE.INC");
    ASSERT_EQ(AppendFileAtomic("work/NOWHERE.INC", "x"), FileResult::Failed);
    EXPECT_TRUE(fs::is_symlink("work/NOWHERE.INC"));
}

// Each name that is no file to write fails both writes and is left exactly as it was.
TEST_F(FileWriteTest, LinksToWhatIsNoFileFailAndChangeNothing) {
    mkfifo("PIPE.INC", 0644);
    mkdir("DIR", 0755);
    symlink("PIPE.INC", "TOPIPE.INC");
    symlink("DIR", "TODIR.INC");
    symlink("LOOP2.INC", "LOOP1.INC");
    symlink("LOOP1.INC", "LOOP2.INC");
    symlink("/dev/null", "DEVICE.INC");
    const Names_t before = Names(".");
    FifoGuard guard("PIPE.INC");
    for (const char* name : {"PIPE.INC", "TOPIPE.INC", "TODIR.INC", "LOOP1.INC", "DEVICE.INC"}) {
        EXPECT_EQ(WriteFileAtomic(name, "x"), FileResult::Failed) << name;
        EXPECT_EQ(AppendFileAtomic(name, "x"), FileResult::Failed) << name;
    }
    EXPECT_FALSE(guard.Opened()) << "the FIFO was opened for reading";
    EXPECT_EQ(Names("."), before);
    EXPECT_TRUE(fs::is_empty("DIR"));
    EXPECT_TRUE(fs::is_fifo("PIPE.INC"));
    EXPECT_TRUE(fs::is_symlink("TOPIPE.INC"));
}

// Root may write any file in place, so the rule it keeps is that some write bit must be set.
TEST_F(FileWriteTest, RootReplacesOnlyFilesWithAWriteBitAndKeepsOwnerAndMode) {
    if (geteuid() != 0) GTEST_SKIP() << "staging another user's file needs root";
    const struct {
        mode_t Mode;
        bool Replaced;
    } cases[] = {{0444, false}, {0400, false}, {0644, true}, {0464, true}, {0446, true}, {0640, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Mode));
        WriteText("T.INC", "old");
        ASSERT_EQ(chown("T.INC", 4321, 4322), 0);
        ASSERT_EQ(chmod("T.INC", c.Mode), 0);
        EXPECT_EQ(WriteFileAtomic("T.INC", "new"), c.Replaced ? FileResult::Ok : FileResult::Failed);
        EXPECT_EQ(ReadFileBytes("T.INC"), c.Replaced ? "new" : "old");
        const struct stat info = Info("T.INC");
        EXPECT_EQ(info.st_uid, 4321u);
        EXPECT_EQ(info.st_gid, 4322u);
        EXPECT_EQ(info.st_mode & 07777, c.Mode);
        EXPECT_EQ(Names("."), (Names_t{"T.INC"}));
        fs::remove("T.INC");
    }
}

// Another user in a folder that anyone may write: a file it could not write in place is never replaced.
TEST_F(FileWriteTest, AnotherUsersFileIsReplacedOnlyWhenTheUserCouldWriteItInPlace) {
    if (geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
    ASSERT_EQ(chmod(folder_.c_str(), 0777), 0);
    WriteText("MINE.INC", "root's");
    chmod("MINE.INC", 0644);
    WriteText("SHARED.INC", "anyone's");
    chmod("SHARED.INC", 0666);
    WriteText("NOBODY.INC", "nobody's");
    chown("NOBODY.INC", 65534, 65534);
    chmod("NOBODY.INC", 0644);
    const ChildOutcome child = RunInChild([] {
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) return 10;
        int faults = 0;
        if (WriteFileAtomic("MINE.INC", "new") != FileResult::Failed) faults |= 1;
        if (AppendFileAtomic("MINE.INC", "new") != FileResult::Failed) faults |= 2;
        if (WriteFileAtomic("SHARED.INC", "new") != FileResult::Ok) faults |= 4;
        if (WriteFileAtomic("NOBODY.INC", "new") != FileResult::Ok) faults |= 8;
        return faults;
    });
    ASSERT_TRUE(child.Exited) << child.Describe();
    EXPECT_EQ(child.Code, 0) << "bit 1/2: root's file replaced, 4/8: a writable file refused, 10: no setuid";
    EXPECT_EQ(ReadFileBytes("MINE.INC"), "root's");
    EXPECT_EQ(Info("MINE.INC").st_uid, 0u);
    EXPECT_EQ(ReadFileBytes("SHARED.INC"), "new");
    EXPECT_EQ(ReadFileBytes("NOBODY.INC"), "new");
    EXPECT_EQ(Info("NOBODY.INC").st_uid, 65534u);
    EXPECT_EQ(Names("."), (Names_t{"MINE.INC", "NOBODY.INC", "SHARED.INC"}));
}

TEST_F(FileWriteTest, HardLinkedFilesAreWrittenInPlaceSoEveryNameSeesTheNewBytes) {
    WriteText("A.INC", "old\r\n");
    ASSERT_EQ(link("A.INC", "B.INC"), 0);
    const ino_t inode = Info("A.INC").st_ino;
    chmod("A.INC", 0640);

    ASSERT_EQ(WriteFileAtomic("A.INC", "new\r\n"), FileResult::Ok);
    EXPECT_EQ(ReadFileBytes("B.INC"), "new\r\n");
    ASSERT_EQ(AppendFileAtomic("B.INC", "more\r\n"), FileResult::Ok);
    EXPECT_EQ(ReadFileBytes("A.INC"), "new\r\nmore\r\n");
    ASSERT_EQ(WriteFileAtomic("B.INC", "s"), FileResult::Ok) << "shorter than before";
    EXPECT_EQ(ReadFileBytes("A.INC"), "s");
    EXPECT_EQ(Info("A.INC").st_ino, inode);
    EXPECT_EQ(Info("A.INC").st_nlink, 2u);
    EXPECT_EQ(Info("A.INC").st_mode & 07777, 0640u);
    EXPECT_EQ(Names("."), (Names_t{"A.INC", "B.INC"})) << "no backup is left";

    // A failed write puts the old bytes back and removes the backup.
    WriteText("A.INC", "the old bytes\r\n");
    for (long after : {0L, 3L, 8L}) {
        SCOPED_TRACE(after);
        InjectedFileFaults.FailWriteAfterBytes = after;
        EXPECT_EQ(WriteFileAtomic("A.INC", "new content, longer than the old"), FileResult::Failed);
        InjectedFileFaults.FailWriteAfterBytes = after;
        EXPECT_EQ(AppendFileAtomic("B.INC", "more content"), FileResult::Failed);
        EXPECT_EQ(ReadFileBytes("B.INC"), "the old bytes\r\n");
        EXPECT_EQ(Names("."), (Names_t{"A.INC", "B.INC"}));
    }
}

TEST_F(FileWriteTest, LeftoverTemporariesOfEndedProcessesAreRemovedAndNothingElse) {
    const pid_t ended = fork();
    if (ended == 0) _exit(0);
    ASSERT_GT(ended, 0);
    waitpid(ended, nullptr, 0);
    const std::string dead = std::to_string(ended), alive = std::to_string(getpid());
    const Names_t leftovers = {".T.INC." + dead + ".0.tmp", ".STONE.VTX." + dead + ".12.tmp",
                               "..INC." + dead + ".3.tmp", ".lib.inc." + dead + ".0.tmp"};
    const Names_t kept = {
        ".T.INC." + alive + ".0.tmp",      // its process still runs
        ".T.INC." + dead + ".0.tmp.keep",  // not the pattern from here on
        "T.INC." + dead + ".0.tmp",        ".T.INC." + dead + ".tmp",  ".T.INC.x" + dead + ".0.tmp",
        ".T.INC." + dead + ".0.bak",       // a backup holds the only copy of old bytes
        "." + dead + ".0.tmp",             ".T.INC." + dead + ".0x.tmp", "notes.txt",
    };
    for (const std::string& name : leftovers) WriteText(name, "x");
    for (const std::string& name : kept) WriteText(name, "x");
    mkdir((".DIR.INC." + dead + ".0.tmp").c_str(), 0755);
    symlink("notes.txt", (".LINK.INC." + dead + ".0.tmp").c_str());
    fs::create_directory("sub");
    WriteText("sub/.T.INC." + dead + ".0.tmp", "x");

    ASSERT_EQ(WriteFileAtomic("T.INC", "new"), FileResult::Ok);
    Names_t expected = kept;
    expected.insert(expected.end(), {".DIR.INC." + dead + ".0.tmp", ".LINK.INC." + dead + ".0.tmp", "T.INC", "sub"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names("."), expected);
    EXPECT_EQ(Names("sub"), (Names_t{".T.INC." + dead + ".0.tmp"})) << "only the folder written in is cleaned";
}

namespace {
// A short wait for the lock, so a test of giving up does not take the real 30 seconds.
struct ShortLockWait {
    uint32_t Saved = WriteLockTimeoutMs;
    ShortLockWait() { WriteLockTimeoutMs = 100; }
    ~ShortLockWait() { WriteLockTimeoutMs = Saved; }
};
}  // namespace

// What a write locks: the folder of the name written, and the file itself, as other programs lock it and as a
// hard-linked file's other name may stand in another folder. A writer that cannot get the lock gives up, says so,
// and changes nothing.
TEST_F(FileWriteTest, AWriterThatCannotGetTheLockGivesUpChangingNothing) {
    const ShortLockWait wait;
    fs::create_directory("shelf");
    WriteText("ONE.INC", "one");
    WriteText("LIB.INC", "lib");
    ASSERT_EQ(link("LIB.INC", "shelf/SAME.INC"), 0);
    const struct {
        const char* Held;
        const char* Written;
        bool Waits;
    } cases[] = {
        {".", "ONE.INC", true},              // the folder of a file replaced by rename
        {".", "LIB.INC", true},              // the folder of a hard-linked file
        {"LIB.INC", "shelf/SAME.INC", true},  // a hard-linked file through its name in another folder
        {"ONE.INC", "ONE.INC", true},        // a file of one name that another program (flock(1), a script) locks
        {"shelf", "ONE.INC", false},         // another folder's lock holds nobody else up
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Held) + " held, " + c.Written + " written");
        const int fd = open(c.Held, O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(flock(fd, LOCK_EX), 0);
        const Names_t before = Names("."), shelf = Names("shelf");
        const std::string bytes = ReadFileBytes(c.Written);
        EXPECT_EQ(WriteFileAtomic(c.Written, "new"), c.Waits ? FileResult::Failed : FileResult::Ok);
        if (c.Waits) {
            EXPECT_EQ(FileFailureReason(), "another writer held it for 100 ms");
            EXPECT_EQ(AppendFileAtomic(c.Written, "more"), FileResult::Failed);
            EXPECT_EQ(ReadFileBytes(c.Written), bytes);
        }
        EXPECT_EQ(Names("."), before);
        EXPECT_EQ(Names("shelf"), shelf);
        close(fd);
    }
    EXPECT_EQ(AppendFileAtomic("shelf/SAME.INC", "+"), FileResult::Ok) << "every lock went with its writer";
    EXPECT_EQ(ReadFileBytes("LIB.INC"), "lib+");
}

// The temporary name adds ".<pid>.<n>.tmp" (or ".bak"); near the system's limit of 255 bytes it is cut short, and a
// cut name of a process that ended is still cleaned up.
TEST_F(FileWriteTest, NamesUpToTheLimitAreWritten) {
    for (size_t length : {243, 249, 255}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 4, 'N') + ".INC", linked = std::string(length - 4, 'L') + ".INC";
        ASSERT_EQ(WriteFileAtomic(name, "one"), FileResult::Ok);
        ASSERT_EQ(AppendFileAtomic(name, "two"), FileResult::Ok);
        ASSERT_EQ(link(name.c_str(), linked.c_str()), 0);
        ASSERT_EQ(AppendFileAtomic(linked, "three"), FileResult::Ok) << "written in place with a backup beside it";
        EXPECT_EQ(ReadFileBytes(name), "onetwothree");
        EXPECT_EQ(Names("."), (Names_t{linked, name}));
        fs::remove(name);
        fs::remove(linked);
    }
    const pid_t ended = fork();
    if (ended == 0) _exit(0);
    waitpid(ended, nullptr, 0);
    const std::string leftover = "." + std::string(240, 'N') + "." + std::to_string(ended) + ".0.tmp";
    WriteText(leftover, "left behind");
    ASSERT_EQ(WriteFileAtomic("T.INC", "new"), FileResult::Ok);
    EXPECT_EQ(Names("."), (Names_t{"T.INC"}));
}

TEST_F(FileWriteTest, AFailedWriteSaysWhy) {
    mkdir("DIR.INC", 0755);
    mkfifo("PIPE.INC", 0644);
    symlink("LOOP.INC", "LOOP.INC");
    WriteText("RO.INC", "old");
    chmod("RO.INC", 0444);
    const FifoGuard guard("PIPE.INC");
    const std::pair<std::string, std::string> cases[] = {
        {"DIR.INC", "is a folder"},
        {"PIPE.INC", "not a regular file"},
        {"no/such/X.INC", "no such folder"},
        {"RO.INC/X.INC", "no such folder"},
        {"LOOP.INC", "too many links"},
        {std::string(256, 'A'), "name too long"},
        {"RO.INC", "permission denied"},
    };
    for (const auto& [name, reason] : cases) {
        EXPECT_EQ(AppendFileAtomic(name, "x"), FileResult::Failed) << name;
        EXPECT_EQ(FileFailureReason(), reason) << name;
    }
    EXPECT_EQ(WriteOutputFile("/dev/full", "x", false), FileResult::Failed);
    EXPECT_EQ(FileFailureReason(), "disk full");

    // A read-only file system, in a mount of its own that only a child sees.
    fs::create_directory("rofs");
    const ChildOutcome child = RunInChild([] {
        if (!MountPrivateTmpfs("rofs", "ro")) return 10;
        if (WriteFileAtomic("rofs/X.INC", "x") != FileResult::Failed) return 1;
        return FileFailureReason() == "read-only file system" ? 0 : 2;
    });
    if (child.Code == 10) GTEST_SKIP() << "no private mounts here";
    EXPECT_EQ(child.Code, 0) << child.Describe();
}

// A device or a pipe that the user names as the output is written directly.
TEST_F(FileWriteTest, AnOutputThatIsADeviceOrAPipeIsWrittenDirectly) {
    EXPECT_EQ(WriteOutputFile("/dev/null", "x", false), FileResult::Ok);
    EXPECT_EQ(WriteOutputFile("/dev/null", "x", true), FileResult::Ok);
    EXPECT_TRUE(OutputWritable("/dev/null"));
    mkfifo("PIPE", 0644);
    EXPECT_EQ(WriteOutputFile("PIPE", "x", false), FileResult::Failed) << "nobody reads it: no wait, a failure";
    std::string read;
    std::thread reader([&] { read = ReadFileBytes("PIPE"); });
    // The reader's open waits for this writer; the writer's open fails until the reader is there.
    FileResult result = FileResult::Failed;
    for (int i = 0; i < 5000 && result != FileResult::Ok; ++i) {
        result = WriteOutputFile("PIPE", "through the pipe", false);
        if (result != FileResult::Ok) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    reader.join();
    EXPECT_EQ(result, FileResult::Ok);
    EXPECT_EQ(read, "through the pipe");
    EXPECT_TRUE(fs::is_fifo("PIPE"));
    EXPECT_EQ(Names("."), (Names_t{"PIPE"}));
}

// A script that appends to a library while it holds flock on it (as flock(1) does) is waited for: its lines and
// ours both end up in the file.
TEST_F(FileWriteTest, AnotherProgramsLockIsWaitedFor) {
    WriteText("LIB.INC", "lib\r\n");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t script = fork();
    if (script == 0) {
        const int fd = open("LIB.INC", O_WRONLY | O_APPEND);
        if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
        if (write(ready[1], "x", 1) != 1) _exit(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const bool written = write(fd, "theirs\r\n", 8) == 8;
        _exit(written ? 0 : 1);
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the script holds its lock";
    close(ready[0]);
    EXPECT_EQ(AppendFileAtomic("LIB.INC", "ours\r\n"), FileResult::Ok);
    int status = 0;
    waitpid(script, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadFileBytes("LIB.INC"), "lib\r\ntheirs\r\nours\r\n");
    EXPECT_EQ(Names("."), (Names_t{"LIB.INC"}));
}

// In a folder that others may write in but not read (a drop box, mode 733) they cannot lock the folder itself:
// every writer locks a lock file in it instead, so appends of other users at once all arrive and nothing is left
// behind. When not even that lock can be taken, the write fails and says why.
TEST_F(FileWriteTest, WritersInAFolderTheyCannotReadStillTakeTurns) {
    if (geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
    ASSERT_EQ(chmod(folder_.c_str(), 0755), 0);
    ASSERT_EQ(mkdir("drop", 0733), 0);
    ASSERT_EQ(chmod("drop", 0733), 0);
    WriteText("drop/LIB.INC", "lib\r\n");
    ASSERT_EQ(chmod("drop/LIB.INC", 0666), 0);
    constexpr int Writers = 16, Each = 4;
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> writers;
    for (int w = 0; w < Writers; ++w) {
        const pid_t pid = fork();
        if (pid == 0) {
            close(go[1]);
            char byte;
            if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
            if (read(go[0], &byte, 1) != 0) _exit(101);  // all start when the pipe closes
            int failed = 0;
            for (int k = 0; k < Each; ++k) {
                const std::string text = "W" + std::to_string(w) + "." + std::to_string(k) + "\r\n";
                failed += AppendFileAtomic("drop/LIB.INC", text) != FileResult::Ok;
            }
            _exit(failed);
        }
        writers.push_back(pid);
    }
    close(go[0]);
    close(go[1]);
    int succeeded = 0;
    for (pid_t pid : writers) {
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) < 100) << "the writer could not become another user";
        succeeded += Each - WEXITSTATUS(status);
    }
    EXPECT_EQ(succeeded, Writers * Each);
    const std::string library = ReadFileBytes("drop/LIB.INC");
    int kept = 0;
    size_t bytes = 5;
    for (int w = 0; w < Writers; ++w)
        for (int k = 0; k < Each; ++k) {
            const std::string text = "W" + std::to_string(w) + "." + std::to_string(k) + "\r\n";
            kept += library.find(text) != std::string::npos;
            bytes += text.size();
        }
    EXPECT_EQ(kept, Writers * Each) << "texts were lost";
    EXPECT_EQ(library.size(), bytes) << "every text once, nothing else";
    EXPECT_EQ(Names("drop"), (Names_t{"LIB.INC"})) << "nothing left behind";

    // The lock file of someone who let nobody else open it: no lock can be taken, so nothing is written.
    WriteText("drop/.velmora.lock", "");
    ASSERT_EQ(chmod("drop/.velmora.lock", 0600), 0);
    const ChildOutcome refused = RunInChild([] {
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) return 10;
        if (AppendFileAtomic("drop/LIB.INC", "lost?") != FileResult::Failed) return 1;
        return FileFailureReason() == "no lock can be taken on its folder (permission denied)" ? 0 : 2;
    });
    EXPECT_EQ(refused.Code, 0) << refused.Describe();
    EXPECT_EQ(ReadFileBytes("drop/LIB.INC"), library);
}
