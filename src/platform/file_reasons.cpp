// file_reasons.cpp — why the last read or write of this thread failed, in the words the batch messages use.
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/file_targets.h"
#include "platform/files.h"

namespace {
// Kept per thread, so a failure in one thread cannot replace the reason another is about to
// report. LockError counts only while LastReason is LockRefused; ClearFailure leaves it alone.
thread_local int LastReason = 0, LockError = 0;

// 30000 gives "30 s", 1500 gives "1500 ms".
std::string Duration(uint32_t ms) {
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}
}  // namespace

bool NoteFailure(int reason) {
    LastReason = reason;
    return false;
}

bool NoteLockRefused(int error) {
    LockError = error;
    return NoteFailure(LockRefused);
}

void ClearFailure() { LastReason = 0; }

namespace {
std::string Describe(int reason) {
    switch (reason) {
        // Nothing noted since ClearFailure.
        case 0: return "failed";
        case NotRegularFile: return "not a regular file";
        case WriteLockTimedOut: return "another writer held it for " + Duration(WriteLockTimeoutMs);
        // Recurses one level: LockError must never itself be LockRefused, or this would not end.
        case LockRefused: return "no lock can be taken on its folder (" + Describe(LockError) + ")";
        case EACCES:
        case EPERM: return "permission denied";
        case ENOSPC:
        case EDQUOT: return "disk full";
        case EROFS: return "read-only file system";
        case ENAMETOOLONG: return "name too long";
        case EFBIG: return "over the file-size limit";
        case EISDIR: return "is a folder";
        case ENOENT:
        case ENOTDIR: return "no such folder";
        case ELOOP: return "too many links";
        case ENXIO: return "no device or reader there";
        default: break;
    }
    // Copied first, because the text strerror returns must not be modified. Lowering an ASCII
    // capital turns "Input/output error" into "input/output error", like the phrases above.
    std::string text = std::strerror(reason);
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}
}  // namespace

std::string FileFailureReason() { return Describe(LastReason); }
