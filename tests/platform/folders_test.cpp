// folders_test.cpp — folder names listed without opening anything, the cache home as XDG names it, folders made
// along a path, and the cache's file services: replaced through a temporary name, links never followed.
#include "platform/folders.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/cache_files.h"
#include "support/fifo_guard.h"
#include "support/file_scratch_test.h"
#include "support/harness.h"

namespace {

// Set-up calls use bare names, while the functions under test mostly get full paths built from
// folder_. Both must mean the same place.
class FoldersTest : public FileScratchTest {};

// A folder is listed in no fixed order, so names are sorted before they are compared.
std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(FoldersTest, ListingNamesOpensNothing) {
    WriteText("a.vtx", "x");
    mkdir("sub", 0755);
    mkfifo("pipe.inc", 0644);
    // The link points to itself, so resolving it fails. It can be listed only by its name.
    symlink("loop.inc", "loop.inc");
    FifoGuard guard("pipe.inc");
    std::vector<std::string> names;
    ASSERT_TRUE(ListFolder(folder_, names));
    EXPECT_EQ(Sorted(names), (std::vector<std::string>{"a.vtx", "loop.inc", "pipe.inc", "sub"}));
    EXPECT_FALSE(ListFolder(folder_ + "/a.vtx", names));
    EXPECT_FALSE(ListFolder(folder_ + "/missing", names));
    EXPECT_TRUE(IsFolderPath(folder_ + "/sub"));
    EXPECT_FALSE(IsFolderPath(folder_ + "/pipe.inc"));
    // A link that cannot be resolved is simply no folder.
    EXPECT_FALSE(IsFolderPath(folder_ + "/loop.inc"));
    EXPECT_FALSE(guard.Opened());
}

TEST_F(FoldersTest, TheCacheHomeFollowsXdgThenHome) {
    // setenv and unsetenv may invalidate what getenv returned, so the values are copied first.
    // Afterwards the old pointers serve only as a test for null, which tells an unset variable
    // from an empty one.
    const char* oldCache = std::getenv("XDG_CACHE_HOME");
    const char* oldHome = std::getenv("HOME");
    const std::string keepCache = oldCache ? oldCache : "", keepHome = oldHome ? oldHome : "";
    struct Case {
        const char *Cache, *Home, *Expected;
    } cases[] = {
        {"/var/cache/me", "/home/me", "/var/cache/me"},
        {nullptr, "/home/me", "/home/me/.cache"},
        {"relative/cache", "/home/me", "/home/me/.cache"},  // a relative XDG path is ignored
        {"", "/home/me", "/home/me/.cache"},
        {nullptr, nullptr, ""},
        {nullptr, "relative", ""},
    };
    for (const Case& c : cases) {
        // Null removes the variable and "" sets it to nothing. These are separate cases, though
        // both lead to the fallback under HOME.
        c.Cache ? setenv("XDG_CACHE_HOME", c.Cache, 1) : unsetenv("XDG_CACHE_HOME");
        c.Home ? setenv("HOME", c.Home, 1) : unsetenv("HOME");
        EXPECT_EQ(UserCacheHome(), c.Expected) << (c.Cache ? c.Cache : "-") << " " << (c.Home ? c.Home : "-");
    }
    // The environment belongs to the whole process, so later tests would see the last case's
    // values. Only EXPECT is used above, which does not return early, so the restore is reached
    // after a mismatch too.
    oldCache ? setenv("XDG_CACHE_HOME", keepCache.c_str(), 1) : unsetenv("XDG_CACHE_HOME");
    oldHome ? setenv("HOME", keepHome.c_str(), 1) : unsetenv("HOME");
}

TEST_F(FoldersTest, FoldersAreMadeAlongThePath) {
    // None of the three levels exists yet, so one call has to make a, then b, then c.
    EXPECT_TRUE(MakeFolders(folder_ + "/a/b/c"));
    EXPECT_TRUE(IsFolderPath(folder_ + "/a/b/c"));
    EXPECT_TRUE(MakeFolders(folder_ + "/a/b/c")) << "an existing folder is fine";
    WriteText("file", "x");
    EXPECT_FALSE(MakeFolders(folder_ + "/file"));
    // A regular file in the middle of the path stops the call just as one at its end does.
    EXPECT_FALSE(MakeFolders(folder_ + "/file/below"));
    EXPECT_FALSE(MakeFolders(""));
}

TEST_F(FoldersTest, TheExecutableFolderHoldsThisProgram) {
    const std::string folder = ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    // The comparison goes by the folder itself and not by its spelling, so two paths to the same
    // folder are equal.
    EXPECT_TRUE(std::filesystem::equivalent(folder, std::filesystem::canonical("/proc/self/exe").parent_path()));
}

// A name in the cache is replaced, whatever stood there, and what a link pointed to stays as it was.
TEST_F(FoldersTest, ReplacingAFileNeverFollowsALinkAndLeavesNothingBehind) {
    WriteText("target", "precious");
    symlink("target", "link");
    // Opening a pipe for writing blocks while it has no reader, so a replacement that wrote into
    // the old name would hang here.
    mkfifo("pipe", 0644);
    FifoGuard guard("pipe");
    EXPECT_TRUE(ReplaceFile(folder_ + "/link", "cache"));
    EXPECT_TRUE(ReplaceFile(folder_ + "/pipe", "cache"));
    EXPECT_TRUE(ReplaceFile(folder_ + "/new", ""));
    EXPECT_EQ(ReadFileBytes("target"), "precious");
    // Had the write gone through the link, target would read "cache" as well.
    EXPECT_EQ(ReadFileBytes("link"), "cache");
    EXPECT_EQ(ReadFileBytes("pipe"), "cache");
    EXPECT_FALSE(guard.Opened());
    // The parent folder is not made on the way.
    EXPECT_FALSE(ReplaceFile(folder_ + "/missing/file", "x"));
    mkdir("dir", 0755);
    WriteText("dir/inside", "x");
    EXPECT_FALSE(ReplaceFile(folder_ + "/dir", "x")) << "a folder is not replaced";
    std::vector<std::string> names;
    ListFolder(folder_, names);
    // The exact list also shows that the two refused calls left no temporary file.
    EXPECT_EQ(Sorted(names), (std::vector<std::string>{"dir", "link", "new", "pipe", "target"}));
}

TEST_F(FoldersTest, CacheListingsShowRegularFilesWithSizeAndAge) {
    WriteText("old", "12345");
    WriteText("new", "1");
    symlink("old", "link");
    mkdir("dir", 0755);
    // The two entries are the access and the modification time. 1000 seconds after the epoch is
    // 10^12 nanoseconds, far older than the file just written.
    const timespec times[2] = {{1000, 0}, {1000, 0}};
    utimensat(AT_FDCWD, "old", times, 0);
    std::vector<FileStamp> files = ListRegularFiles(folder_);
    std::sort(files.begin(), files.end(), [](const FileStamp& a, const FileStamp& b) { return a.Name < b.Name; });
    // The folder and the link are left out, although the link leads to a regular file.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].Name, "new");
    EXPECT_EQ(files[1].Name, "old");
    EXPECT_EQ(files[1].Bytes, 5u);
    EXPECT_EQ(files[1].ModifiedNs, 1000ll * 1000000000);
    EXPECT_GT(files[0].ModifiedNs, files[1].ModifiedNs);
    TouchFile(folder_ + "/old");
    // Touching lifts old above its set time, so both files now pass the same bound.
    for (const FileStamp& f : ListRegularFiles(folder_)) EXPECT_GT(f.ModifiedNs, 1000ll * 1000000000) << f.Name;
    EXPECT_TRUE(RemoveFile(folder_ + "/link"));
    EXPECT_EQ(ReadFileBytes("old"), "12345") << "removing a link leaves its target";
}

}  // namespace
