// undo_command.h — Ctrl+Z and Ctrl+Y in the editor: the history applied and shown, "Undone"/"Redone" in "General".
#pragma once
#include "editor/history.h"

constexpr int UndoKey = 26;  // Ctrl+Z
constexpr int RedoKey = 25;  // Ctrl+Y, Ctrl+Shift+Z

// Called by start-up before the editor takes clicks: nothing to undo or redo, no message pending.
void StartUndoSession();
// Called by the event loop each pass: every queued Ctrl+Z and Ctrl+Y in the order typed, the other keys left
// where they are; takes "Undone"/"Redone" away again once its second is over.
void ServeUndoKeys();
void UndoCommand();
void RedoCommand();
// Called by undo, redo and the recovery: the state becomes the texture being edited and is shown whole.
void RestoreEditState(const EditState& state);
// Called by DispatchClick before an action: a standing "Undone"/"Redone" goes now, so it cannot erase what
// the action shows later.
void EndUndoMessage();
