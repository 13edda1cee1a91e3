// recovery_keep.h — this editor's recovery file: the texture being edited, its entry and its history, written off
// the pointer loop's path within moments of every change and before every prompt. A clean exit removes it unless
// the texture holds unsaved work.
#pragma once
#include <string>

#include "editor/history.h"

// Called by start-up once the start texture stands: this editor's recovery folder, and the hooks that keep its file
// current on every wait and keep or remove it at the exit. A session left open by an earlier run in this process
// (tests) is left as a crash would leave it. Does nothing more unless RecoveryEnabled.
void StartRecovery();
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
