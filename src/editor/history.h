// history.h — the editing history: the whole texture and the colour-map position as they were before and
// after each change, kept as snapshots (a few hundred bytes each) instead of inverse operations. Every change of
// the texture reaches it through RecordChange or ExtendLastChange, so it is the record of all changes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "editor/texture_snapshot.h"

// Changes that can be undone; the oldest is forgotten beyond this.
constexpr size_t MaxHistorySteps = 1000;

struct EditState {
    TextureSnapshot Texture;
    int16_t CurrentEntry = 1, HighlightedEntry = 1;
};

// Selections between two changes are no steps, so a change keeps both ends: undo shows the state just before it,
// redo the state it made.
struct HistoryStep {
    EditState Before, After;
};

// The texture being edited and the editor's entry, taken from the globals.
EditState CaptureEditState();
bool SameEditState(const EditState& a, const EditState& b);

// Called by DispatchClick after an action that changed the texture, with the states before and after it.
// A new change drops the steps that could have been redone.
void RecordChange(const EditState& before, const EditState& after);
// Called by the wheel for a notch that continues a quick run on one field: the last step now ends at after, so the
// run stays one step. Redo steps stay dropped.
void ExtendLastChange(const EditState& after);
// Called by the undo command: the state before the last change, which moves to the redo steps; false when none.
// The mandel count stays as it is unless that change changed it.
bool StepBack(EditState& state);
// Called by the redo command: the state after the last undone change, which moves back; false when none.
// The mandel count stays as it is unless that change changed it.
bool StepForward(EditState& state);
// Called when the editing session starts: nothing to undo or redo.
void ClearHistory();
size_t UndoSteps();
size_t RedoSteps();
// Called by the recovery: every step that can be undone, oldest first, and every undone step, the next to redo last.
void CopyHistory(std::vector<HistoryStep>& undo, std::vector<HistoryStep>& redo);
// Called by the recovery after a crash: the history as CopyHistory gave it (the newest MaxHistorySteps of each).
void RestoreHistory(const std::vector<HistoryStep>& undo, const std::vector<HistoryStep>& redo);
// Called by the recovery on every wait and by whoever extends a step: changes with every step recorded, extended,
// undone or redone and with every clear or restore, so equal numbers mean the history is as it was seen then.
uint64_t HistoryRevision();
