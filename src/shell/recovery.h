// recovery.h — nothing lost in a crash: the texture being edited, its entry and its history live in a recovery file
// in this editor's own folder under $XDG_STATE_HOME/velmora/ (~/.local/state/velmora/ by default), written off the
// pointer loop's path within moments of every change and before every prompt. A clean exit removes it unless the
// texture holds unsaved work; the next start offers what an editor that no longer runs left unsaved.
#pragma once
#include <string>

#include "editor/history.h"

// Off unless the real program's start-up (or a test) turns it on.
extern bool RecoveryEnabled;

constexpr const char* RecoveryFolderPrefix = "editor-";
constexpr const char* RecoveryFileName = "recovery.txt";
// Said once in "General" when the recovery file cannot be written; the editor goes on without it.
constexpr const char* RecoveryOffMessage = "Cannot write recovery file!";

// $XDG_STATE_HOME/velmora, else $HOME/.local/state/velmora; "" when neither names an absolute folder.
std::string RecoveryHome();

// Called by start-up once the start texture stands: this editor's recovery folder, and the hooks that keep its file
// current on every wait and keep or remove it at the exit. A session left open by an earlier run in this process
// (tests) is left as a crash would leave it. Does nothing more unless RecoveryEnabled.
void StartRecovery();
// Called by start-up after StartRecovery: offers the newest unsaved texture of an editor that no longer runs.
void OfferRecovery();
// Called by StartRecovery: an offer whose question never got its answer in an earlier run of this process (tests)
// lets go of the folder it offered.
void LetGoOfUnansweredOffer();
// Called by the offer before it removes what it recovered: the state written to this editor's own file now; false
// when it could not be.
bool KeepRecoveryNow();
// Called by the event loop on each pass: says once, in "General" and on standard error, that the recovery file
// cannot be written.
void ServeRecoveryNotice();
// Called by tests: this editor's recovery folder, "" while there is none.
std::string RecoveryFolder();
// Watches every state handed to the background writer, as it is handed over; the soak sets it.
extern void (*RecoveryObserver)(const EditState& handed);
