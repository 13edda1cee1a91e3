/*
 * Plays scripted clicks and typing into the editor without a display, then checks the state it
 * leaves: parameters, pattern, colour map, palette and the texts last shown in fields. Most tests
 * make a whole run through RunVelmora, with a script that StartEditor begins. The ColorMapTest
 * cases instead set up graphics and screens themselves and call the colour map functions directly.
 * Both kinds read global state, so the checks on one run must come before the next run starts.
 */
#include <gtest/gtest.h>

#include "editor/color_map.h"
#include "editor/patterns.h"
#include "editor/texture_params.h"
#include "platform/graphics.h"
#include "shell/layouts.h"
#include "support/harness.h"
#include "toolkit/screens.h"

namespace {
// The Enter leaves the title screen, so whatever a test chains onto the returned script reaches
// the main screen.
Script StartEditor() {
    Script s;
    s.Enter();
    return s;
}

// Counts only the 100 Hz tones, the sound of a refused value; tones of another pitch are left out.
int Beeps() {
    int n = 0;
    for (const auto& [at, hz] : Headless.Tones) n += hz == 100;
    return n;
}

TEST(EditorTest, StartsWithTheDefaultTexture) {
    RunVelmora(StartEditor().Idle());
    // The texts are compared exactly, so the leading blanks count: an octave of 6 is shown as "
    // 6".
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"PTurb", "0.00"}, {"POct", " 6"},    {"POme", "0.50"},  {"PLam", "  2"},  {"PFre", " 1"},
        {"PPha", "0.00"},  {"NTurb", "0.00"}, {"NOct", " 6"},    {"NOme", "0.50"}, {"NLam", "  2"},
        {"NFre", " 1"},    {"NPha", "0.00"},  {"Bump", "0.00"},  {"BSca", " 1.00"}, {"Dent", "0.00"},
        {"DSca", " 1.00"}, {"Wrin", "0.00"},  {"WSca", " 1.00"}, {"Ripp", "0.00"}, {"RSca", " 1.00"},
        {"RFre", " 1"},    {"RPha", "0.00"},  {"Wave", "0.00"},  {"WvSc", " 1.00"}, {"WFre", " 1"},
        {"WPha", "0.00"},  {"Diff", "0.60"},  {"Cran", "0.00"},  {"Ambi", "0.10"}, {"Bril", "1.00"},
        {"Refl", "0.00"},  {"Refr", "0"},     {"Phon", "0.00"},  {"PSiz", "40"},   {"Spec", "0.00"},
        {"Roug", "0.05"}};
    for (const auto& [field, text] : expected) EXPECT_EQ(LastTextIn(field), text) << field;
    // The first 0 only fills index 0, so that red[n] belongs to entry n. Red falls by 7 an entry
    // from 63 to 0 while blue rises as 63 - red: entry 3 has red 49 and blue 14.
    const int red[11] = {0, 63, 56, 49, 42, 35, 28, 21, 14, 7, 0};
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(TextureParams.ColorMap[n].R, red[n]) << n;
        EXPECT_EQ(TextureParams.ColorMap[n].G, 0) << n;
        EXPECT_EQ(TextureParams.ColorMap[n].B, 63 - red[n]) << n;
        EXPECT_EQ(LastTextIn("Fil" + std::to_string(n)), "0") << n;
        // Entry n's swatch is painted with palette slot 20 + n, so the ten entries use slots 21 to
        // 30.
        EXPECT_EQ(Palette[20 + n].R, red[n]) << n;
    }
    EXPECT_EQ(CurrentEntry, 10);
    EXPECT_EQ(HighlightedEntry, 10);
    // Entry 10 is current and its blue level is 63, the top of the scale, which is shown as 100
    // percent.
    EXPECT_EQ(LastTextIn("B"), "100");
    EXPECT_EQ(FindScreen("Main")->Buttons.front().Caption, "gradient x");
}

struct EntryCase {
    const char* Caption;
    const char* Typed;  // '\r' ends each attempt
    // One beep is expected for each refused attempt in Typed.
    int Beeps;
    double Stored;
    // The field keeps the text as it was typed, not reformatted: "05" stores 5 and still shows
    // "05".
    const char* Shown;
};

// GoogleTest finds this overload through the argument's type and uses it to print a case readably.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.Caption << " stores " << c.Stored; }

class ValueEntryTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(ValueEntryTest, LimitsBeepAndAskAgain) {
    const EntryCase c = GetParam();
    RunVelmora(StartEditor().ClickButton(c.Caption).Type(c.Typed).Idle());
    EXPECT_EQ(Beeps(), c.Beeps);
    const ValueInfo* info = nullptr;
    // Finds the value by its button's caption. The std::string makes this a comparison of text and
    // not of pointers.
    for (const ValueInfo& v : ValueTable)
        if (std::string(v.Caption) == c.Caption) info = &v;
    ASSERT_NE(info, nullptr);
    EXPECT_DOUBLE_EQ(GetValue(*info), c.Stored);
    EXPECT_EQ(LastTextIn(info->Field), c.Shown);
}

// For B_Scale, 1000 and 1000.0 are both refused, giving two beeps before 999 is stored. Text that
// is no proper number is not refused: an empty entry, "." and "1.2.3" all store 0 without a beep,
// and the last two stay on show as typed.
INSTANTIATE_TEST_SUITE_P(
    Limits, ValueEntryTest,
    ::testing::Values(EntryCase{"P_Turb Octave", "11\r10\r", 1, 10, "10"},
                      EntryCase{"Refraction", "2\r1\r", 1, 1, "1"},
                      EntryCase{"Diffuse", "1.5\r1\r", 1, 1, "1"},
                      EntryCase{"B_Scale", "1000\r1000.0\r999\r", 2, 999, "999"},
                      EntryCase{"Ambient", "\r", 0, 0, "0"},
                      EntryCase{"Diffuse", "1.2.3\r", 0, 0, "1.2.3"},
                      EntryCase{"Pig Phase", ".5\r", 0, 0.5, ".5"},
                      EntryCase{"Phong", "5.\r.\r", 1, 0, "."},
                      EntryCase{"P_Size", "05\r", 0, 5, "05"},
                      EntryCase{"Diffuse", "1.01\r0.3\r", 1, 0.3, "0.3"}));

TEST(EditorTest, PatternButtonCyclesThroughFifteen) {
    Script s = StartEditor();
    // The names count from 1 and the button carries the current one, so click i asks for name 1 +
    // i. Fourteen clicks lead from pattern 1 to pattern 15.
    for (int i = 0; i < 14; ++i) s.ClickButton(PatternNames[1 + i]);
    // Runs a copy, so the Idle does not end up in s. The second run below replays the same
    // fourteen clicks and adds a fifteenth, which wraps round to pattern 1.
    RunVelmora(Script(s).Idle());
    EXPECT_EQ(PatternIndex, 15);
    EXPECT_EQ(FindScreen("Main")->Buttons.front().Caption, "agate");
    RunVelmora(s.ClickButton("agate").Idle());
    EXPECT_EQ(PatternIndex, 1);
    EXPECT_EQ(FindScreen("Main")->Buttons.front().Caption, "gradient x");
}

class ColorMapTest : public ::testing::Test {
protected:
    // These tests make no editor run, so the screens, a fresh parameter set and the current entry
    // are set here; otherwise values from an earlier test would carry over.
    void SetUp() override {
        StartGraphicsForTest();
        BuildScreens();
        TextureParams = TextureParams_t{};
        CurrentEntry = HighlightedEntry = 1;
    }
};

TEST_F(ColorMapTest, SpreadTruncatesARunningSum) {
    ColorMapEntry* map = TextureParams.ColorMap;
    map[1] = {0, 10, 0, 0};
    map[4] = {10, 0, 0, 0};
    SpreadEntries(1, 4);
    // Three steps lie between entries 1 and 4, so red moves by 10/3: 3.33 is stored as 3 and 6.67
    // as 6. The fraction is dropped only on storing; adding a truncated step of 3 would also give
    // 3 and 6, but green's fall from 10 to 6 and 3 fits the exact sum.
    EXPECT_EQ(map[2].R, 3);
    EXPECT_EQ(map[3].R, 6);
    EXPECT_EQ(map[2].G, 6);
    EXPECT_EQ(map[3].G, 3);
    EXPECT_EQ(CurrentEntry, 4);
    EXPECT_EQ(HighlightedEntry, 4);

    map[1].Filter = 40;
    map[10].Filter = 0;
    ResetColorMap();
    // The reset keeps the transparency of entries 1 and 10 and spreads between them in nine steps
    // of 40/9, or 4.44: 35.56 becomes 35, 31.11 becomes 31, and so on down to 4.
    const int filters[8] = {35, 31, 26, 22, 17, 13, 8, 4};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(map[i + 2].Filter, filters[i]) << i + 2;
    EXPECT_EQ(map[1].Filter, 40);

    map[5] = {1, 2, 3, 4};
    map[6] = {5, 6, 7, 8};
    // Neighbouring entries have nothing between them, so both keep their colours and only the
    // current entry moves.
    SpreadEntries(5, 6);
    EXPECT_EQ(map[5].R, 1);
    EXPECT_EQ(map[6].R, 5);
    EXPECT_EQ(CurrentEntry, 6);
}

TEST_F(ColorMapTest, LevelToPercentTruncates) {
    // The percentage is level * 100 / 63 with the fraction dropped: 32 gives 50.79 and so 50,
    // where rounding would give 51.
    const int cases[][2] = {{0, 0}, {1, 1}, {31, 49}, {32, 50}, {62, 98}, {63, 100}};
    for (const auto& c : cases) EXPECT_EQ(LevelToPercent(c[0]), c[1]) << c[0];
}

TEST_F(ColorMapTest, HighlightBoxMovesAndSwatchRecoloursThroughItsSlot) {
    DrawSwatches();
    // The box is drawn by exclusive or with 15, which turns slot 21 into 26. A corner drawn by two
    // crossing sides would flip back to 21.
    EXPECT_EQ(Pixels[53][104], 21 ^ 15) << "the box corner is drawn once";
    EXPECT_EQ(Pixels[53][110], 21 ^ 15);
    TextureParams.ColorMap[3] = {10, 20, 30, 0};
    CurrentEntry = 3;
    // Drawing the box again at its old place restores the pixels there. That needs
    // HighlightedEntry to still name swatch 1 while CurrentEntry is already 3.
    ShowEntry(3);
    EXPECT_EQ(Pixels[53][110], 21) << "box taken away from swatch 1";
    EXPECT_EQ(Pixels[53][170], 23 ^ 15) << "box on swatch 3";
    EXPECT_EQ(Pixels[75][170], 23) << "the swatch keeps its slot";
    EXPECT_EQ(Palette[23].R, 10);
    EXPECT_EQ(Palette[23].B, 30);
    // Slots 40, 41 and 42 carry the current entry's red, green and blue levels, one component
    // each.
    EXPECT_EQ(Palette[40].R, 10);
    EXPECT_EQ(Palette[41].G, 20);
    EXPECT_EQ(Palette[42].B, 30);
}

TEST(EditorTest, BarClicksSetLevelsFromTheHeight) {
    // The three clicks fall on the red, green and blue bars, and a higher click gives a higher
    // level: y 55 gives 63, y 90 gives 31 and y 127 gives 0.
    RunVelmora(StartEditor().ClickButton("Color1").Click(455, 90).Click(498, 55).Click(541, 127).Idle());
    EXPECT_EQ(CurrentEntry, 1);
    EXPECT_EQ(TextureParams.ColorMap[1].R, 31);
    EXPECT_EQ(LastTextIn("R"), "49");
    EXPECT_EQ(TextureParams.ColorMap[1].G, 63);
    EXPECT_EQ(TextureParams.ColorMap[1].B, 0);
    EXPECT_EQ(Palette[21].R, 31);
    EXPECT_EQ(Palette[21].G, 63);
    // A click between the zones does nothing.
    RunVelmora(StartEditor().ClickButton("Color1").Click(470, 90).Idle());
    EXPECT_EQ(TextureParams.ColorMap[1].R, 63);
}

TEST(EditorTest, SpreadAndCopyThroughTheSwatchPick) {
    // Entry 3 gets 40 % transparency; copy entry 3's colour onto entry 8, whose transparency stays.
    Script s = StartEditor();
    // This is entry 3's transparency field, x 164 to 193. The click also makes entry 3 current,
    // and so the source of the Copy below.
    s.Click(170, 110).Type("40\r");
    s.ClickButton("Copy").Click(320, 70);
    s.Idle();
    RunVelmora(s);
    EXPECT_EQ(TextureParams.ColorMap[3].Filter, 40);
    EXPECT_EQ(LastTextIn("Fil3"), "40");
    // Entry 8 began with red 14 and blue 49, so 49 and 14 can only have come from entry 3.
    EXPECT_EQ(TextureParams.ColorMap[8].R, 49);
    EXPECT_EQ(TextureParams.ColorMap[8].B, 14);
    EXPECT_EQ(TextureParams.ColorMap[8].Filter, 0);
    EXPECT_EQ(CurrentEntry, 8);
    EXPECT_EQ(LastTextIn("General"), "");

    // Spread from the current entry (10) down to the picked entry 1: the higher end ends current.
    RunVelmora(StartEditor().ClickButton("Spread").Click(110, 60).Idle());
    EXPECT_EQ(CurrentEntry, 10);
    EXPECT_EQ(TextsShownIn("General").front(), "Select Color to Spread to");
    // A press off the swatch row is ignored; the pick waits for one on the row.
    RunVelmora(StartEditor().ClickButton("Spread").Click(600, 300).Click(380, 60).Idle());
    // x 380 lies on entry 10, which is already current, so the pick ends with nothing to spread
    // and the message is cleared.
    EXPECT_EQ(CurrentEntry, 10);
    EXPECT_EQ(LastTextIn("General"), "");
}

TEST(EditorTest, NewKeepsPatternMandelAndEndTransparencies) {
    Script s = StartEditor();
    s.ClickButton("gradient x").Click(110, 110).Type("40\r").ClickButton("Diffuse").Type("0.3\r");
    s.ClickButton("Color2").Click(455, 90).ClickButton("New").Idle();
    RunVelmora(s);
    EXPECT_EQ(PatternIndex, 2);
    EXPECT_DOUBLE_EQ(TextureParams.Diff, 0.6);
    EXPECT_EQ(LastTextIn("Diff"), "0.60");
    EXPECT_EQ(TextureParams.ColorMap[1].Filter, 40);
    // The new 40 at entry 1 is spread down to the 0 at entry 10: 40 - 40/9 is 35.56, stored as 35.
    EXPECT_EQ(TextureParams.ColorMap[2].Filter, 35);
    EXPECT_EQ(TextureParams.ColorMap[2].R, 56);
    EXPECT_EQ(CurrentEntry, 10);
}

TEST(EditorTest, MainHasItsControlsAndNoOverlappingButtons) {
    RunVelmora(StartEditor().Idle());
    const Screen* main = FindScreen("Main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->Panels.size(), 7u);
    EXPECT_EQ(main->Labels.size(), 9u);
    EXPECT_EQ(main->Buttons.size(), 49u);
    EXPECT_EQ(main->Fields.size(), 50u);
    // Compares each pair once. The corners belong to the buttons, so two buttons sharing a single
    // row or column of pixels already overlap.
    for (size_t i = 0; i < main->Buttons.size(); ++i)
        for (size_t j = i + 1; j < main->Buttons.size(); ++j) {
            const Button &a = main->Buttons[i], &b = main->Buttons[j];
            const bool overlap = a.X1 <= b.X2 && b.X1 <= a.X2 && a.Y1 <= b.Y2 && b.Y1 <= a.Y2;
            EXPECT_FALSE(overlap) << a.Caption << " / " << b.Caption;
        }
    for (int n = 1; n <= 10; ++n) {
        const Field* f = FindField("Main", "Fil" + std::to_string(n));
        ASSERT_NE(f, nullptr);
        // Each field is 30 pixels wide and starts right after the one before: entry 1 covers 104
        // to 133 and entry 2 starts at 134. The clicks in the tests above rely on these positions.
        EXPECT_EQ(f->X1, 30 * n + 74);
        EXPECT_EQ(f->X2, 30 * n + 103);
    }
}
}  // namespace
