// soak_world.cpp — the scratch folder of a soak session: every kind of name a user could type, and snapshots.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "output/texture_file.h"
#include "soak/soak.h"

namespace fs = std::filesystem;

// Builds the scratch folder in which the random user works and describes its state for later
// comparison. BuildWorld fills a root with ordinary, read-only, linked, looping and special files,
// and the two lists hold the names and folders a user may type to reach them. SnapshotWorld
// records each entry without following links, FollowLinks finds where a name finally leads, and
// IsDeadLeftover recognises temporary files of processes that have ended. BuildWorld and
// IsDeadLeftover share the name of one planted leftover.
const std::vector<std::string> WorldNames = {"LIB",  "RO",   "GOOD", "BAD",     "FIFO",      "DIR", "LINK",
                                             "DANGLE", "LOOP", "PIPE", "HARD",  "HARD2",     "DEV", "FOREIGN",
                                             "ROFOREIGN", "NEW", "NEW2", "TOFOLDER", ""};
// Some of these are real folders or links to one, some are files or a FIFO, and "nope" and "sub$"
// are not created by BuildWorld.
const std::vector<std::string> WorldFolders = {"sub", "ro", "lib", "linkdir", "..", "", "~", "DIR.INC",
                                               "FIFO.INC", "LIB.INC", "sub/../ro", "nope", "sub$", "./sub/"};

namespace {

// Holds the leftover of the world built last; building another one replaces it.
std::string leftoverName;

// The stream is closed at the end of its statement, before chmod, so even a 0444 file can be
// filled first. Setting the mode afterwards also makes it independent of the umask.
void Put(const std::string& path, const std::string& text, mode_t mode = 0644) {
    std::ofstream(path, std::ios::binary) << text;
    chmod(path.c_str(), mode);
}

// The child ends at once and is waited for, so its number belongs to no running process when this
// returns.
std::string DeadPid() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return std::to_string(child);
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

void BuildWorld(const std::string& root) {
    const std::string r = root + "/";
    TextureSnapshot good;
    good.Params.ColorMap[1] = {63, 10, 0, 20};
    good.Params.Diff = 0.5, good.Params.Bril = 7, good.Params.POct = 6, good.Params.PFre = 1;
    good.PatternIndex = 11, good.MandelValue = 77;
    Put(r + "LIB.INC", "// a library\r\n");
    Put(r + "RO.INC", "// read-only library\r\n", 0444);
    Put(r + "RO.VTX", FormatTextureFile(good), 0444);
    Put(r + "GOOD.VTX", FormatTextureFile(good));
    Put(r + "BAD.VTX", "not a texture\n");
    mkfifo((r + "FIFO.INC").c_str(), 0644);
    mkfifo((r + "FIFO.VTX").c_str(), 0644);
    fs::create_directory(r + "DIR.INC");
    fs::create_directory(r + "DIR.VTX");
    fs::create_directory(r + "lib");
    Put(r + "lib/LIB.INC", "// the linked library\r\n");
    symlink("lib/LIB.INC", (r + "LINK.INC").c_str());
    // The target does not exist but its folder does, so a file can be created through the link;
    // DANGLE.VTX below points into a folder that is missing as well.
    symlink("lib/LINK.VTX", (r + "LINK.VTX").c_str());
    symlink("lib/DANGLE.INC", (r + "DANGLE.INC").c_str());
    symlink("../nowhere/DANGLE.VTX", (r + "DANGLE.VTX").c_str());
    symlink("LOOP.INC", (r + "LOOP.INC").c_str());
    symlink("LOOP.VTX", (r + "LOOP.VTX").c_str());
    symlink("FIFO.INC", (r + "PIPE.INC").c_str());
    symlink("FIFO.VTX", (r + "PIPE.VTX").c_str());
    symlink("lib", (r + "TOFOLDER.INC").c_str());
    Put(r + "HARD.INC", "// a hard-linked library\r\n");
    link((r + "HARD.INC").c_str(), (r + "HARD2.INC").c_str());
    // A device node inside the scratch folder, so even a faulty write could only harm the scratch folder.
    if (mknod((r + "dev").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        symlink("dev", (r + "DEV.INC").c_str());
        symlink("dev", (r + "DEV.VTX").c_str());
    }
    Put(r + "FOREIGN.INC", "// someone else's library\r\n");
    Put(r + "ROFOREIGN.INC", "// someone else's read-only library\r\n", 0444);
    // Only root can give files away; for another user these two remain his own.
    if (geteuid() == 0) {
        chown((r + "FOREIGN.INC").c_str(), 4321, 4322);
        chown((r + "ROFOREIGN.INC").c_str(), 4321, 4322);
    }
    fs::create_directory(r + "sub");
    Put(r + "sub/LIB.INC", "// a library in a sub-folder\r\n");
    symlink("sub", (r + "linkdir").c_str());
    fs::create_directory(r + "ro");
    Put(r + "ro/LIB.INC", "// a library in a read-only folder\r\n");
    // The folder is closed only after its file is in place, since an ordinary user could not
    // create it afterwards.
    chmod((r + "ro").c_str(), 0555);
    leftoverName = ".OLD.INC." + DeadPid() + ".0.tmp";
    Put(r + leftoverName, "left behind by a crash");
}

bool IsDeadLeftover(const std::string& relative) {
    // The planted name is matched directly, so it still counts if its process number has been
    // given out again.
    if (relative == leftoverName) return true;
    // ".NAME.<pid>.<n>.tmp" of a process that no longer runs.
    const std::string name = fs::path(relative).filename();
    if (name.size() < 8 || name[0] != '.' || name.compare(name.size() - 4, 4, ".tmp") != 0) return false;
    // Searches backwards from just before ".tmp". In ".LIB.INC.123.0.tmp" the dots found are at 12
    // and 8, and the text between them is the process number 123.
    const size_t counter = name.rfind('.', name.size() - 5), process = counter == 0 ? std::string::npos : name.rfind('.', counter - 1);
    if (process == std::string::npos || process == 0) return false;
    const std::string pid = name.substr(process + 1, counter - process - 1);
    // Nine digits at most, so stoi cannot overflow an int.
    if (pid.empty() || pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string::npos) return false;
    // Signal 0 sends nothing and only asks whether the process exists. Any error other than ESRCH,
    // such as a lack of permission, means that it may still run.
    return kill(std::stoi(pid), 0) != 0 && errno == ESRCH;
}

std::vector<std::string> WorldFifos() { return {"FIFO.INC", "FIFO.VTX"}; }

WorldSnapshot SnapshotWorld(const std::string& root) {
    WorldSnapshot world;
    std::error_code error;
    // The iterator does not enter linked folders, so linkdir and the loops add one entry each.
    for (auto it = fs::recursive_directory_iterator(root, error); it != fs::recursive_directory_iterator();
         it.increment(error)) {
        const std::string path = it->path();
        struct stat info;
        if (lstat(path.c_str(), &info) != 0) continue;
        WorldEntry entry;
        entry.Inode = info.st_ino, entry.Links = info.st_nlink, entry.Mode = info.st_mode & 07777;
        entry.Uid = info.st_uid, entry.Gid = info.st_gid;
        // Only regular files are read; opening a FIFO here would block until someone writes to it.
        if (S_ISREG(info.st_mode)) {
            entry.Kind = 'f';
            entry.Bytes = ReadAll(path);
        } else if (S_ISDIR(info.st_mode)) {
            entry.Kind = 'd';
        } else if (S_ISLNK(info.st_mode)) {
            entry.Kind = 'l';
            entry.Link = fs::read_symlink(path, error).string();
        } else if (S_ISFIFO(info.st_mode)) {
            entry.Kind = 'p';
        } else if (S_ISCHR(info.st_mode)) {
            entry.Kind = 'c';
        }
        // Keys are relative to the root, which must come without a trailing slash:
        // /tmp/w/sub/LIB.INC under /tmp/w becomes sub/LIB.INC.
        world[path.substr(root.size() + 1)] = entry;
    }
    return world;
}

// Returns the first path that is not a link, even if nothing exists there, so the target of a
// dangling link can be named. A loop or a chain of more than 40 links gives an empty string.
std::string FollowLinks(const std::string& path) {
    std::string target = path;
    for (int hop = 0; hop <= 40; ++hop) {
        struct stat info;
        if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return target;
        char buffer[PATH_MAX];
        const ssize_t n = readlink(target.c_str(), buffer, sizeof buffer);
        // A result that fills the buffer may have been cut short, so it is refused.
        if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer) return "";
        const std::string link(buffer, static_cast<size_t>(n));
        // A relative link counts from the folder that holds it: LINK.INC in /tmp/w leads to
        // /tmp/w/lib/LIB.INC.
        target = link[0] == '/' ? link : fs::path(target).parent_path().string() + "/" + link;
    }
    return "";
}
