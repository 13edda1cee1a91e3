// files_test.cpp — existence checks, whole-file reads and the atomic replacement with its failures.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>

#include "platform/files.h"
#include "support/fifo_guard.h"
#include "support/file_scratch_test.h"
#include "support/harness.h"

namespace {

// The tests hand over bare file names while EntryCount lists folder_, so they rely on folder_
// being the current folder.
class FilesTest : public FileScratchTest {
protected:
    // Binary mode keeps "\r\n" as it was written. A missing file gives the same empty string as an
    // empty one, so existence has to be shown by another check.
    static std::string Get(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The iterator skips "." and ".." but shows names with a leading dot, so a temporary file left
    // in the folder is counted whatever it is called.
    size_t EntryCount() const {
        return std::distance(std::filesystem::directory_iterator(folder_), std::filesystem::directory_iterator());
    }
};

}  // namespace

TEST_F(FilesTest, OnlyRegularFilesExist) {
    WriteText("STONE.INC", "x");
    WriteText(".INC", "");
    mkdir("DIR.INC", 0755);
    // The link counts as existing because it is followed to a regular file.
    symlink("STONE.INC", "LINK.INC");
    mkfifo("PIPE.INC", 0644);
    EXPECT_TRUE(RegularFileExists("STONE.INC"));
    EXPECT_TRUE(RegularFileExists(".INC"));
    EXPECT_TRUE(RegularFileExists("LINK.INC"));
    EXPECT_FALSE(RegularFileExists("DIR.INC"));
    EXPECT_FALSE(RegularFileExists("PIPE.INC"));
    EXPECT_FALSE(RegularFileExists("MISSING.INC"));
    EXPECT_FALSE(RegularFileExists("stone.inc"));
}

TEST_F(FilesTest, WriteCreatesAndReplacesKeepingTheMode) {
    ASSERT_EQ(WriteFileAtomic("NEW.INC", "one\r\n"), FileResult::Ok);
    EXPECT_EQ(Get("NEW.INC"), "one\r\n");
    // 0640 differs from the 0644 that a newly created file usually gets, so a replacement that
    // lost the old mode would show.
    chmod("NEW.INC", 0640);
    ASSERT_EQ(WriteFileAtomic("NEW.INC", "two"), FileResult::Ok);
    EXPECT_EQ(Get("NEW.INC"), "two");
    struct stat info;
    ASSERT_EQ(stat("NEW.INC", &info), 0);
    // st_mode also carries the file type, and the mask leaves only the permission bits.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(EntryCount(), 1u);
    ASSERT_EQ(WriteFileAtomic("EMPTY.INC", ""), FileResult::Ok);
    EXPECT_EQ(Get("EMPTY.INC"), "");
}

// Each failure leaves the old file byte for byte and no temporary file behind.
TEST_F(FilesTest, FailuresLeaveTheOldFileAndNoTemporary) {
    const std::string old = "old content\r\n";
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas capture nothing and act on T.INC or
        // the global InjectedFileFaults.
        void (*arrange)();
    } cases[] = {
        {"read-only target", [] { chmod("T.INC", 0444); }},
        {"write fails half way", [] { InjectedFileFaults.FailWriteAfterBytes = 5; }},
        {"write fails at once", [] { InjectedFileFaults.FailWriteAfterBytes = 0; }},
        {"rename fails", [] { InjectedFileFaults.FailRename = true; }},
    };
    // The new content has 26 bytes, so a limit of 5 stops the write part-way and 0 stops it at the
    // start. A rename needs write permission on the folder and not on the file it replaces, so the
    // 0444 target is refused only if WriteFileAtomic looks at its mode.
    for (const Case& c : cases) {
        WriteText("T.INC", old);
        c.arrange();
        EXPECT_EQ(WriteFileAtomic("T.INC", "new content that is longer"), FileResult::Failed) << c.what;
        EXPECT_EQ(Get("T.INC"), old) << c.what;
        EXPECT_EQ(EntryCount(), 1u) << c.what;
        // A fault must be back at its idle value, -1 or false, after the call, or it would spill
        // into the next round.
        EXPECT_EQ(InjectedFileFaults.FailWriteAfterBytes, -1) << c.what;
        EXPECT_FALSE(InjectedFileFaults.FailRename) << c.what;
        // Undoes the 0444 of the first case so that the next round can write T.INC again.
        chmod("T.INC", 0644);
    }
}

TEST_F(FilesTest, FolderOrMissingFolderIsNoTarget) {
    mkdir("DIR.INC", 0755);
    EXPECT_EQ(WriteFileAtomic("DIR.INC", "x"), FileResult::Failed);
    EXPECT_TRUE(std::filesystem::is_directory("DIR.INC"));
    // An empty folder also shows that no temporary file was put inside it.
    EXPECT_TRUE(std::filesystem::is_empty("DIR.INC"));
    EXPECT_EQ(WriteFileAtomic("NOPE/X.INC", "x"), FileResult::Failed);
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(FilesTest, ReadWholeFileReportsEachOutcome) {
    WriteText("A", "abc");
    std::string content = "stale";
    EXPECT_EQ(ReadWholeFile("A", 3, content), FileResult::Ok);
    EXPECT_EQ(content, "abc");
    // The limit is inclusive: three bytes pass with 3 and fail with 2, and then the content is
    // emptied and not cut to two bytes.
    EXPECT_EQ(ReadWholeFile("A", 2, content), FileResult::TooLarge);
    EXPECT_EQ(content, "");
    EXPECT_EQ(ReadWholeFile("MISSING", 10, content), FileResult::NotFound);
    mkdir("D", 0755);
    EXPECT_EQ(ReadWholeFile("D", 10, content), FileResult::NotAFile);
}

TEST_F(FilesTest, ChangeFolderRefusesWhatIsNoFolder) {
    WriteText("F", "x");
    EXPECT_FALSE(ChangeFolder("F"));
    EXPECT_FALSE(ChangeFolder("MISSING"));
    // Both refusals leave the current folder as it was. The canonical form resolves links in
    // folder_, which may be spelled differently from the current folder's path.
    EXPECT_EQ(std::filesystem::path(CurrentFolder()), std::filesystem::canonical(folder_));
}

// Reading a name the user typed never blocks: what is not a regular file is refused before anything opens it.
TEST_F(FilesTest, ReadsRefuseWhatIsNotARegularFileWithoutOpeningIt) {
    mkfifo("PIPE.INC", 0644);
    symlink("PIPE.INC", "TOPIPE.INC");
    symlink("/dev/null", "DEVICE.INC");
    mkdir("DIR.INC", 0755);
    symlink("DIR.INC", "TODIR.INC");
    symlink("GONE.INC", "DANGLING.INC");
    FifoGuard guard("PIPE.INC");
    // A link is judged by what it leads to, so a pipe, a device and a folder are refused under a
    // link's name too.
    for (const char* name : {"PIPE.INC", "TOPIPE.INC", "DEVICE.INC", "DIR.INC", "TODIR.INC"}) {
        std::string content = "stale";
        EXPECT_EQ(ReadWholeFile(name, 100, content), FileResult::NotAFile) << name;
        EXPECT_EQ(content, "") << name;
    }
    std::string content;
    // A link to nothing counts as missing, not as a wrong kind of file.
    EXPECT_EQ(ReadWholeFile("DANGLING.INC", 100, content), FileResult::NotFound);
    EXPECT_FALSE(guard.Opened()) << "the FIFO was opened for reading";
}
