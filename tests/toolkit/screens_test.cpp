/*
 * Checks how the screen registry creates, finds and stores its records. The registry is global and
 * there is no fixture, so each test calls InitScreens first; otherwise screens from an earlier
 * test would be counted or found.
 */
#include "toolkit/screens.h"

#include <gtest/gtest.h>

TEST(ScreenRegistryTest, FirstAddCreatesLaterAddsExtend) {
    InitScreens();
    AddPanel("Main", 0, 0, 10, 10, 1, 2, 3);
    AddPanel("Other", 0, 0, 10, 10, 1, 2, 3);
    // Goes to "Main" although "Other" is the newer screen, so records are placed by name and not
    // by the latest screen.
    AddButton("Main", 0, 0, 10, 10, 1, 2, 3, 4, 2, "Go");
    ASSERT_EQ(ScreenRegistry.Screens.size(), 2u);
    EXPECT_EQ(ScreenRegistry.Screens[0].Name, "Main");
    EXPECT_EQ(ScreenRegistry.Screens[1].Name, "Other");
    const Screen* other = FindScreen("Other");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->Panels.size(), 1u);
    EXPECT_TRUE(other->Labels.empty() && other->Buttons.empty() && other->Fields.empty());
    EXPECT_EQ(FindScreen("Main")->Buttons.size(), 1u);
}

TEST(ScreenRegistryTest, NamesAreCaseSensitiveAndLaterFieldWins) {
    InitScreens();
    AddField("Main", "PTurb", 1, 1, 20, 20, 15, 7, 8, 0, 14, 2, {});
    // Same screen and name as the field before; X1 of 2 instead of 1 tells which one the lookup
    // returns.
    AddField("Main", "PTurb", 2, 2, 30, 30, 15, 7, 8, 0, 14, 2, {.AllowDigits = true});
    AddField("Other", "Only", 1, 1, 20, 20, 15, 7, 8, 0, 14, 2, {});
    EXPECT_EQ(FindScreen("main"), nullptr);
    const Field* f = FindField("Main", "PTurb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->X1, 2);
    EXPECT_TRUE(f->AllowDigits);
    // "Only" does exist, but on "Other": the lookup must not stray to another screen.
    EXPECT_EQ(FindField("Main", "Only"), nullptr);
    EXPECT_EQ(FindField("Missing", "PTurb"), nullptr);
    EXPECT_EQ(FindField("Main", "pturb"), nullptr);
}

TEST(ScreenRegistryTest, RecordsStayPutAsListsGrow) {
    InitScreens();
    AddButton("Main", 0, 0, 10, 10, 1, 2, 3, 4, 2, "First");
    // Kept across 500 more adds. The list must not move its records as it grows, as a plain vector
    // would, or pointers and references to them would dangle.
    const Button* first = &FindScreen("Main")->Buttons.front();
    for (int i = 0; i < 500; ++i) AddButton("Main", i, 0, i + 10, 10, 1, 2, 3, 4, 2, "More");
    EXPECT_EQ(first, &FindScreen("Main")->Buttons.front());
    EXPECT_EQ(first->Caption, "First");
}

TEST(ScreenRegistryTest, StringsAreCutTo255) {
    InitScreens();
    AddLabel("Main", 0, 0, 10, 10, 1, 2, 3, 4, 5, 2, std::string(300, 'x'));
    EXPECT_EQ(FindScreen("Main")->Labels.front().Text.size(), 255u);
}
