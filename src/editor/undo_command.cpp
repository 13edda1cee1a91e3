// undo_command.cpp — undo and redo put a snapshot back and redraw everything that shows the texture.
// Their message stands for a second without holding the editor up, so Ctrl+Z can be pressed in quick succession.
#include "editor/undo_command.h"

#include <cstdint>
#include <string>

#include "editor/color_map.h"
#include "editor/history.h"
#include "editor/texture_view.h"
#include "editor/value_entry.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "toolkit/input.h"
#include "toolkit/mouse.h"

namespace {
constexpr uint32_t MessageMs = 1000;
bool MessageStanding = false;
uint32_t MessageShownAt = 0;

void ShowMessage(const std::string& text) {
    SetFieldText("Main", "General", text, 0);
    MessageStanding = true;
    MessageShownAt = Ticks();
}

// Draws in copy mode like any action, then gives the pointer its drawing state back.
void Step(bool (*step)(EditState&), const char* message) {
    SetLineThickness(1);
    SetWriteMode(CopyPut);
    EditState state;
    if (step(state)) {
        RestoreEditState(state);
        ShowMessage(message);
    } else {
        Beep(1);
    }
    SetPointerDrawing();
}
}  // namespace

void RestoreEditState(const EditState& state) {
    ApplyTexture(state.Texture);
    ShowWholeTexture(state.HighlightedEntry);
    CurrentEntry = state.CurrentEntry;
}

void StartUndoSession() {
    ClearHistory();
    MessageStanding = false;
}

void UndoCommand() { Step(StepBack, "Undone"); }
void RedoCommand() { Step(StepForward, "Redone"); }

void EndUndoMessage() {
    if (!MessageStanding) return;
    MessageStanding = false;
    SetFieldText("Main", "General", "", 0);
}

void ServeUndoKeys() {
    for (int key; (key = TakeKey({UndoKey, RedoKey})) >= 0;) {
        if (key == UndoKey)
            UndoCommand();
        else
            RedoCommand();
    }
    if (MessageStanding && Ticks() - MessageShownAt >= MessageMs) {
        SetLineThickness(1);
        SetWriteMode(CopyPut);
        EndUndoMessage();
        SetPointerDrawing();
    }
}
