// value_wheel.cpp — wheel notches on value fields: the value as its field shows it, plus the notches, kept within
// 0..limit and read back from its format as a typed number would be. A quick run of notches on one field is one
// step of the history.
#include "editor/value_wheel.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "editor/color_map.h"
#include "editor/hand_motion.h"
#include "editor/history.h"
#include "editor/texture_params.h"
#include "editor/value_entry.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "toolkit/input.h"
#include "toolkit/mouse.h"
#include "toolkit/screens.h"

namespace {
struct WheelRun {
    std::string Field;  // "" when no run goes on
    uint32_t LastNotchAt = 0;
    uint64_t Revision = 0;  // the history as the run's step left it
} Run;

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first);
}

// One of the 36 values: stepped from the number its field shows, in units of its last digit.
void StepValue(const ValueInfo& info, int units) {
    const bool real = info.Type == ValueType::Real;
    const double unit = real ? 0.01 : 1.0;
    const double shown = ReadReal(Trimmed(FormatValue(info)));
    const double stepped = std::clamp(shown + units * unit, 0.0, info.Limit);
    SetValue(info, TypedValue(real, stepped));
    SetFieldText("Main", info.Field, FormatValue(info), 0);
}

void StepFilter(int entry, int units) {
    int16_t& filter = TextureParams.ColorMap[entry].Filter;
    filter = static_cast<int16_t>(std::clamp(filter + units, 0, 100));
    SetFieldText("Main", "Fil" + std::to_string(entry), std::to_string(filter), 0);
}

void StepLevel(int16_t& level, int units) {
    level = static_cast<int16_t>(std::clamp(level + units, 0, 63));
    ShowEntry(CurrentEntry);
}

// Steps the value shown in the field; false when the field shows no value.
bool StepField(const std::string& field, int units) {
    for (const ValueInfo& info : ValueTable)
        if (field == info.Field) {
            StepValue(info, units);
            return true;
        }
    for (int n = 1; n <= 10; ++n)
        if (field == "Fil" + std::to_string(n)) {
            StepFilter(n, units);
            return true;
        }
    ColorMapEntry& e = TextureParams.ColorMap[CurrentEntry];
    int16_t* level = field == "R" ? &e.R : field == "G" ? &e.G : field == "B" ? &e.B : nullptr;
    if (!level) return false;
    StepLevel(*level, units);
    return true;
}

// A notch within WheelRunMs of the last one on the same field, with nothing recorded in between, goes on the run.
bool ContinuesRun(const std::string& field, uint32_t now) {
    return Run.Field == field && now - Run.LastNotchAt < WheelRunMs && Run.Revision == HistoryRevision();
}
}  // namespace

void TurnWheelOnValue(int x, int y, int units) {
    const Field* field = FieldAt("Main", x, y);
    if (!field || units == 0) return;
    const std::string name = field->Name;
    SetLineThickness(1);
    SetWriteMode(CopyPut);
    const EditState before = CaptureEditState();
    if (StepField(name, units)) {
        const uint32_t now = Ticks();
        const bool continues = ContinuesRun(name, now);
        const EditState after = CaptureEditState();
        const bool changed = !SameEditState(before, after);
        if (changed) NoteWheelNotch();
        if (changed && continues) ExtendLastChange(after);
        else if (changed) RecordChange(before, after);
        // The run goes on from this notch; a notch that changed nothing starts none.
        Run = changed || continues ? WheelRun{name, now, HistoryRevision()} : WheelRun{};
    }
    SetPointerDrawing();
}
