// private_mount.h — a small file system of its own for a test that needs a full disk or a read-only one: mounted in
// a mount namespace private to a forked child (see child_run.h), so nothing outside that child ever sees it.
#pragma once
#include <sched.h>
#include <sys/mount.h>

#include <string>

// Called in a forked child only: a tmpfs with options ("ro", "size=64k") on the existing folder. False where the
// system does not allow it (without root), and the caller skips.
inline bool MountPrivateTmpfs(const std::string& folder, const std::string& options) {
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}
