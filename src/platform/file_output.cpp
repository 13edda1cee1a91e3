// file_output.cpp — the output a command line names. A character device or a pipe is what the user asked to write
// to (/dev/null, /dev/stdout on a pipe), so it is written directly; every other name goes through the atomic
// writes. The check before a long render answers what the write would meet.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file_targets.h"
#include "platform/files.h"

namespace {

bool IsStream(const struct stat& info) { return S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode); }

// The kernel follows the name (a /proc link to a pipe included); a pipe nobody reads fails at once.
FileResult WriteStream(const std::string& name, const std::string& content) {
    const int fd = open(name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return NoteFailure(errno), FileResult::Failed;
    struct stat info;
    bool ok = (fstat(fd, &info) == 0 && IsStream(info)) || NoteFailure(NotRegularFile);
    // From here on a full pipe waits for its reader, as any writer to a pipe does.
    ok = ok && (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0 || NoteFailure(errno));
    ok = ok && WriteAll(fd, content.data(), content.size());
    if (close(fd) != 0 && ok && errno != EINTR) ok = NoteFailure(errno);
    return ok ? FileResult::Ok : FileResult::Failed;
}

}  // namespace

FileResult WriteOutputFile(const std::string& name, const std::string& content, bool append) {
    ClearFailure();
    struct stat info;
    if (stat(name.c_str(), &info) == 0 && IsStream(info)) return WriteStream(name, content);
    return append ? AppendFileAtomic(name, content) : WriteFileAtomic(name, content);
}

bool OutputWritable(const std::string& name) {
    ClearFailure();
    struct stat info;
    if (stat(name.c_str(), &info) == 0 && IsStream(info)) return access(name.c_str(), W_OK) == 0 || NoteFailure(errno);
    std::string target;
    if (!ResolveWriteTarget(name, target)) return false;
    if (lstat(target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return NoteFailure(EISDIR);
        if (!S_ISREG(info.st_mode)) return NoteFailure(NotRegularFile);
        if (!MayReplace(target, info)) return NoteFailure(EACCES);
    } else if (errno != ENOENT) {
        return NoteFailure(errno);
    }
    // The temporary file (or a hard-linked file's backup) is made in the folder.
    const std::string folder = ParentFolder(target);
    if (stat(folder.c_str(), &info) != 0) return NoteFailure(errno);
    if (!S_ISDIR(info.st_mode)) return NoteFailure(ENOTDIR);
    return access(folder.c_str(), W_OK | X_OK) == 0 || NoteFailure(errno);
}
