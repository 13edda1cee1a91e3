/*
 * Checks button lookup, button flashes, timed field texts and the typing rules of prompts. The
 * fixture puts two overlapping buttons and two fields with different rules on "Main" before each
 * test. Prompts run through RunWith on a scripted key queue and leave their answer in Typed; waits
 * are measured on Headless.Clock, so no test waits in real time for them.
 */
#include "toolkit/input.h"

#include <gtest/gtest.h>

#include "platform/graphics.h"
#include "support/harness.h"
#include "toolkit/screens.h"

namespace {
// Has static storage because RunWith takes a plain function pointer, and a lambda that captures
// nothing can still write here.
std::string Typed;

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartGraphicsForTest();
        // The buttons share x 50..60 and y 30..40, and "Over" is added second.
        AddButton("Main", 10, 10, 60, 40, 15, 7, 8, 0, 2, "Under");
        AddButton("Main", 50, 30, 100, 60, 15, 7, 8, 0, 2, "Over");
        AddField("Main", "General", 10, 560, 295, 590, 15, 7, 8, 0, 14, 2,
                 {.AllowLetters = true, .AllowDigits = true, .UpperCase = true});
        AddField("Main", "Zero", 10, 100, 100, 130, 15, 7, 8, 0, 14, 2, {.AllowDigits = true});
    }
};

TEST_F(InputTest, ButtonAtTakesTheLaterOfOverlappingButtonsAndIncludesEdges) {
    // (55, 35) lies in both buttons, so the order of adding decides. (49, 40) is one column left
    // of "Over" and still on the bottom edge of "Under".
    EXPECT_EQ(ButtonAt("Main", 55, 35)->Caption, "Over");
    EXPECT_EQ(ButtonAt("Main", 10, 10)->Caption, "Under");
    EXPECT_EQ(ButtonAt("Main", 49, 40)->Caption, "Under");
    EXPECT_EQ(ButtonAt("Main", 100, 60)->Caption, "Over");
    EXPECT_EQ(ButtonAt("Main", 101, 60), nullptr);
    EXPECT_EQ(ButtonAt("Main", 9, 10), nullptr);
    EXPECT_EQ(ButtonAt("Nowhere", 55, 35), nullptr);
}

TEST_F(InputTest, FlashWithZeroDelayLeavesTheButtonRaisedWithItsNewCaption) {
    Button& b = *ButtonAt("Main", 20, 20);
    b.Caption = "Renamed";
    FlashButton(b, 0);
    EXPECT_EQ(Headless.Clock, 0u);
    EXPECT_EQ(Pixels[10][20], 15);  // light top edge: raised
    EXPECT_EQ(Pixels[40][20], 8);   // dark bottom edge
    // The delay counts in the clock's own units: 250 moves it by 250. The hold of SetFieldText
    // counts in seconds, so 2 moves it by 2000.
    const uint32_t before = Headless.Clock;
    FlashButton(b, 250);
    EXPECT_EQ(Headless.Clock - before, 250u);
    EXPECT_EQ(Pixels[10][20], 15);
}

TEST_F(InputTest, SetFieldTextHoldsOnTheVirtualClock) {
    SetFieldText("Main", "General", "HELLO", 0);
    EXPECT_EQ(Headless.Clock, 0u);
    int ink = 0;
    // The field's box, 10..295 by 560..590, less three pixels of border on each side.
    for (int y = 563; y <= 587; ++y)
        for (int x = 13; x <= 292; ++x) ink += Pixels[y][x] == 14;
    EXPECT_GT(ink, 0);
    // A hold above zero wipes the text once the time has passed, so the inside must be colour 0
    // again; the hold of 0 above left its ink standing.
    SetFieldText("Main", "General", "HELLO", 2);
    EXPECT_EQ(Headless.Clock, 2000u);
    for (int y = 563; y <= 587; ++y)
        for (int x = 13; x <= 292; ++x) ASSERT_EQ(Pixels[y][x], 0) << x << "," << y;
    // An unknown field returns at once: the clock stays at 2000 instead of gaining 5000.
    SetFieldText("Main", "Missing", "HELLO", 5);
    EXPECT_EQ(Headless.Clock, 2000u);
}

struct PromptCase {
    const char* Field;
    int MaxLength;
    std::vector<int> Keys;
    const char* Expected;
};

// GoogleTest finds this by its name and argument types and uses it to describe a case.
void PrintTo(const PromptCase& c, std::ostream* os) { *os << c.Field << " max " << c.MaxLength << " -> \"" << c.Expected << '"'; }

class PromptFieldTest : public InputTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(PromptFieldTest, TypesUnderTheFieldsRules) {
    // Static so that the lambda can read it without a capture. The assignment stands apart because
    // a static initialiser runs only once and would keep the first case for all later ones.
    static PromptCase current;
    current = GetParam();
    Script script;
    for (int k : current.Keys) script.Key(k);
    const HeadlessResult r = RunWith(script, [] { Typed = PromptField("Main", current.Field, "?", current.MaxLength); });
    ASSERT_FALSE(r.Stopped) << r.StopReason;
    EXPECT_EQ(Typed, current.Expected);
    // An empty queue shows that the prompt read on to the final Enter and did not stop at the
    // maximum length.
    EXPECT_TRUE(Headless.Script.empty());
}

// Key 13 ends the entry and 8 deletes. With a maximum of 3, "abcd" stops at ABC, the delete leaves
// AB and 'e' makes ABE. A delete on an empty entry does nothing, and after a 0 the 72 still counts
// as the letter H.
INSTANTIATE_TEST_SUITE_P(
    Keys, PromptFieldTest,
    ::testing::Values(PromptCase{"General", 0, {'a', '1', 13}, ""},
                      PromptCase{"General", 1, {'y', 13}, "Y"},
                      PromptCase{"General", 1, {'y', 'n', 13}, "Y"},
                      PromptCase{"General", 1, {'y', 8, 'n', 13}, "N"},
                      PromptCase{"General", 8, {8, 's', 't', 13}, "ST"},
                      PromptCase{"General", 8, {0, 72, 13}, "H"},
                      PromptCase{"General", 8, {27, 9, 'a', 27, 13}, "A"},
                      PromptCase{"General", 8, {'.', ' ', '-', 'b', '2', 13}, "B2"},
                      PromptCase{"General", 3, {'a', 'b', 'c', 'd', 8, 'e', 13}, "ABE"},
                      PromptCase{"Zero", 6, {'1', '.', 'x', '2', 13}, "12"}));

TEST_F(InputTest, MissingFieldReturnsEmptyWithoutReadingAKey) {
    Script script;
    script.Key('a');
    const HeadlessResult r = RunWith(script, [] { Typed = PromptField("Main", "Missing", "?", 8); });
    EXPECT_FALSE(r.Stopped);
    EXPECT_EQ(Typed, "");
    // The one scripted key is still waiting.
    EXPECT_EQ(Headless.Script.size(), 1u);
}

TEST_F(InputTest, PromptRestoresTheViewportAndClipsToTheField) {
    // Unusual bounds with clipping off, so that a viewport left behind by the prompt would show.
    SetViewPort(5, 6, 700, 500, false);
    Script script;
    script.Type(std::string(8, 'W') + "\r");
    RunWith(script, [] { Typed = PromptField("Main", "General", "?", 8); });
    const ViewPort v = GetViewPort();
    EXPECT_EQ(v.X1, 5);
    EXPECT_EQ(v.Y2, 500);
    EXPECT_FALSE(v.Clip);
    // Nothing typed lands outside the field's inside.
    for (int x = 0; x <= 12; ++x) EXPECT_NE(Pixels[575][x], 14);
}
}  // namespace
