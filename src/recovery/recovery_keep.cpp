// recovery_keep.cpp — this editor's recovery file. On every wait the state hook compares the state with what it
// last handed over (a few hundred bytes, no system call) and, when anything changed, hands a copy of the record to
// the background writer, which formats and writes it off the pointer loop's path.
#include "recovery/recovery_keep.h"

#include "editor/history.h"
#include "platform/background_write.h"
#include "platform/folders.h"
#include "platform/graphics.h"
#include "platform/owned_folder.h"
#include "platform/system.h"
#include "recovery/recovery_file.h"
#include "recovery/recovery_home.h"
#include "toolkit/input.h"
#include "toolkit/mouse.h"

void (*RecoveryObserver)(const EditState&) = nullptr;

namespace {
struct RecoverySession {
    std::string Folder;   // "" while there is none
    std::string Trouble;  // why there is none, for the one notice
    bool Told = false;
    bool Handed = false;  // what follows was handed to the writer
    EditState State;
    TextureSnapshot Saved;
    uint64_t Revision = 0;
};
RecoverySession Session;

void KeepRecoveryCurrent() {
    const EditState now = CaptureEditState();
    const uint64_t revision = HistoryRevision();
    if (Session.Handed && revision == Session.Revision && SameEditState(now, Session.State) &&
        SameTexture(SavedTexture, Session.Saved))
        return;
    RecoveryRecord record;
    record.Current = now;
    record.Saved = SavedTexture;
    CopyHistory(record.Undo, record.Redo);
    Session.Handed = true;
    Session.State = now;
    Session.Saved = SavedTexture;
    Session.Revision = revision;
    if (RecoveryObserver) RecoveryObserver(now);
    WriteInBackground(Session.Folder + "/" + RecoveryFileName,
                      [record = std::move(record)] { return FormatRecoveryFile(record); });
}

void EndSession() {
    SetStateHook(nullptr);
    SetExitHook(nullptr);
    Session.Folder.clear();
}

// A clean way out: the file goes when the texture holds nothing unsaved, and stays for the next start otherwise.
void KeepOrRemoveAtExit() {
    KeepRecoveryCurrent();
    FinishBackgroundWrites();
    if (SameTexture(CaptureTexture(), SavedTexture))
        RemoveOwnedFolder(Session.Folder);
    else
        ReleaseOwnedFolder(Session.Folder);
    EndSession();
}
}  // namespace

void StartRecovery() {
    LetGoOfUnansweredOffer();
    if (!Session.Folder.empty()) {
        FinishBackgroundWrites();
        ReleaseOwnedFolder(Session.Folder);
        EndSession();
    }
    Session = RecoverySession{};
    if (!RecoveryEnabled) return;
    const std::string home = RecoveryHome();
    std::string error = home.empty() ? "neither XDG_STATE_HOME nor HOME names a folder" : "";
    if (error.empty() && MakeFolders(home, &error)) Session.Folder = MakeOwnedFolder(home, RecoveryFolderPrefix, error);
    if (Session.Folder.empty()) {
        Session.Trouble = home.empty() ? error : home + ": " + error;
        return;
    }
    SetStateHook(KeepRecoveryCurrent);
    SetExitHook(KeepOrRemoveAtExit);
    KeepRecoveryCurrent();
}

bool KeepRecoveryNow() {
    if (Session.Folder.empty()) return false;
    KeepRecoveryCurrent();
    return FinishBackgroundWrites();
}

void ServeRecoveryNotice() {
    if (Session.Told || !RecoveryEnabled) return;
    std::string why = Session.Trouble;
    if (why.empty() && !Session.Folder.empty()) {
        why = BackgroundWriteFailure();
        if (!why.empty()) why = Session.Folder + ": " + why;
    }
    if (why.empty()) return;
    Session.Told = true;
    WriteConsoleLine("velmora: cannot write the recovery file (" + why + "); editing goes on without it");
    SetLineThickness(1);
    SetWriteMode(CopyPut);
    SetFieldText("Main", "General", RecoveryOffMessage, 2);
    SetPointerDrawing();
}

std::string RecoveryFolder() { return Session.Folder; }
