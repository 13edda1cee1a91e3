// recovery_offer.cpp — at start, the recovery folders of editors that no longer run: the newest that holds unsaved
// work is offered, those older than 30 days and those with nothing unsaved are removed, and a file that cannot be
// read (damaged, cut short, foreign, of a later version) is passed over without a word.
#include "recovery/recovery_offer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <vector>

#include "editor/history.h"
#include "editor/undo_command.h"
#include "platform/files.h"
#include "platform/owned_folder.h"
#include "recovery/recovery_file.h"
#include "recovery/recovery_home.h"
#include "recovery/recovery_keep.h"
#include "toolkit/input.h"

namespace {
constexpr time_t MaxAgeSeconds = 30 * 24 * 60 * 60;
const char* const Question = "Recover unsaved texture? (Y/N)";

struct LeftBehind {
    std::string Folder;
    int64_t WrittenNs = 0;  // the file's modification time to the nanosecond: editors that died in one second differ
    RecoveryRecord Record;
};

// True (with what it holds) for a folder worth offering; every other claimed folder is removed or let go here.
bool Examine(const std::string& folder, time_t now, LeftBehind& left) {
    const std::string file = folder + "/" + RecoveryFileName;
    struct stat info;
    const bool dated = stat(file.c_str(), &info) == 0 || stat(folder.c_str(), &info) == 0;
    if (dated && now - info.st_mtime > MaxAgeSeconds) {
        RemoveOwnedFolder(folder);
        return false;
    }
    std::string text;
    if (ReadWholeFile(file, MaxRecoveryFileBytes, text) != FileResult::Ok || !ParseRecoveryFile(text, left.Record)) {
        ReleaseOwnedFolder(folder);
        return false;
    }
    if (SameTexture(left.Record.Current.Texture, left.Record.Saved)) {
        RemoveOwnedFolder(folder);
        return false;
    }
    left.Folder = folder;
    left.WrittenNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return true;
}

bool AskRecover() {
    for (;;) {
        const std::string answer = PromptField("Main", "General", Question, 1);
        if (answer == "Y") return true;
        if (answer == "N") return false;
    }
}
}  // namespace

void OfferRecovery() {
    if (!RecoveryEnabled || RecoveryHome().empty()) return;
    const time_t now = std::time(nullptr);
    std::vector<LeftBehind> unsaved;
    for (const std::string& folder : ClaimOrphanedFolders(RecoveryHome(), RecoveryFolderPrefix)) {
        LeftBehind left;
        if (Examine(folder, now, left)) unsaved.push_back(std::move(left));
    }
    if (unsaved.empty()) return;
    std::sort(unsaved.begin(), unsaved.end(), [](const LeftBehind& a, const LeftBehind& b) {
        return a.WrittenNs != b.WrittenNs ? a.WrittenNs > b.WrittenNs : a.Folder < b.Folder;
    });
    // The others wait for a later start.
    for (size_t i = 1; i < unsaved.size(); ++i) ReleaseOwnedFolder(unsaved[i].Folder);
    const LeftBehind& newest = unsaved.front();
    HoldOfferedFolder(newest.Folder);
    const bool recover = AskRecover();
    HoldOfferedFolder("");
    SetFieldText("Main", "General", "", 0);
    if (!recover) {
        RemoveOwnedFolder(newest.Folder);
        return;
    }
    RestoreEditState(newest.Record.Current);
    RestoreHistory(newest.Record.Undo, newest.Record.Redo);
    SavedTexture = newest.Record.Saved;
    // The old file goes only once the texture lives on in this editor's own.
    if (KeepRecoveryNow())
        RemoveOwnedFolder(newest.Folder);
    else
        ReleaseOwnedFolder(newest.Folder);
}
