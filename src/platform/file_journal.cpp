// file_journal.cpp — the rollback journal of a write in place, and its playing back by whoever looks next. The
// journal is written whole under a temporary name, synced, and only then renamed to ".NAME.<pid>.<n>.bak": a name
// of that form holds a complete journal. It keeps the bytes being written as well as the old ones, so a file that
// holds neither a mix of the two (the write stopped midway) nor exactly the new bytes (it stopped just before the
// journal went) has been written since by someone else, and keeps what it holds.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_targets.h"
#include "platform/files.h"

namespace {
const char* const JournalSuffix = ".bak";
const char* const HeaderFormat = "Velmora journal 1 %020" PRIuMAX " %020" PRIdMAX " %020" PRIdMAX " %020" PRIdMAX "\n";
// Journals larger than this are left for a person to look at rather than read into memory.
constexpr off_t MaxJournalBytes = off_t{256} * 1024 * 1024;

struct JournalHeader {
    uintmax_t Inode = 0;
    intmax_t Start = 0, OldSize = 0, NewSize = 0;
};

std::string FormatHeader(const JournalHeader& h) {
    char line[128];
    std::snprintf(line, sizeof line, HeaderFormat, h.Inode, h.Start, h.OldSize, h.NewSize);
    return line;
}

const size_t HeaderBytes = FormatHeader(JournalHeader{}).size();

bool ParseHeader(const std::string& text, JournalHeader& h) {
    return text.size() == HeaderBytes &&
           std::sscanf(text.c_str(), HeaderFormat, &h.Inode, &h.Start, &h.OldSize, &h.NewSize) == 4 &&
           FormatHeader(h) == text && h.Start >= 0 && h.OldSize >= 0 && h.NewSize >= 0 &&
           (h.Start == 0 || h.Start == h.OldSize);
}

// size bytes at offset of fd into bytes; false when they are not all there.
bool ReadAt(int fd, off_t offset, size_t size, std::string& bytes) {
    bytes.resize(size);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = pread(fd, bytes.data() + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The file as a write in place that stopped midway leaves it, even after a power cut: below the start the old
// bytes, above it each byte either the new one, the old one, or (past the old end) not yet written; its size
// anywhere between the old size and the new end.
bool MixOfOldAndNew(const std::string& now, const std::string& old, const std::string& fresh, size_t start) {
    const size_t end = start + fresh.size();
    if (now.size() < old.size() || now.size() > std::max(old.size(), end)) return false;
    for (size_t i = 0; i < now.size(); ++i) {
        const char c = now[i];
        const bool asOld = i < old.size() && c == old[i];
        const bool asNew = i >= start && i < end && c == fresh[i - start];
        const bool unwritten = i >= old.size() && c == '\0';
        if (!(asOld || (i >= start && (asNew || unwritten)))) return false;
    }
    return true;
}

// The whole file at fd, when it is not too large to look at.
bool ReadWhole(int fd, std::string& bytes) {
    struct stat info;
    return fstat(fd, &info) == 0 && info.st_size <= MaxJournalBytes &&
           ReadAt(fd, 0, static_cast<size_t>(info.st_size), bytes);
}

// Opens a journal of ours (a regular file of this user on the disk of the file) and reads its header.
int OpenJournal(const std::string& path, dev_t device, JournalHeader& header) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info;
    std::string line;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() || info.st_dev != device ||
        !ReadAt(fd, 0, HeaderBytes, line) || !ParseHeader(line, header) ||
        info.st_size != static_cast<off_t>(HeaderBytes) + header.OldSize + header.NewSize) {
        close(fd);
        return -1;
    }
    return fd;
}

// One journal for the file target (whose lock the caller holds): played back when the write it stands for stopped
// midway, then removed. False when it was needed and could not be played back.
bool RollBackOne(const std::string& journal, const std::string& target, const struct stat& file) {
    JournalHeader header;
    const int fd = OpenJournal(journal, file.st_dev, header);
    if (fd < 0) return true;  // not a journal of ours, or not of a file
    if (header.Inode != file.st_ino) {
        close(fd);
        return true;
    }
    std::string old, fresh, now;
    const bool read = header.OldSize + header.NewSize <= MaxJournalBytes &&
                      ReadAt(fd, static_cast<off_t>(HeaderBytes), static_cast<size_t>(header.OldSize), old) &&
                      ReadAt(fd, static_cast<off_t>(HeaderBytes) + header.OldSize, static_cast<size_t>(header.NewSize),
                             fresh);
    close(fd);
    if (!read) return true;
    const int writable = open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat info;
    if (writable < 0 || fstat(writable, &info) != 0 || info.st_ino != file.st_ino || info.st_dev != file.st_dev ||
        !ReadWhole(writable, now)) {
        if (writable >= 0) close(writable);
        return NoteFailure(writable < 0 ? errno : EIO);
    }
    const size_t start = static_cast<size_t>(header.Start);
    const bool finished = now.size() == start + fresh.size() && now.compare(start, std::string::npos, fresh) == 0;
    bool ok = true;
    if (!finished && MixOfOldAndNew(now, old, fresh, start))
        ok = (lseek(writable, 0, SEEK_SET) == 0 || NoteFailure(errno)) && WriteAll(writable, old.data(), old.size()) &&
             (ftruncate(writable, static_cast<off_t>(old.size())) == 0 || NoteFailure(errno)) &&
             (fsync(writable) == 0 || NoteFailure(errno));
    close(writable);
    if (!ok) return false;
    unlink(journal.c_str());
    SyncFolder(ParentFolder(target));
    return true;
}

std::vector<std::string> JournalNames(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = readdir(dir)) {
        pid_t pid = 0;
        if (IsSiblingName(entry->d_name, JournalSuffix, pid)) names.push_back(entry->d_name);
    }
    closedir(dir);
    return names;
}

// Locks the file and rolls back its journals; a file whose lock a writer at work holds is left to that writer.
void RollBackFile(const std::string& target) {
    const int fd = open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0)
        RollBackJournals(target, fd);
    close(fd);
}

// The file a journal in folder stands for: the name it was made from, else any name there with its inode.
std::string JournalTarget(const std::string& folder, const std::string& name, uintmax_t inode) {
    // ".NAME.<pid>.<n>.bak": NAME is the file's name, unless it was cut short to fit.
    const size_t counter = name.rfind('.', name.size() - 5), process = name.rfind('.', counter - 1);
    struct stat info;
    const std::string named = folder + "/" + name.substr(1, process - 1);
    if (lstat(named.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_ino == inode) return named;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return "";
    std::string found;
    while (const dirent* entry = readdir(dir)) {
        const std::string path = folder + "/" + entry->d_name;
        if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_ino == inode) found = path;
    }
    closedir(dir);
    return found;
}
}  // namespace

bool WriteJournal(const std::string& target, int fd, bool keepOld, const std::string& content,
                  std::string& journal, off_t& oldSize) {
    struct stat info;
    if (fstat(fd, &info) != 0) return NoteFailure(errno);
    std::string temporary;
    const int out = CreateSibling(target, ".tmp", temporary, JournalSuffix);
    if (out < 0) return false;
    // The header goes first as a blank of its own length, and is written once the old bytes are counted.
    JournalHeader header;
    header.Inode = info.st_ino;
    off_t copied = 0;
    bool ok = WriteAll(out, std::string(HeaderBytes, ' ').data(), HeaderBytes) &&
              (lseek(fd, 0, SEEK_SET) == 0 || NoteFailure(errno)) && CopyAll(fd, out, copied) &&
              WriteAll(out, content.data(), content.size());
    header.OldSize = copied;
    header.Start = keepOld ? copied : 0;
    header.NewSize = static_cast<intmax_t>(content.size());
    const std::string line = FormatHeader(header);
    ok = ok && (pwrite(out, line.data(), line.size(), 0) == static_cast<ssize_t>(line.size()) || NoteFailure(errno));
    ok = ok && (fsync(out) == 0 || NoteFailure(errno));
    if (close(out) != 0) ok = ok && NoteFailure(errno);
    journal = temporary.substr(0, temporary.size() - 4) + JournalSuffix;
    // The folder's lock keeps every other writer from taking the name between CreateSibling's look and here.
    ok = ok && (rename(temporary.c_str(), journal.c_str()) == 0 || NoteFailure(errno));
    if (!ok) {
        unlink(temporary.c_str());
        return false;
    }
    SyncFolder(ParentFolder(target));
    oldSize = copied;
    return true;
}

bool PlayBackJournal(const std::string& journal, int fd) {
    struct stat info;
    JournalHeader header;
    if (fstat(fd, &info) != 0) return false;
    const int in = OpenJournal(journal, info.st_dev, header);
    if (in < 0) return false;
    std::string old;
    const bool read = ReadAt(in, static_cast<off_t>(HeaderBytes), static_cast<size_t>(header.OldSize), old);
    close(in);
    return read && lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, old.data(), old.size()) &&
           ftruncate(fd, header.OldSize) == 0 && fsync(fd) == 0;
}

bool RollBackJournals(const std::string& target, int fd) {
    struct stat info;
    if (fstat(fd, &info) != 0) return NoteFailure(errno);
    const std::string folder = ParentFolder(target);
    bool ok = true;
    for (const std::string& name : JournalNames(folder)) ok = RollBackOne(folder + "/" + name, target, info) && ok;
    return ok;
}

void RollBackInterruptedWrites(const std::string& folder) {
    struct stat info;
    if (stat(folder.c_str(), &info) != 0) return;
    for (const std::string& name : JournalNames(folder)) {
        JournalHeader header;
        const int fd = OpenJournal(folder + "/" + name, info.st_dev, header);
        if (fd < 0) continue;
        close(fd);
        const std::string target = JournalTarget(folder, name, header.Inode);
        if (!target.empty()) RollBackFile(target);
    }
}

void RollBackBeforeReading(const std::string& name) {
    std::string target;
    if (ResolveWriteTarget(name, target)) RollBackFile(target);
}
