/*
 * Checks the program from its first font to its exit code. Most tests play a Script through
 * RunVelmora and then look at the result, the console lines, the pixels or the screen registry,
 * all of which remain readable after the run. An empty Script stops at the title, which is enough
 * to have the fonts loaded and the screens built. Start-up failures are planted by replacing a
 * font source or by making the headless display fail.
 */
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "editor/patterns.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "platform/text.h"
#include "recovery/recovery.h"
#include "support/harness.h"
#include "toolkit/drawing.h"
#include "toolkit/screens.h"

namespace {
int TriplexLoads = 0;
std::vector<uint8_t> Damaged;

// Copies the good font and flips some bits of its middle byte, so the size stays right and only
// the content is wrong. The copy lives in Damaged because the returned image merely points into
// it.
FontImage DamagedScript() {
    const FontImage good = TriplexScriptFontImage();
    Damaged.assign(good.Data, good.Data + good.Size);
    Damaged[Damaged.size() / 2] ^= 0x5A;
    return {Damaged.data(), Damaged.size()};
}

// Counts the requests for the third font, which must stay at zero once the second has failed.
FontImage CountedTriplex() {
    ++TriplexLoads;
    return TriplexFontImage();
}

TEST(StartUpTest, DamagedSecondFontWritesOneLineAndStopsLoading) {
    FontImageSources[1] = DamagedScript;
    FontImageSources[2] = CountedTriplex;
    TriplexLoads = 0;
    const HeadlessResult r = RunVelmora(Script{});
    // The good sources go back before the checks, so that later tests start with whole fonts
    // whatever happens here.
    FontImageSources[1] = TriplexScriptFontImage;
    FontImageSources[2] = TriplexFontImage;
    EXPECT_TRUE(r.Exited);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(ConsoleLines.size(), 1u);
    EXPECT_EQ(TriplexLoads, 0);
    EXPECT_FALSE(Headless.DisplayOpen);
}

TEST(StartUpTest, NoDisplayGivesOneLineAndExitOne) {
    Script script;
    ResetHeadless();
    const HeadlessResult r = RunWith(script, [] {
        // Set inside the run, after the reset above, which could otherwise clear it.
        Headless.FailDisplay = true;
        RunVelmora();
    });
    EXPECT_TRUE(r.Exited);
    EXPECT_EQ(r.ExitCode, 1);
    ASSERT_EQ(ConsoleLines.size(), 1u);
    EXPECT_NE(ConsoleLines[0].find("display"), std::string::npos);
}

TEST(StartUpTest, TitleGradientStaysInsideItsRectangle) {
    const HeadlessResult r = RunVelmora(Script{});
    ASSERT_TRUE(r.Stopped) << "waits for Enter";
    EXPECT_EQ(Palette[100].B, 63);
    EXPECT_EQ(Palette[163].B, 0);
    for (int x = 54; x <= 745; ++x) {
        ASSERT_EQ(Pixels[54][x], 100) << x;
        ASSERT_EQ(Pixels[545][x], 163) << x;
    }
    EXPECT_EQ(Pixels[60][54], 100);
    // The first band is seven rows, 54 to 60. With 64 bands of seven only 448 of the 492 rows
    // would be filled, so some bands must be taller for row 545 to reach colour 163.
    EXPECT_EQ(Pixels[61][54], 101);
    // The well's face is black around the gradient: row 53 and 546, column 53 and 746.
    for (int x = 53; x <= 746; ++x) {
        ASSERT_EQ(Pixels[53][x], 0) << x;
        ASSERT_EQ(Pixels[546][x], 0) << x;
    }
    for (int y = 53; y <= 546; ++y) {
        ASSERT_EQ(Pixels[y][53], 0) << y;
        ASSERT_EQ(Pixels[y][746], 0) << y;
    }
    std::set<int> used;
    // Any column inside the gradient would do, as each row has one colour.
    for (int y = 54; y <= 545; ++y) used.insert(Pixels[y][60]);
    EXPECT_EQ(used.size(), 64u);
}

TEST(StartUpTest, OnlyEnterLeavesTheTitleAndTheCloserAndTheRunEndsWithZero) {
    Script script;
    script.Type("abc ").Key(27).Enter();  // keys before Enter are ignored
    script.Idle(2).ClickButton("Quit");
    // None of these keys may close the Closer: the run has to stop there, still waiting for a key.
    script.Type("xyz");
    HeadlessResult r = RunVelmora(script);
    ASSERT_TRUE(r.Stopped);
    EXPECT_NE(r.StopReason.find("key"), std::string::npos);
    EXPECT_TRUE(Headless.DisplayOpen) << "graphics stay on until Enter";
    EXPECT_EQ(Pixels[300][1], 11) << "the Closer's light-cyan frame";

    // The second run plays the whole script again from the title, now with the Enter that was
    // lacking.
    script.Enter();
    r = RunVelmora(script);
    EXPECT_TRUE(r.Exited);
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_FALSE(Headless.DisplayOpen);
}

TEST(StartUpTest, PatternButtonReadsGradientX) {
    Script script;
    script.Enter();
    RunVelmora(script);
    const Screen* main = FindScreen("Main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->Buttons.front().Caption, "gradient x");
    EXPECT_EQ(PatternIndex, 1);
}

// Every caption and label of every screen fits its box at size 1 or more, and so does every text a field shows.
TEST(StartUpTest, EveryCaptionFitsItsBoxAtSizeOne) {
    RunVelmora(Script{});
    // Measures with the text style it has just set, so the style must come first. Three pixels
    // stay free on each side: a box from 10 to 110 leaves 107 - 13 = 94 for the text.
    auto fits = [](int x1, int y1, int x2, int y2, int font, const std::string& text, int lines) {
        SetTextStyle(font, 0, 1);
        return TextWidth(text) <= (x2 - 3) - (x1 + 3) && lines * TextHeight(text) <= (y2 - 3) - (y1 + 3);
    };
    int checked = 0;
    for (const Screen& s : ScreenRegistry.Screens) {
        for (const Label& l : s.Labels) {
            EXPECT_TRUE(fits(l.X1, l.Y1, l.X2, l.Y2, l.Font, l.Text, 1)) << s.Name << ": " << l.Text;
            ++checked;
        }
        for (const Button& b : s.Buttons) {
            EXPECT_TRUE(fits(b.X1, b.Y1, b.X2, b.Y2, b.Font, b.Caption, 1)) << s.Name << ": " << b.Caption;
            ++checked;
        }
    }
    // Keeps the loops from passing on an empty or half-filled registry.
    EXPECT_GE(checked, 9 + 49 + 2);
    const Button& pattern = FindScreen("Main")->Buttons.front();
    // The button's caption changes with the pattern, so every name has to fit, not just the one
    // shown at the start. Names count from 1.
    for (int i = 1; i <= PatternCount; ++i)
        EXPECT_TRUE(fits(pattern.X1, pattern.Y1, pattern.X2, pattern.Y2, pattern.Font, PatternNames[i], 1))
            << PatternNames[i];
    // These texts are put into fields while the program runs, so the loops over labels and buttons
    // don't meet them.
    const std::vector<std::pair<std::string, std::string>> shown = {
        {"R", "100"},  {"Fil1", "100"}, {"BSca", "999.00"}, {"PLam", "999"}, {"PSiz", "999"},
        {"General", "for the Mandel function (10-256):"},   {"General", "Enter Filename to Save to:"},
        {"General", "Select Color to Spread to"},           {"General", "Only one Normal allowed!"},
        {"General", "Recover unsaved texture? (Y/N)"},      {"General", RecoveryOffMessage}};
    for (const auto& [name, text] : shown) {
        const Field* f = FindField("Main", name);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_TRUE(fits(f->X1, f->Y1, f->X2, f->Y2, f->Font, text, 1)) << name << ": " << text;
    }
}
}  // namespace
