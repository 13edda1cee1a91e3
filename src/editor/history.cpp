// history.cpp — two stacks of changes: those that can be undone and those that were undone (redo).
#include "editor/history.h"

#include <deque>
#include <vector>

#include "editor/color_map.h"
#include "editor/patterns.h"

namespace {
// Selections between two changes are no steps, so a change keeps both ends: undo shows the state just
// before it, redo the state it made.
struct Step {
    EditState Before, After;
};
std::deque<Step> Undo;  // oldest first, so the oldest can be forgotten
std::vector<Step> Redo;

bool SameTexture(const TextureSnapshot& a, const TextureSnapshot& b) {
    if (a.PatternIndex != b.PatternIndex || a.MandelValue != b.MandelValue) return false;
    for (const ValueInfo& info : ValueTable) {
        const bool same = info.Type == ValueType::Integer ? a.Params.*info.IntMember == b.Params.*info.IntMember
                                                          : a.Params.*info.RealMember == b.Params.*info.RealMember;
        if (!same) return false;
    }
    for (int n = 1; n <= 10; ++n) {
        const ColorMapEntry &x = a.Params.ColorMap[n], &y = b.Params.ColorMap[n];
        if (x.R != y.R || x.G != y.G || x.B != y.B || x.Filter != y.Filter) return false;
    }
    return true;
}

// "Gen" sets the mandel count after its step, if any, was recorded: a step puts back a count only when it changed
// the count itself (a Load), so stepping never takes away the count the user generated with.
EditState KeepingMandelCount(const EditState& state, const Step& step) {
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
    Undo.push_back({before, after});
    if (Undo.size() > MaxHistorySteps) Undo.pop_front();
    Redo.clear();
}

bool StepBack(EditState& state) {
    if (Undo.empty()) return false;
    Redo.push_back(Undo.back());
    Undo.pop_back();
    state = KeepingMandelCount(Redo.back().Before, Redo.back());
    return true;
}

bool StepForward(EditState& state) {
    if (Redo.empty()) return false;
    Undo.push_back(Redo.back());
    Redo.pop_back();
    state = KeepingMandelCount(Undo.back().After, Undo.back());
    return true;
}

void ClearHistory() {
    Undo.clear();
    Redo.clear();
}

size_t UndoSteps() { return Undo.size(); }
size_t RedoSteps() { return Redo.size(); }
