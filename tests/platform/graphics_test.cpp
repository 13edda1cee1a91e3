/*
 * Checks the drawing calls by reading the global Pixels and Palette they write, and the record of
 * changed screen areas by collecting it with TakeDirty. Viewport, write mode, colour, thickness
 * and palette are global too, so a test, or each round of a loop over cases, starts with
 * ResetGraphics. The dirty tests then call TakeDirty once to drop earlier marks, as taking the
 * area also empties it. After that they draw or mark and compare the area with the pixels that
 * really changed or with a written list of rectangles.
 */
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/text.h"

namespace {
// Counts over the whole screen, so a stray pixel far from the shape shows as well. A count of
// colour 0 equal to the screen's size means that nothing is left drawn.
int CountColor(int c) {
    int n = 0;
    for (auto& row : Pixels)
        for (uint8_t p : row) n += p == c;
    return n;
}

TEST(GraphicsTest, ThickXorLinesTouchEachPixelOnceAtEverySlope) {
    // Horizontal, shallow, diagonal, steep and vertical lines, then one running leftwards, one
    // upwards and a single point.
    const int ends[][4] = {{100, 100, 140, 100}, {100, 100, 140, 113}, {100, 100, 140, 140}, {100, 100, 113, 140},
                           {100, 100, 100, 140}, {140, 100, 100, 127}, {100, 140, 140, 100}, {120, 120, 120, 120}};
    for (const auto& e : ends) {
        ResetGraphics();
        SetWriteMode(XorPut);
        SetLineThickness(3);
        SetColor(9);
        DrawLine(e[0], e[1], e[2], e[3]);
        // A line takes one step per pixel along its longer axis, both ends included. From 100,100
        // to 140,113 that is 40 + 1 = 41 steps, and the single point takes 1.
        const int steps = std::max(std::abs(e[2] - e[0]), std::abs(e[3] - e[1])) + 1;
        // On a black screen XOR leaves 9 where a pixel was touched once and 0 where it was touched
        // twice, so an overlap between steps lowers the count. 41 steps of three pixels must give
        // 123.
        EXPECT_EQ(CountColor(9), 3 * steps) << e[0] << "," << e[1] << "-" << e[2] << "," << e[3];
        // The same line again turns 9 ^ 9 into 0, so it must hit exactly the same pixels to clear
        // the screen.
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
    // Pixels is indexed by row first, so this is x 13 on row 10.
    EXPECT_EQ(Pixels[10][13], 4);
}

TEST(GraphicsTest, ViewportClipsAndOffsetsEverything) {
    ResetGraphics();
    // Both corners belong to the viewport, which makes it 10 by 10 pixels. Coordinates count from
    // its top-left corner, so y 5 lands on row 55.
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
    // Of the bar from -5 to 2 only 0 to 2 lies inside, so 3 by 3 pixels remain.
    EXPECT_EQ(CountColor(3), 9);
    // The origin stays at 100,50 and only the clipping ends, so x -20 now lands on column 80.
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
    // With XOR the second bar would turn 5 back into 0.
    FillBar(0, 0, 9, 9);
    EXPECT_EQ(Pixels[5][5], 5);
    FillBar(790, 590, 2000, 2000);
    FillBar(-3000, -3000, -1, -1);
    EXPECT_EQ(Pixels[599][799], 5);
    SetColor(2);
    // The line enters and leaves the screen outside its corners and passes through 0,0, where the
    // bar left 5. XOR with 2 gives 7 there.
    DrawLine(-100, -100, 900, 900);
    EXPECT_EQ(Pixels[0][0], 5 ^ 2) << "lines follow the write mode";
}

TEST(GraphicsTest, PaletteStartsWithTheSixteenStandardColours) {
    ResetGraphics();
    EXPECT_EQ(Palette[1].B, 42);
    // Levels run from 0 to 63. Entry 6 is brown, whose green is 21 and not the 42 of its red.
    EXPECT_EQ(Palette[6].G, 21);
    EXPECT_EQ(Palette[15].R, 63);
    SetPalette(21, 63, 1, 2);
    EXPECT_EQ(Palette[21].R, 63);
    EXPECT_EQ(Palette[21].B, 2);
}

// --- Marking what changed -------------------------------------------------------------------------------------

bool Inside(const ScreenRect& r, int x, int y) { return x >= r.X1 && x <= r.X2 && y >= r.Y1 && y <= r.Y2; }

// Only the first Count entries of Rects are valid.
bool Marked(const DirtyArea& a, int x, int y) {
    for (int i = 0; i < a.Count; ++i)
        if (Inside(a.Rects[i], x, y)) return true;
    return false;
}

// Every rectangle ends in a space, also the last one, and an empty area gives an empty string. The
// expected texts in the tests below are written that way.
std::string Describe(const DirtyArea& a) {
    std::string s;
    for (int i = 0; i < a.Count; ++i) {
        const ScreenRect& r = a.Rects[i];
        s += "(" + std::to_string(r.X1) + "," + std::to_string(r.Y1) + ")-(" + std::to_string(r.X2) + "," +
             std::to_string(r.Y2) + ") ";
    }
    return s;
}

// Every writer marks at least what it changed and, grown by a pixel, no more than the box around its changes.
TEST(GraphicsDirtyTest, EveryDrawingCallMarksWhatItChanged) {
    struct Case {
        const char* Name;
        std::function<void()> Draw;
    };
    // The two strokes overlap around the centre, where XOR with 15 twice restores the old pixels.
    // The changes therefore have a hole in the middle, which the marks may cover.
    auto pointer = [](int x, int y) {
        SetWriteMode(XorPut), SetLineThickness(3), SetColor(15);
        DrawLine(x - 4, y - 4, x + 4, y + 4);
        DrawLine(x - 4, y + 4, x + 4, y - 4);
    };
    const Case cases[] = {
        {"pixel", [] { PlotPixel(10, 10, 3, CopyPut); }},
        {"pixel in a viewport", [] { SetViewPort(100, 50, 200, 90, true), PlotPixel(3, 4, 7, XorPut); }},
        {"pixel clipped away", [] { SetViewPort(100, 50, 200, 90, true), PlotPixel(-1, 4, 7, XorPut); }},
        {"thin line", [] { SetColor(4), DrawLine(300, 25, 10, 20); }},
        {"thin XOR line, steep", [] { SetColor(4), SetWriteMode(XorPut), DrawLine(40, 590, 45, 3); }},
        {"3-pixel XOR line", [] { SetColor(9), SetWriteMode(XorPut), SetLineThickness(3), DrawLine(100, 100, 140, 113); }},
        {"pointer cross", [&] { pointer(400, 300); }},
        {"pointer cross at the top-left corner", [&] { pointer(0, 0); }},
        {"pointer cross at the bottom-right corner", [&] { pointer(799, 599); }},
        {"line clipped by the viewport", [] { SetViewPort(100, 50, 109, 59, true), SetColor(7), DrawLine(-20, 5, 30, 5); }},
        {"line outside the viewport", [] { SetViewPort(100, 50, 109, 59, true), SetColor(7), DrawLine(-20, -5, 30, -5); }},
        {"line past the screen, no clipping", [] { SetViewPort(100, 50, 109, 59, false), SetColor(7), DrawLine(-200, 5, 900, 5); }},
        {"line off the screen", [] { SetColor(7), DrawLine(-50, -10, -1, -30); }},
        {"3-pixel rectangle", [] { SetColor(2), SetLineThickness(3), DrawRectangle(20, 30, 120, 90); }},
        {"XOR rectangle in a viewport", [] { SetViewPort(104, 53, 403, 97, true), SetColor(15), SetWriteMode(XorPut), DrawRectangle(0, 0, 29, 44); }},
        {"bar", [] { SetFillStyleSolid(5), FillBar(500, 400, 300, 350); }},
        {"bar clipped by the viewport", [] { SetViewPort(10, 10, 50, 50, true), SetFillStyleSolid(5), FillBar(-5, 30, 90, 60); }},
        {"bar past the screen", [] { SetFillStyleSolid(5), FillBar(790, 590, 2000, 2000); }},
        {"centred text", [] { SetColor(14), SetWriteMode(XorPut), SetTextJustify(CenterText, VCenterText), OutTextXY(400, 300, "Gen"); }},
        {"text clipped by the viewport", [] { SetViewPort(5, 5, 40, 20, true), SetColor(14), SetWriteMode(XorPut), SetTextStyle(0, 0, 4), OutTextXY(-10, 0, "Append"); }},
        {"text at the right edge", [] { SetColor(14), SetWriteMode(XorPut), SetTextJustify(LeftText, TopText), OutTextXY(780, 590, "Main"); }},
        {"clear", [] { ClearDevice(); }},
    };
    // The fixed seed gives the same background in each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<uint8_t> before(sizeof Pixels);
    for (const Case& c : cases) {
        // A case leaves its viewport, write mode, thickness and text style behind, which would
        // shift the next one.
        ResetGraphics();
        for (auto& row : Pixels)
            for (uint8_t& p : row) p = static_cast<uint8_t>(random() | 1);  // never 0, so clearing changes all
        // Must come after the reset and before the drawing, so that only what the case marks is
        // left to collect.
        TakeDirty();
        std::memcpy(before.data(), Pixels, sizeof Pixels);
        c.Draw();
        const DirtyArea marked = TakeDirty();
        // The box starts inside out, so the first changed pixel sets all four sides. If x2 is
        // still -1 after the loops, nothing changed.
        int x1 = ScreenWidth, y1 = ScreenHeight, x2 = -1, y2 = -1, missed = 0;
        for (int y = 0; y < ScreenHeight; ++y)
            for (int x = 0; x < ScreenWidth; ++x) {
                // A pixel that already held the drawn colour is not counted as changed, so the box
                // can come out smaller than the drawn shape.
                if (Pixels[y][x] == before[y * ScreenWidth + x]) continue;
                x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
                missed += !Marked(marked, x, y);
            }
        EXPECT_EQ(missed, 0) << c.Name << ": changed but not marked; marked " << Describe(marked);
        if (x2 < 0) {
            // A call that was clipped away completely must not leave a mark either.
            EXPECT_EQ(marked.Count, 0) << c.Name << ": nothing changed; marked " << Describe(marked);
            continue;
        }
        // At the screen's edges the grown box runs from -1 to 800 or 600, which still fits the
        // 16-bit fields.
        const ScreenRect around{static_cast<int16_t>(x1 - 1), static_cast<int16_t>(y1 - 1), static_cast<int16_t>(x2 + 1),
                                static_cast<int16_t>(y2 + 1)};
        for (int i = 0; i < marked.Count; ++i) {
            const ScreenRect& r = marked.Rects[i];
            // Two opposite corners are enough, because both shapes are upright rectangles.
            EXPECT_TRUE(Inside(around, r.X1, r.Y1) && Inside(around, r.X2, r.Y2))
                << c.Name << ": marked " << Describe(marked) << "beyond the changes " << Describe({{around}, 1});
        }
    }
}

TEST(GraphicsDirtyTest, APaletteChangeMarksTheWholeScreenAndARepeatNothing) {
    ResetGraphics();
    TakeDirty();
    SetPalette(21, 63, 1, 2);
    DirtyArea marked = TakeDirty();
    ASSERT_EQ(marked.Count, 1);
    // A palette entry can show anywhere on the screen, so the mark covers all of it, whichever
    // pixels use entry 21.
    EXPECT_EQ(Describe(marked), "(0,0)-(799,599) ");
    // Neither call alters the entry: 277 keeps 21 in its low eight bits, and 127 keeps 63 in its
    // low six.
    SetPalette(21, 63, 1, 2);
    SetPalette(21 + 256, 63 + 64, 1, 2);  // the same entry and levels, as the adapter masks them
    EXPECT_EQ(TakeDirty().Count, 0);
}

TEST(GraphicsDirtyTest, MarksMergeIntoAFewRectanglesThatNeverOverlap) {
    struct Mark {
        int X1, Y1, X2, Y2;
    };
    struct Case {
        const char* Name;
        std::vector<Mark> Marks;
        std::string Want;
    };
    // Rectangles that overlap or touch, even at a corner, become one, while a gap of one column
    // keeps them apart. Four are kept at most: the fifth mark at 300,20 joins the one at 300,0,
    // which grows from 100 to 300 pixels, far less than the others would. In the last case the
    // grown rectangle reaches x 250 and so takes in those at 100 and 200, but not the one at 300.
    const Case cases[] = {
        {"corners in either order, cut to the screen", {{810, 5, 790, -3}}, "(790,0)-(799,5) "},
        {"off the screen", {{-10, -10, -1, 5}, {800, 0, 900, 10}}, ""},
        {"side by side", {{0, 0, 9, 9}, {10, 0, 19, 9}}, "(0,0)-(19,9) "},
        {"diagonal neighbours", {{0, 0, 0, 0}, {1, 1, 1, 1}}, "(0,0)-(1,1) "},
        {"apart", {{0, 0, 9, 9}, {11, 0, 19, 9}}, "(0,0)-(9,9) (11,0)-(19,9) "},
        {"a bridge joins both",
         {{0, 0, 9, 9}, {20, 0, 29, 9}, {10, 5, 19, 5}},
         "(0,0)-(29,9) "},
        {"a fifth goes to the one that grows least",
         {{0, 0, 9, 9}, {100, 0, 109, 9}, {200, 0, 209, 9}, {300, 0, 309, 9}, {300, 20, 309, 29}},
         "(0,0)-(9,9) (100,0)-(109,9) (200,0)-(209,9) (300,0)-(309,29) "},
        {"growing swallows the others it meets",
         {{0, 0, 9, 9}, {100, 0, 109, 9}, {200, 0, 209, 9}, {300, 0, 309, 9}, {0, 50, 250, 60}},
         "(0,0)-(250,60) (300,0)-(309,9) "},
    };
    for (const Case& c : cases) {
        ResetGraphics();
        TakeDirty();
        for (const Mark& m : c.Marks) MarkDirty(m.X1, m.Y1, m.X2, m.Y2);
        DirtyArea got = TakeDirty();
        // The order inside the area is not part of the promise, so the rectangles are sorted by
        // left edge and then by top edge, as the expected texts list them.
        std::sort(got.Rects, got.Rects + got.Count, [](const ScreenRect& a, const ScreenRect& b) {
            return a.X1 != b.X1 ? a.X1 < b.X1 : a.Y1 < b.Y1;
        });
        EXPECT_EQ(Describe(got), c.Want) << c.Name;
    }
}
}  // namespace
