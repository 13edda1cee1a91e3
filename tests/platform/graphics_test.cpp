#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
int CountColor(int c) {
    int n = 0;
    for (auto& row : Pixels)
        for (uint8_t p : row) n += p == c;
    return n;
}

TEST(GraphicsTest, ThickXorLinesTouchEachPixelOnceAtEverySlope) {
    const int ends[][4] = {{100, 100, 140, 100}, {100, 100, 140, 113}, {100, 100, 140, 140}, {100, 100, 113, 140},
                           {100, 100, 100, 140}, {140, 100, 100, 127}, {100, 140, 140, 100}, {120, 120, 120, 120}};
    for (const auto& e : ends) {
        ResetGraphics();
        SetWriteMode(XorPut);
        SetLineThickness(3);
        SetColor(9);
        DrawLine(e[0], e[1], e[2], e[3]);
        const int steps = std::max(std::abs(e[2] - e[0]), std::abs(e[3] - e[1])) + 1;
        EXPECT_EQ(CountColor(9), 3 * steps) << e[0] << "," << e[1] << "-" << e[2] << "," << e[3];
        DrawLine(e[0], e[1], e[2], e[3]);
        EXPECT_EQ(CountColor(0), ScreenWidth * ScreenHeight);
    }
}

TEST(GraphicsTest, OnePixelLineIncludesBothEnds) {
    ResetGraphics();
    SetColor(4);
    DrawLine(10, 10, 13, 10);
    EXPECT_EQ(CountColor(4), 4);
    EXPECT_EQ(Pixels[10][10], 4);
    EXPECT_EQ(Pixels[10][13], 4);
}

TEST(GraphicsTest, ViewportClipsAndOffsetsEverything) {
    ResetGraphics();
    SetViewPort(100, 50, 109, 59, true);
    SetColor(7);
    DrawLine(-20, 5, 30, 5);
    SetFillStyleSolid(3);
    FillBar(-5, -5, 2, 2);
    EXPECT_EQ(Pixels[55][100], 7);
    EXPECT_EQ(Pixels[55][109], 7);
    EXPECT_EQ(Pixels[55][99], 0);
    EXPECT_EQ(Pixels[55][110], 0);
    EXPECT_EQ(Pixels[50][100], 3);
    EXPECT_EQ(Pixels[52][102], 3);
    EXPECT_EQ(Pixels[49][100], 0);
    EXPECT_EQ(CountColor(3), 9);
    SetViewPort(100, 50, 109, 59, false);
    DrawLine(-20, 5, 30, 5);
    EXPECT_EQ(Pixels[55][80], 7) << "without clipping only the screen's edge limits";
    ClearDevice();
    EXPECT_EQ(CountColor(0), ScreenWidth * ScreenHeight) << "clearing ignores the viewport";
}

TEST(GraphicsTest, BarsAreCopiedWhateverTheWriteModeAndOffScreenIsSafe) {
    ResetGraphics();
    SetWriteMode(XorPut);
    SetFillStyleSolid(5);
    FillBar(0, 0, 9, 9);
    FillBar(0, 0, 9, 9);
    EXPECT_EQ(Pixels[5][5], 5);
    FillBar(790, 590, 2000, 2000);
    FillBar(-3000, -3000, -1, -1);
    EXPECT_EQ(Pixels[599][799], 5);
    SetColor(2);
    DrawLine(-100, -100, 900, 900);
    EXPECT_EQ(Pixels[0][0], 5 ^ 2) << "lines follow the write mode";
}

TEST(GraphicsTest, PaletteStartsWithTheSixteenStandardColours) {
    ResetGraphics();
    EXPECT_EQ(Palette[1].B, 42);
    EXPECT_EQ(Palette[6].G, 21);
    EXPECT_EQ(Palette[15].R, 63);
    SetPalette(21, 63, 1, 2);
    EXPECT_EQ(Palette[21].R, 63);
    EXPECT_EQ(Palette[21].B, 2);
}
}  // namespace
