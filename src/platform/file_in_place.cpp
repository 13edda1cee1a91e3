// file_in_place.cpp — an output written into the file that is already there instead of over it: the file keeps its
// inode, so whoever holds it open reads the new bytes. A failure part way leaves the file short; only a caller whose
// reader checks the whole (a PNG decoder) writes this way.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file_targets.h"
#include "platform/files.h"

FileResult WriteIntoOutputFile(const std::string& name, const std::string& content) {
    ClearFailure();
    const int fd = open(name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) return WriteOutputFile(name, content, false);
    if (fd < 0) return NoteFailure(errno), FileResult::Failed;
    struct stat info;
    bool ok = fstat(fd, &info) == 0 || NoteFailure(errno);
    ok = ok && (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0 || NoteFailure(errno));
    if (ok && S_ISREG(info.st_mode)) ok = ftruncate(fd, 0) == 0 || NoteFailure(errno);
    ok = ok && WriteAll(fd, content.data(), content.size());
    if (close(fd) != 0 && ok && errno != EINTR) ok = NoteFailure(errno);
    return ok ? FileResult::Ok : FileResult::Failed;
}
