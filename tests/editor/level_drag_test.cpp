// level_drag_test.cpp — a level bar pressed and held follows the pointer at every pointer cycle, as a click at each
// height would; the release ends it; the whole drag is one step of the history.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "editor/color_map.h"
#include "editor/history.h"
#include "editor/texture_params.h"
#include "editor/undo_command.h"
#include "platform/graphics.h"
#include "platform/mouse_driver.h"
#include "support/harness.h"

namespace {
constexpr int GreenX = 498;  // inside the green bar's zone, x 491..505

int GreenLevel() { return TextureParams.ColorMap[CurrentEntry].G; }

// The level a click at height y sets, with the pointer kept to the bars' height 53..127.
int LevelAt(int y) { return 121 - std::clamp(std::clamp(y, 53, 127), 58, 121); }

struct Cycle {
    int Level, PointerY;
};

TEST(LevelDrag, TheLevelFollowsThePointerEveryCycleWithinTheBarsHeight) {
    const int start = 90;
    const std::vector<int> heights = {80, 58, 20, 121, 300, 100};
    std::vector<Cycle> seen;  // after the press, then after each cycle of the drag
    auto note = [&] { seen.push_back({GreenLevel(), MouseDriver.Y}); };
    Script s;
    s.Enter().Hold(GreenX, start);
    for (int y : heights) {
        s.Move(GreenX, y);
        s.Steps.back().Before = note;  // runs as the cycle reads the pointer, after the previous cycle's work
    }
    s.Release(GreenX, heights.back());
    s.Steps.back().Before = note;
    size_t undoSteps = 0;
    int16_t minY = -1, maxY = -1;
    std::string greenField;
    uint8_t knobTop = 0, oldKnobPlace = 0;
    s.Do([&] {
        undoSteps = UndoSteps();
        minY = MouseDriver.MinY, maxY = MouseDriver.MaxY;
        greenField = LastTextIn("G");
        knobTop = Pixels[121 - LevelAt(100)][492];
        oldKnobPlace = Pixels[121 - LevelAt(start)][492];
    });
    s.TypeAhead(std::string(1, static_cast<char>(UndoKey))).Idle();
    const PaletteEntry before = Palette[41];
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;

    ASSERT_EQ(seen.size(), heights.size() + 1);
    EXPECT_EQ(seen[0].Level, LevelAt(start)) << "the press sets the level as a click does";
    for (size_t i = 0; i < heights.size(); ++i) {
        EXPECT_EQ(seen[i + 1].Level, LevelAt(heights[i])) << "cycle " << i + 1 << " at y " << heights[i];
        EXPECT_EQ(seen[i + 1].PointerY, std::clamp(heights[i], 53, 127)) << "cycle " << i + 1;
    }
    EXPECT_EQ(minY, 0);
    EXPECT_EQ(maxY, 599) << "the pointer reaches the whole screen again after the release";
    EXPECT_EQ(greenField, std::to_string(LevelToPercent(LevelAt(100))));
    EXPECT_EQ(knobTop, 15) << "the knob's light edge at its new height";
    EXPECT_EQ(oldKnobPlace, 7) << "and the bar's face where it was";
    EXPECT_EQ(undoSteps, 1u) << "the whole drag is one step";
    EXPECT_EQ(GreenLevel(), 0) << "undone at once: entry 10's green before the drag";
    (void)before;
}

// The same press lands on the bar three ways; the editor ends up the same: the level of the press, one step.
TEST(LevelDrag, PressAndReleaseWithoutMovementIsAClick) {
    struct Way {
        const char* Name;
        void (*Press)(Script&);
    };
    const Way ways[] = {
        {"click", [](Script& s) { s.Click(GreenX, 70); }},
        {"held, released in place", [](Script& s) { s.Hold(GreenX, 70).Release(GreenX, 70); }},
        {"held, still, released", [](Script& s) { s.Hold(GreenX, 70).Move(GreenX, 70).Idle().Release(GreenX, 70); }},
    };
    std::vector<uint8_t> firstScreen;
    for (const Way& way : ways) {
        Script s;
        s.Enter();
        way.Press(s);
        size_t steps = 0;
        s.Do([&] { steps = UndoSteps(); }).Move(700, 500).Idle();
        const HeadlessResult r = RunVelmora(s);
        ASSERT_TRUE(r.Stopped) << way.Name << ": " << r.StopReason;
        EXPECT_EQ(GreenLevel(), LevelAt(70)) << way.Name;
        EXPECT_EQ(steps, 1u) << way.Name;
        std::vector<uint8_t> screen(&Pixels[0][0], &Pixels[0][0] + sizeof Pixels);
        if (firstScreen.empty()) firstScreen = screen;
        EXPECT_TRUE(screen == firstScreen) << way.Name << " leaves another screen than a click";
    }
}

// Motion and release within one pointer cycle: the level ends where the button went up.
TEST(LevelDrag, TheReleaseHeightIsTheLastLevel) {
    Script s;
    s.Enter().Hold(GreenX, 100).Move(GreenX, 90).Release(GreenX, 64).Idle();
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    EXPECT_EQ(GreenLevel(), LevelAt(64));
    EXPECT_EQ(UndoSteps(), 1u);
}
}  // namespace
