// value_wheel_test.cpp — the wheel over the value fields of "Main": one notch is one unit of the value's last shown
// digit (ten with Shift), kept within the value's limits, shown in its format; notches less than a second apart on
// one field are one undo step; the wheel anywhere else does nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/color_map.h"
#include "editor/history.h"
#include "editor/texture_params.h"
#include "editor/undo_command.h"
#include "platform/headless/headless.h"
#include "support/harness.h"

namespace {
// Centres of fields and other spots on "Main".
constexpr HeadlessPoint Diff{207, 360}, Ambi{337, 360}, BSca{279, 190}, POct{767, 39}, PLam{767, 79}, Refr{467, 395},
    Fil3{178, 110}, R{455, 140}, G{498, 140}, B{541, 140};
constexpr HeadlessPoint General{150, 575}, DiffuseButton{145, 362}, Swatch2{148, 75}, Blank{450, 300};

const std::string CtrlZ(1, static_cast<char>(UndoKey));

// Value is a function because it must be read after the run, when the editor has set the texture.
// Before may be empty and is tested before it is called.
struct WheelCase {
    const char* Name;
    std::function<void(Script&)> Before;  // typing before the wheel, if any
    HeadlessPoint At;
    int Notches;
    bool Shift;
    std::function<double()> Value;
    double Expected;
    const char* Field;
    const char* Text;  // what the field shows afterwards
};

// Entry 10 is the one current when the editor starts, so the R, G and B fields show its levels.
double EntryTen(int16_t ColorMapEntry::*part) { return TextureParams.ColorMap[10].*part; }

// The digits shown are the starting point: a typed 0.127 stands as 0.13, so one notch gives 0.14,
// not 0.137. The colour fields step the level but show a percentage: ten levels up from 0 is level
// 10 of 63, shown as 15. At a limit the value stops instead of being refused: 6 octaves and a
// Shift notch give 10, not 16.
const WheelCase Cases[] = {
    {"a real, one notch up", {}, Diff, 1, false, [] { return TextureParams.Diff; }, 0.61, "Diff", "0.61"},
    {"a real, three down", {}, Diff, -3, false, [] { return TextureParams.Diff; }, 0.57, "Diff", "0.57"},
    {"Shift makes ten units", {}, Diff, 1, true, [] { return TextureParams.Diff; }, 0.70, "Diff", "0.70"},
    {"held at the limit", {}, Diff, 50, false, [] { return TextureParams.Diff; }, 1.0, "Diff", "1.00"},
    {"held at zero", {}, Ambi, -20, false, [] { return TextureParams.Ambi; }, 0.0, "Ambi", "0.00"},
    {"from the shown digits of a typed value",
     [](Script& s) { s.ClickButton("Diffuse").Type("0.127\r"); }, Diff, 1, false, [] { return TextureParams.Diff; },
     0.14, "Diff", "0.14"},
    {"a wide real", {}, BSca, 1, false, [] { return TextureParams.BSca; }, 1.01, "BSca", " 1.01"},
    {"an integer", {}, POct, 1, false, [] { return double(TextureParams.POct); }, 7, "POct", " 7"},
    {"an integer held at its limit", {}, POct, 1, true, [] { return double(TextureParams.POct); }, 10, "POct", "10"},
    {"a three-digit integer", {}, PLam, 1, true, [] { return double(TextureParams.PLam); }, 12, "PLam", " 12"},
    {"refraction is 0 or 1", {}, Refr, 3, false, [] { return double(TextureParams.Refr); }, 1, "Refr", "1"},
    {"a transparency with Shift", {}, Fil3, 1, true, [] { return double(TextureParams.ColorMap[3].Filter); }, 10,
     "Fil3", "10"},
    {"a transparency held at zero", {}, Fil3, -1, false, [] { return double(TextureParams.ColorMap[3].Filter); }, 0,
     "Fil3", "0"},
    {"green of the current entry", {}, G, 1, true, [] { return EntryTen(&ColorMapEntry::G); }, 10, "G", "15"},
    {"blue held at 63", {}, B, 1, false, [] { return EntryTen(&ColorMapEntry::B); }, 63, "B", "100"},
    {"red held at 0", {}, R, -1, false, [] { return EntryTen(&ColorMapEntry::R); }, 0, "R", "0"},
};

TEST(ValueWheel, StepsTheValueUnderThePointerWithinItsLimitsAndShowsItInItsFormat) {
    for (const WheelCase& c : Cases) {
        Script s;
        s.Enter();
        if (c.Before) c.Before(s);
        s.Wheel(c.At.X, c.At.Y, c.Notches, c.Shift).Idle();
        const HeadlessResult r = RunVelmora(s);
        ASSERT_TRUE(r.Stopped) << c.Name << ": " << r.StopReason;
        // Compared exactly, without a tolerance: a step must land on the same double as the
        // written number, so that no rounding error builds up from notch to notch.
        EXPECT_EQ(c.Value(), c.Expected) << c.Name;
        EXPECT_EQ(LastTextIn(c.Field), c.Text) << c.Name;
        EXPECT_EQ(CurrentEntry, 10) << c.Name << ": the wheel selects no entry";
    }
}

// The spots include ones that react to a click, a button and a colour swatch, so the wheel must
// not be taken for a click there either.
TEST(ValueWheel, DoesNothingAnywhereElse) {
    for (HeadlessPoint at : {General, DiffuseButton, Swatch2, Blank}) {
        EditState before;
        Script s;
        // The state is captured inside the script, once the editor is up, because starting it sets
        // the texture. The two turns differ in size, so a wrong step up would not be cancelled by
        // the one down.
        s.Enter().Do([&] { before = CaptureEditState(); }).Wheel(at.X, at.Y, 3).Wheel(at.X, at.Y, -2, true).Idle();
        const HeadlessResult r = RunVelmora(s);
        ASSERT_TRUE(r.Stopped) << r.StopReason;
        EXPECT_TRUE(SameEditState(before, CaptureEditState())) << at.X << "," << at.Y;
        EXPECT_EQ(UndoSteps(), 0u) << at.X << "," << at.Y;
    }
}

// Notches on Diffuse (0.60) with other things between them; afterwards the history's length and Diffuse after one undo.
struct RunCase {
    const char* Name;
    std::function<void(Script&)> Steps;
    size_t UndoSteps;
    double DiffAfterUndo;
};

// One notch up on Diffuse unless told otherwise, since every case is judged by Diffuse.
void Notch(Script& s, HeadlessPoint at = Diff, int notches = 1) { s.Wheel(at.X, at.Y, notches); }

// Each pointer cycle takes 2 ms of the virtual clock; a notch's time is taken after its cycle's wait.
void Later(Script& s, uint32_t ms) {
    // The clock is moved on while the script runs, without spending cycles on the wait. ms is
    // captured by value because Later has returned long before the step is carried out.
    s.Do([ms] { Headless.Clock += ms; });
}

// The cycles between two notches add 4 ms, so 995 makes 999 ms and still one step, while 996 makes
// a full second and two steps. When a run is broken, the last undo takes back only the final notch
// and leaves 0.61. In the last case 50 notches reach 1.00, the next changes nothing, and one down
// gives 0.99; as the run was never broken, one undo returns to 0.60.
const RunCase Runs[] = {
    {"three quick notches", [](Script& s) { Notch(s), Notch(s), Notch(s); }, 1, 0.60},
    {"999 ms apart", [](Script& s) { Notch(s), Later(s, 995), Notch(s); }, 1, 0.60},
    {"a second apart", [](Script& s) { Notch(s), Later(s, 996), Notch(s); }, 2, 0.61},
    {"another field between", [](Script& s) { Notch(s), Notch(s, Ambi), Notch(s); }, 3, 0.61},
    {"an undo between", [](Script& s) { Notch(s), s.TypeAhead(CtrlZ), Notch(s); }, 1, 0.60},
    {"a bar click between", [](Script& s) { Notch(s), s.Click(455, 90), Notch(s); }, 3, 0.61},
    {"notches that change nothing keep the run", [](Script& s) { Notch(s, Diff, 50), Notch(s), Notch(s, Diff, -1); },
     1, 0.60},
};

TEST(ValueWheel, NotchesLessThanASecondApartOnOneFieldAreOneUndoStep) {
    for (const RunCase& c : Runs) {
        Script s;
        s.Enter();
        c.Steps(s);
        size_t steps = 0;
        // The steps are counted before the closing Ctrl+Z, which takes one of them away.
        s.Do([&] { steps = UndoSteps(); }).TypeAhead(CtrlZ).Idle();
        const HeadlessResult r = RunVelmora(s);
        ASSERT_TRUE(r.Stopped) << c.Name << ": " << r.StopReason;
        EXPECT_EQ(steps, c.UndoSteps) << c.Name;
        EXPECT_DOUBLE_EQ(TextureParams.Diff, c.DiffAfterUndo) << c.Name;
    }
}
}  // namespace
