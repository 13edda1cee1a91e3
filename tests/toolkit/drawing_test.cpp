#include "toolkit/drawing.h"

#include <gtest/gtest.h>

#include "platform/graphics.h"
#include "platform/text.h"
#include "support/harness.h"
#include "toolkit/screens.h"

namespace {
// Colours 1..4 show as L(ight), F(ace)/B(and), D(ark), and the fill; 0 as '.'.
const std::string Legend = ".LFDX";

class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override { StartGraphicsForTest(); }
};

TEST_F(DrawingTest, BevelBoxEdgesStepsAndDiagonals) {
    DrawBevelBox(1, 1, 10, 9, 1, 2, 3);
    const std::vector<std::string> expected = {
        "............",
        ".FLLLLLLLLF.",
        ".LFLLLLLLFD.",
        ".LLFLLLLFDD.",
        ".LLLFFFFDDD.",
        ".LLLFFFFDDD.",
        ".LLLFFFFDDD.",
        ".LLFDDDDFDD.",
        ".LFDDDDDDFD.",
        ".FDDDDDDDDF.",
        "............",
    };
    EXPECT_EQ(PixelRows(0, 0, 11, 10, Legend), expected);
}

TEST_F(DrawingTest, SunkenBevelSwapsOnlyTheEdges) {
    DrawBevelBox(0, 0, 9, 8, 3, 2, 1);
    const auto rows = PixelRows(0, 0, 9, 8, Legend);
    EXPECT_EQ(rows[0], "FDDDDDDDDF");
    EXPECT_EQ(rows[4], "DDDFFFFLLL");
    EXPECT_EQ(rows[8], "FLLLLLLLLF");
}

TEST_F(DrawingTest, FrameBoxRingsFromOutsideIn) {
    DrawFrameBox(1, 1, 9, 8, 1, 2, 3, 4);
    const std::vector<std::string> expected = {
        "...........",
        ".LLLLLLLLL.",
        ".LFFFFFFFD.",
        ".LFDDDDLFD.",
        ".LFDXXXLFD.",
        ".LFDXXXLFD.",
        ".LFLLLLLFD.",
        ".LFFFFFFFD.",
        ".LDDDDDDDD.",
        "...........",
    };
    EXPECT_EQ(PixelRows(0, 0, 10, 9, Legend), expected);
}

TEST_F(DrawingTest, FitTextSizeIsInclusiveAndNeverBelowOne) {
    SetTextStyle(2, 0, 3);
    const int w3 = TextWidth("100"), h3 = TextHeight("100");
    SetTextStyle(2, 0, 4);
    const int w4 = TextWidth("100"), h4 = TextHeight("100");
    ASSERT_TRUE(w4 > w3 || h4 > h3);
    // A box whose room is exactly the size-3 text fits it, and not size 4.
    const int x2 = 0 + 3 + w3 + 3, y2 = 0 + 3 + h3 + 3;
    EXPECT_EQ(FitTextSize(1, 0, 0, x2, y2, 2, "100"), 3);
    // Two lines need twice the height.
    EXPECT_EQ(FitTextSize(2, 0, 0, x2 + 1000, 0 + 3 + 2 * h3 + 3, 2, "100"), 3);
    // Boxes narrower than 7 pixels, or too small for size 1, give 1.
    EXPECT_EQ(FitTextSize(1, 10, 10, 15, 100, 2, "100"), 1);
    EXPECT_EQ(FitTextSize(1, 10, 10, 11, 11, 2, "100"), 1);
    EXPECT_EQ(FitTextSize(1, 0, 0, 2000, 7, 2, "100"), 1);
}

// Rows that hold ink of colour c between columns x1..x2.
std::vector<int> InkRows(int x1, int x2, int y1, int y2, int c) {
    std::vector<int> rows;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (Pixels[y][x] == c) {
                rows.push_back(y);
                break;
            }
    return rows;
}

// The centres of the separate runs of ink rows.
std::vector<double> InkBands(const std::vector<int>& rows) {
    std::vector<double> centres;
    size_t start = 0;
    for (size_t i = 1; i <= rows.size(); ++i) {
        if (i == rows.size() || rows[i] != rows[i - 1] + 1) {
            centres.push_back((rows[start] + rows[i - 1]) / 2.0);
            start = i;
        }
    }
    return centres;
}

// Line i of n sits at Y1 + ((Y2 - Y1) div (n + 1)) * i: 96, 117, 138 for y 75..160 and three lines.
TEST_F(DrawingTest, LabelLinesSitAtEvenStepsAndALeadingTildeKeepsThem) {
    DrawLabel(100, 75, 699, 160, 1, 2, 3, 0, 14, 2, "HIH~HIH~HIH");
    const auto three = InkBands(InkRows(104, 695, 78, 157, 14));
    ASSERT_EQ(three.size(), 3u);
    EXPECT_DOUBLE_EQ(three[1] - three[0], 21);
    EXPECT_DOUBLE_EQ(three[2] - three[1], 21);
    EXPECT_NEAR(three[1], 117, 3);  // capitals sit a little above the cell's centre

    DrawLabel(100, 75, 699, 160, 1, 2, 3, 0, 14, 2, "~HIH~HIH");
    const auto two = InkBands(InkRows(104, 695, 78, 157, 14));
    ASSERT_EQ(two.size(), 2u);
    EXPECT_DOUBLE_EQ(two[0], three[1]);
    EXPECT_DOUBLE_EQ(two[1], three[2]);
}

TEST_F(DrawingTest, ShowScreenOfUnknownNameLeavesTheScreen) {
    SetFillStyleSolid(5);
    FillBar(0, 0, 799, 599);
    ShowScreen("Nowhere", true);
    EXPECT_EQ(Pixels[300][400], 5);
    AddPanel("Empty", 0, 0, 0, 0, 1, 1, 1);
    ScreenRegistry.Screens.back().Panels.clear();
    ShowScreen("Empty", true);
    EXPECT_EQ(Pixels[300][400], 0);
}
}  // namespace
