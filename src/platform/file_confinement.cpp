// file_confinement.cpp — Landlock through its three system calls (glibc has no wrappers): a ruleset that handles
// every file access the kernel knows, a rule per path, then the ruleset on the calling process for good.
#include "platform/file_confinement.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#if defined(__linux__) && defined(SYS_landlock_create_ruleset) && __has_include(<linux/landlock.h>)
#include <linux/landlock.h>
#define VELMORA_HAS_LANDLOCK 1
#endif

#ifdef VELMORA_HAS_LANDLOCK
namespace {
// The access rights by the version that brought them: 1 the first thirteen, 2 moving between folders, 3 truncating,
// 5 device ioctls. Spelled as numbers, so older kernel headers build too.
constexpr uint64_t ReadRights = (1ULL << 0) | (1ULL << 2) | (1ULL << 3);  // execute, read file, read folder
constexpr uint64_t FileRights = (1ULL << 0) | (1ULL << 1) | (1ULL << 2) | (1ULL << 14) | (1ULL << 15);

uint64_t HandledRights(int version) {
    uint64_t rights = (1ULL << 13) - 1;
    if (version >= 2) rights |= 1ULL << 13;
    if (version >= 3) rights |= 1ULL << 14;
    if (version >= 5) rights |= 1ULL << 15;
    return rights;
}

// One path's rule; a path that is not there needs none. False only when the kernel refused a rule.
bool AddRule(int ruleset, const char* path, uint64_t rights, uint64_t handled) {
    const int fd = open(path, O_PATH | O_CLOEXEC);
    if (fd < 0) return true;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        close(fd);
        return true;
    }
    // A file takes only the rights that act on files.
    if (!S_ISDIR(st.st_mode)) rights &= FileRights;
    struct landlock_path_beneath_attr rule {};
    rule.allowed_access = rights & handled;
    rule.parent_fd = fd;
    const long added = syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
    close(fd);
    return added == 0;
}
}  // namespace

int FileConfinementVersion() {
    const long version = syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    return version > 0 ? static_cast<int>(version) : 0;
}

bool ConfineChildFiles(const FileConfinement& confinement) {
    if (!confinement.On) return true;
    const int version = FileConfinementVersion();
    if (version == 0) return true;
    struct landlock_ruleset_attr attr {};
    attr.handled_access_fs = HandledRights(version);
    const int ruleset = static_cast<int>(syscall(SYS_landlock_create_ruleset, &attr, sizeof attr, 0));
    if (ruleset < 0) return false;
    bool ok = true;
    for (const std::string& path : confinement.Readable)
        ok = ok && AddRule(ruleset, path.c_str(), ReadRights, attr.handled_access_fs);
    for (const std::string& path : confinement.Writable)
        ok = ok && AddRule(ruleset, path.c_str(), attr.handled_access_fs, attr.handled_access_fs);
    // Needed by an unprivileged process; it also keeps set-user-id programs from gaining anything.
    ok = ok && prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && syscall(SYS_landlock_restrict_self, ruleset, 0) == 0;
    const int saved = errno;
    close(ruleset);
    errno = saved;
    return ok;
}
#else
int FileConfinementVersion() { return 0; }

bool ConfineChildFiles(const FileConfinement&) { return true; }
#endif
