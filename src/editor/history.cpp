// history.cpp — two stacks of changes: those that can be undone and those that were undone (redo).
#include "editor/history.h"

#include <deque>
#include <vector>

#include "editor/color_map.h"

namespace {
// Selections between two changes are no steps, so a change keeps both ends: undo shows the state just
// before it, redo the state it made.
struct Step {
    EditState Before, After;
};
std::deque<Step> Undo;  // oldest first, so the oldest can be forgotten
std::vector<Step> Redo;
uint64_t Revision = 0;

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
    ++Revision;
}

void ExtendLastChange(const EditState& after) {
    if (Undo.empty()) return;
    Undo.back().After = after;
    Redo.clear();
    ++Revision;
}

uint64_t HistoryRevision() { return Revision; }

bool StepBack(EditState& state) {
    if (Undo.empty()) return false;
    Redo.push_back(Undo.back());
    Undo.pop_back();
    ++Revision;
    state = Redo.back().Before;
    return true;
}

bool StepForward(EditState& state) {
    if (Redo.empty()) return false;
    Undo.push_back(Redo.back());
    Redo.pop_back();
    ++Revision;
    state = Undo.back().After;
    return true;
}

void ClearHistory() {
    Undo.clear();
    Redo.clear();
    ++Revision;
}

size_t UndoSteps() { return Undo.size(); }
size_t RedoSteps() { return Redo.size(); }
