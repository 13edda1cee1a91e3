// history.cpp — two stacks of changes: those that can be undone and those that were undone (redo).
#include "editor/history.h"

#include <deque>
#include <vector>

#include "editor/color_map.h"
#include "editor/patterns.h"

namespace {
std::deque<HistoryStep> Undo;  // oldest first, so the oldest can be forgotten
std::vector<HistoryStep> Redo;
uint64_t Revision = 0;

// "Gen" sets the mandel count after its step, if any, was recorded: a step puts back a count only when it changed
// the count itself (a Load), so stepping never takes away the count the user generated with.
EditState KeepingMandelCount(const EditState& state, const HistoryStep& step) {
    EditState kept = state;
    if (step.Before.Texture.MandelValue == step.After.Texture.MandelValue) kept.Texture.MandelValue = MandelValue;
    return kept;
}
}  // namespace

EditState CaptureEditState() {
    EditState state;
    state.Texture = CaptureTexture();
    state.CurrentEntry = CurrentEntry;
    state.HighlightedEntry = HighlightedEntry;
    return state;
}

bool SameEditState(const EditState& a, const EditState& b) {
    return a.CurrentEntry == b.CurrentEntry && a.HighlightedEntry == b.HighlightedEntry &&
           SameTexture(a.Texture, b.Texture);
}

void RecordChange(const EditState& before, const EditState& after) {
    ++Revision;
    Undo.push_back({before, after});
    if (Undo.size() > MaxHistorySteps) Undo.pop_front();
    Redo.clear();
}

void ExtendLastChange(const EditState& after) {
    if (Undo.empty()) return;
    Undo.back().After = after;
    Redo.clear();
    ++Revision;
}

bool StepBack(EditState& state) {
    if (Undo.empty()) return false;
    ++Revision;
    Redo.push_back(Undo.back());
    Undo.pop_back();
    state = KeepingMandelCount(Redo.back().Before, Redo.back());
    return true;
}

bool StepForward(EditState& state) {
    if (Redo.empty()) return false;
    ++Revision;
    Undo.push_back(Redo.back());
    Redo.pop_back();
    state = KeepingMandelCount(Undo.back().After, Undo.back());
    return true;
}

void ClearHistory() {
    ++Revision;
    Undo.clear();
    Redo.clear();
}

void CopyHistory(std::vector<HistoryStep>& undo, std::vector<HistoryStep>& redo) {
    undo.assign(Undo.begin(), Undo.end());
    redo = Redo;
}

void RestoreHistory(const std::vector<HistoryStep>& undo, const std::vector<HistoryStep>& redo) {
    ++Revision;
    Undo.assign(undo.size() > MaxHistorySteps ? undo.end() - MaxHistorySteps : undo.begin(), undo.end());
    Redo.assign(redo.size() > MaxHistorySteps ? redo.end() - MaxHistorySteps : redo.begin(), redo.end());
}

uint64_t HistoryRevision() { return Revision; }

size_t UndoSteps() { return Undo.size(); }
size_t RedoSteps() { return Redo.size(); }
