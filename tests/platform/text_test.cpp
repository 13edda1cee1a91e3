// Text output: font registration and its checks, metrics, fitting into the editor's boxes, placement, clipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/font_image.h"
#include "platform/graphics.h"
#include "platform/text.h"

namespace {
// One character, 0xDC in hex, the same code the caption table below spells "\xdc"; LeftHalf is its
// "\xdd".
const std::string LowerHalf(1, static_cast<char>(220));
const std::string LeftHalf(1, static_cast<char>(221));

// Inclusive bounds of the drawn pixels. They start inside out, so the first pixel found sets all
// four; while Count is 0 they describe nothing, and a test has to check Count before it relies on
// them.
struct InkBox {
    int X1 = 1 << 30, Y1 = 1 << 30, X2 = -1, Y2 = -1, Count = 0;
};

// Scans the whole screen whatever the viewport is, and takes every non-zero pixel as ink. Anything
// left from an earlier drawing counts too, so tests that draw more than once call ClearDevice in
// between.
InkBox FindInk() {
    InkBox box;
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            if (Pixels[y][x] != 0) {
                box.X1 = std::min(box.X1, x);
                box.Y1 = std::min(box.Y1, y);
                box.X2 = std::max(box.X2, x);
                box.Y2 = std::max(box.Y2, y);
                ++box.Count;
            }
    return box;
}

std::vector<uint8_t> Bytes(FontImage image) { return {image.Data, image.Data + image.Size}; }

// Builds a font image whose header agrees with its glyph data: four name bytes, the length, the
// checksum, then the glyphs. Length and checksum are computed from the text passed in, so damage
// done to that text beforehand gets past the header checks. The name needs at least four
// characters.
std::vector<uint8_t> MakeImage(const char* name, const std::string& glyphs) {
    std::vector<uint8_t> image(name, name + 4);
    auto put = [&](uint32_t v) {
        // Low byte first: a length of 300 is stored as 44, 1, 0, 0.
        for (int i = 0; i < 4; ++i) image.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put(static_cast<uint32_t>(glyphs.size()));
    put(FontChecksum(reinterpret_cast<const uint8_t*>(glyphs.data()), glyphs.size()));
    image.insert(image.end(), glyphs.begin(), glyphs.end());
    return image;
}

// The glyph records without their header. The image must be no shorter than the header, since the
// subtraction is unsigned.
std::string GlyphText(FontImage image) {
    return {reinterpret_cast<const char*>(image.Data) + FontImageHeaderSize, image.Size - FontImageHeaderSize};
}

// Sets justification as well as font and size, so a call without the last two arguments goes back
// to left and top. Calling SetTextStyle alone leaves the justification as it was.
void Style(int font, int size, int horiz = LeftText, int vert = TopText) {
    SetTextStyle(font, 0, size);
    SetTextJustify(horiz, vert);
}

// The toolkit's fitting rule: the largest size whose width and height fit the box less a 3-pixel margin.
int FitSize(int font, int x1, int y1, int x2, int y2, const std::string& text) {
    // The margin is taken off at both ends: a box from 10 to 90 across and 10 to 40 down leaves w
    // = 87 - 13 = 74 and h = 37 - 13 = 24.
    int w = (x2 - 3) - (x1 + 3), h = (y2 - 3) - (y1 + 3), size = 0;
    do {
        ++size;
        SetTextStyle(font, 0, size);
    } while (TextWidth(text) <= w && TextHeight(text) <= h);
    // The loop stops at the first size that does not fit, so the one before it is the answer; the
    // text style is still set to the size that failed. A text too big even at size 1 also gives 1,
    // which is why FitsAtSizeOne exists.
    return size > 1 ? size - 1 : 1;
}

bool FitsAtSizeOne(int font, int x1, int y1, int x2, int y2, const std::string& text) {
    SetTextStyle(font, 0, 1);
    return TextWidth(text) <= (x2 - 3) - (x1 + 3) && TextHeight(text) <= (y2 - 3) - (y1 + 3);
}

// Fixture for the tests that draw or measure with the four fonts registered. An ASSERT that fails
// in SetUp keeps the test body from running, so no test works with a font missing.
class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGraphics();
        ResetFonts();
        ASSERT_EQ(RegisterFontFromMemory(SmallFontImage().Data, SmallFontImage().Size), 2);
        ASSERT_EQ(RegisterFontFromMemory(TriplexScriptFontImage().Data, TriplexScriptFontImage().Size), 7);
        ASSERT_EQ(RegisterFontFromMemory(TriplexFontImage().Data, TriplexFontImage().Size), 1);
        ASSERT_EQ(RegisterFontFromMemory(SimplexFontImage().Data, SimplexFontImage().Size), 6);
        ASSERT_EQ(GraphResult(), GrOk);
        // Any colour but 0 would do, because FindInk takes 0 for background.
        SetColor(15);
    }
};

TEST(FontRegistration, EachImageAnswersItsNumberByName) {
    struct Case {
        FontImage Image;
        const char* Name;
        int Number;
    };
    // The fonts are reset before each case, so the number has to come from the image itself and
    // not from how many were registered earlier.
    for (const Case& c : {Case{SmallFontImage(), "LITT", 2}, Case{TriplexScriptFontImage(), "TSCR", 7},
                          Case{TriplexFontImage(), "TRIP", 1}, Case{SimplexFontImage(), "SIMP", 6}}) {
        ResetFonts();
        // The name in the image has no terminating zero, hence a comparison of exactly four bytes.
        EXPECT_EQ(std::memcmp(c.Image.Data, c.Name, 4), 0);
        EXPECT_EQ(RegisterFontFromMemory(c.Image.Data, c.Image.Size), c.Number) << c.Name;
        EXPECT_EQ(GraphResult(), GrOk) << c.Name;
    }
}

TEST(FontRegistration, DamagedImagesAreRefusedWithoutReadingPastThem) {
    const std::vector<uint8_t> good = Bytes(SmallFontImage());
    const std::string text = GlyphText(SmallFontImage());
    // Each glyph record starts with the five characters "12345". Counted from there, the vertex
    // count is at 5 to 7, the left and right bounds at 8 and 9, and the coordinate pairs begin at
    // 10. So lastRecord + 12 is the first half of the second pair, and text.find("12345", 1000)
    // cuts the data cleanly between two records.
    const size_t lastRecord = text.rfind("12345");
    struct Case {
        const char* What;
        // A function, so each image is built only when its case runs. The lambdas refer to good,
        // text and lastRecord, which must therefore be declared before the table and outlive it.
        std::function<std::vector<uint8_t>()> Make;
    };
    // The offsets follow the header as MakeImage lays it out: 0 to 3 name, 4 to 7 length, 8 to 11
    // checksum. So d[3] spoils the name, d[4] the low byte of the length and d[10] the checksum,
    // while d[400] lies in the glyph data and leaves the header alone.
    const Case cases[] = {
        {"empty", [] { return std::vector<uint8_t>{}; }},
        {"shorter than the header", [&] { return std::vector<uint8_t>(good.begin(), good.begin() + 7); }},
        {"header alone", [&] { return std::vector<uint8_t>(good.begin(), good.begin() + 12); }},
        {"truncated by one byte", [&] { return std::vector<uint8_t>(good.begin(), good.end() - 1); }},
        {"one byte too many", [&] { auto d = good; d.push_back('\n'); return d; }},
        {"unknown name", [&] { auto d = good; d[3] = 'X'; return d; }},
        {"length field one more", [&] { auto d = good; ++d[4]; return d; }},
        {"length field one less", [&] { auto d = good; --d[4]; return d; }},
        {"flipped byte in the glyph data", [&] { auto d = good; d[400] ^= 0x01; return d; }},
        {"flipped checksum byte", [&] { auto d = good; d[10] ^= 0x80; return d; }},
        // Consistent header, broken glyph data: only the glyph checks can catch these.
        {"vertex count beyond the data", [&] { auto t = text; t.replace(lastRecord + 5, 3, "999"); return MakeImage("LITT", t); }},
        {"control character in a coordinate", [&] { auto t = text; t[30] = '\x01'; return MakeImage("LITT", t); }},
        {"blank inside a coordinate pair", [&] { auto t = text; t[lastRecord + 12] = ' '; return MakeImage("LITT", t); }},
        {"left bound after right bound", [&] { auto t = text; std::swap(t[8], t[9]); return MakeImage("LITT", t); }},
        {"letters in the count field", [&] { auto t = text; t[6] = 'A'; return MakeImage("LITT", t); }},
        {"fewer than 95 glyphs", [&] { return MakeImage("LITT", text.substr(0, text.find("12345", 1000))); }},
        {"a glyph too many", [&] { return MakeImage("LITT", text + text.substr(lastRecord)); }},
        {"no glyph data", [] { return MakeImage("LITT", ""); }},
    };
    for (const Case& c : cases) {
        ResetFonts();
        std::vector<uint8_t> image = c.Make();
        // An exact-size heap copy, so the address sanitizer sees any read past the end.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[std::max<size_t>(image.size(), 1)]);
        std::copy(image.begin(), image.end(), exact.get());
        // The empty case passes null with size 0, so it must be refused before any byte is looked
        // at.
        EXPECT_EQ(RegisterFontFromMemory(image.empty() ? nullptr : exact.get(), image.size()), GrInvalidFont)
            << c.What;
        EXPECT_EQ(GraphResult(), GrInvalidFont) << c.What;
        // Selecting font 2, the number the undamaged image would get, shows whether the refused
        // image was registered after all.
        SetTextStyle(2, 0, 1);
        EXPECT_EQ(GraphResult(), GrInvalidFontNum) << c.What << ": the font must stay unregistered";
    }
    EXPECT_FALSE(GraphErrorMsg(GrInvalidFont).empty());
}

TEST_F(TextTest, GlyphRecordsMayWrapAcrossLines) {
    std::string text = GlyphText(SmallFontImage());
    // Break the record of 'A' (the 34th line) inside its coordinates, as long records are in some .jhf files.
    size_t line = 0;
    // Glyphs start at the blank, code 32, so 'A' (65) is record 65 - 32 = 33 counting from zero.
    // Skipping 33 line ends puts line at the start of that record.
    for (int i = 0; i < 33; ++i) line = text.find('\n', line) + 1;
    // The coordinates begin at offset 10 of the record, so offset 20 falls after five whole pairs.
    text.insert(line + 20, "\n");
    // MakeImage computes length and checksum anew, which leaves the line break as the only thing
    // the loader could object to.
    std::vector<uint8_t> wrapped = MakeImage("LITT", text);

    Style(2, 6);
    OutTextXY(10, 10, "AAA");
    // Pixels holds one byte per pixel in one block, so sizeof serves as the number of elements.
    std::vector<uint8_t> before(&Pixels[0][0], &Pixels[0][0] + sizeof Pixels);
    ResetGraphics();
    ASSERT_EQ(RegisterFontFromMemory(wrapped.data(), wrapped.size()), 2);
    Style(2, 6);
    OutTextXY(10, 10, "AAA");
    EXPECT_TRUE(std::equal(before.begin(), before.end(), &Pixels[0][0]));
}

TEST_F(TextTest, WidthAndHeightGrowWithSize) {
    for (int font : {1, 2, 6, 7}) {
        int lastWidth = 0, lastHeight = 0;
        for (int size = 1; size <= 30; ++size) {
            SetTextStyle(font, 0, size);
            int width = TextWidth("Velmora"), height = TextHeight("Velmora");
            // Growth is strict from each size to the next. FitSize depends on it: it stops at the
            // first size that does not fit and would miss a larger one that did.
            EXPECT_GT(width, lastWidth) << "font " << font << " size " << size;
            EXPECT_GT(height, lastHeight) << "font " << font << " size " << size;
            EXPECT_EQ(TextHeight(""), height) << "height depends on font and size only";
            lastWidth = width;
            lastHeight = height;
        }
        SetTextStyle(font, 0, 1);
        // Stopping before 127 keeps c within a signed char. Even the narrowest glyph, and the
        // blank, must advance by at least one pixel at the smallest size.
        for (char c = 32; c < 127; ++c) EXPECT_GE(TextWidth(std::string(1, c)), 1) << "font " << font << " code " << int(c);
    }
}

TEST_F(TextTest, WidthIsTheSumOfTheGlyphAdvances) {
    Style(2, 12);  // the design size: every advance is a whole number of pixels
    EXPECT_EQ(TextWidth("Pig Phase"), TextWidth("Pig") + TextWidth(" ") + TextWidth("Phase"));
    // The literal is split because a hex escape takes every hex digit that follows: "\x01B" would
    // be the single character 0x1B. Codes without a glyph add nothing to the width.
    EXPECT_EQ(TextWidth("A\x01" "B\x7f\xc8"), TextWidth("AB"));
    EXPECT_EQ(TextWidth("\x01\x7f\xc8\xff"), 0);
    EXPECT_EQ(TextWidth(""), 0);
}

TEST_F(TextTest, ClosingNoticeLinesFifteenPixelsApartDoNotOverlap) {
    // Each line drawn alone keeps its ink inside rows y-7..y+7.
    for (int y : {75, 100, 125, 150, 200, 215, 230, 275, 400, 425, 460, 485, 510}) {
        ClearDevice();
        Style(2, 5, CenterText, VCenterText);
        OutTextXY(399, y, "Thank you for using Velmora, bye! Agjpqy");
        InkBox ink = FindInk();
        // Without ink the starting bounds would pass both checks below, so an empty screen has to
        // fail here.
        ASSERT_GT(ink.Count, 0);
        // Rows y-7 to y+7 are 15 rows. The lines at 215 and 230 then take 208 to 222 and 223 to
        // 237, and share none.
        EXPECT_GE(ink.Y1, y - 7);
        EXPECT_LE(ink.Y2, y + 7);
    }
}

TEST_F(TextTest, EveryCaptionOfTheScreensFitsItsBox) {
    struct Case {
        int Font, X1, Y1, X2, Y2;
        const char* Text;
        int MinSize;  // the size the box must still reach, so the caption stays readable
    };
    // The codes 0xDD and 0xDC are the half blocks, fitted like any other caption. The first box
    // shows how tight these are: 442 to 468 by 130 to 150 leaves 20 by 14 pixels for "100".
    const Case cases[] = {
        {2, 442, 130, 468, 150, "100", 4},
        {2, 442, 130, 468, 150, "\xdd", 4},
        {2, 104, 101, 133, 120, "100", 4},
        {2, 745, 10, 789, 29, "0.00", 4},
        {2, 260, 180, 299, 200, " 1.00", 4},
        {2, 190, 350, 225, 370, "0.60", 4},
        {2, 745, 10, 789, 29, "\xdc", 4},
        {2, 590, 10, 744, 29, "Pigment Turbulence", 4},
        {2, 590, 180, 744, 199, "Normal Turbulence", 4},
        {2, 630, 70, 744, 89, "P_Turb Lambda", 4},
        {2, 630, 240, 744, 259, "N_Turb Lambda", 4},
        {2, 200, 280, 259, 310, "W_Scale", 4},
        {2, 630, 385, 719, 410, "Roughness", 4},
        {2, 100, 10, 168, 40, "Color1", 4},
        {2, 445, 20, 465, 50, "R", 4},
        {2, 488, 20, 508, 50, "G", 4},
        {2, 531, 20, 551, 50, "B", 4},
        {2, 300, 555, 499, 579, "Press <Enter> to continue", 4},
        {2, 10, 560, 295, 590, "for the Mandel function (10-256):", 4},
        {2, 10, 560, 295, 590, "Enter Filename to Save to:", 4},
        {2, 10, 560, 295, 590, "Select Color to Spread to", 4},
        {1, 10, 10, 90, 40, "Pigment", 4},
        {1, 10, 180, 90, 210, "Normal", 4},
        {6, 8, 50, 92, 90, "gradient x", 4},
        {6, 8, 50, 92, 90, "leopard", 4},
        {6, 8, 50, 92, 90, "hexagon", 4},
        {6, 10, 90, 90, 120, "Xparent %", 4},
        {6, 200, 525, 289, 555, "Append", 4},
        {6, 10, 485, 90, 555, "Quit", 4},
        {7, 100, 75, 699, 160, "Velmora", 12},
        {7, 416, 445, 660, 535, "Velmora", 12},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(FitsAtSizeOne(c.Font, c.X1, c.Y1, c.X2, c.Y2, c.Text)) << c.Text;
        EXPECT_GE(FitSize(c.Font, c.X1, c.Y1, c.X2, c.Y2, c.Text), c.MinSize) << c.Text;
    }
}

TEST_F(TextTest, JustificationPlacesTheCell) {
    // The half blocks ink their cell's edges exactly: the lower half its full width and bottom row, the left half
    // its left column and full height.
    SetTextStyle(2, 0, 5);
    const int w = TextWidth(LowerHalf), h = TextHeight(LowerHalf);
    struct Case {
        int Horiz, Vert;
        int Left, Right, Top, Bottom;  // expected cell at the point (400, 300)
    };
    // The edges are inclusive and the point belongs to the cell. With w = 9 and h = 15, left and
    // top give columns 400 to 408 and rows 300 to 314, right and bottom give 392 to 400 and 286 to
    // 300, and centred gives 396 to 404 and 293 to 307.
    const Case cases[] = {
        {LeftText, TopText, 400, 400 + w - 1, 300, 300 + h - 1},
        {RightText, BottomText, 400 - w + 1, 400, 300 - h + 1, 300},
        {CenterText, VCenterText, 400 - w / 2, 400 - w / 2 + w - 1, 300 - h / 2, 300 - h / 2 + h - 1},
    };
    for (const Case& c : cases) {
        ClearDevice();
        Style(2, 5, c.Horiz, c.Vert);
        OutTextXY(400, 300, LowerHalf);
        InkBox lower = FindInk();
        EXPECT_EQ(lower.X1, c.Left);
        EXPECT_EQ(lower.X2, c.Right);
        EXPECT_EQ(lower.Y2, c.Bottom);
        ClearDevice();
        // The lower half block cannot show where the cell begins at the top, so the left half
        // block, drawn in the same style, supplies that edge.
        OutTextXY(400, 300, LeftHalf);
        InkBox left = FindInk();
        EXPECT_EQ(left.X1, c.Left);
        EXPECT_EQ(left.Y1, c.Top);
        EXPECT_EQ(left.Y2, c.Bottom);
    }
    // First and last row add up to twice the centre. With h = 15 they are 293 and 307, exactly
    // 600; with h = 16 they are 292 and 307, one less, which is as near as an even height can
    // come.
    EXPECT_LE(std::abs((300 - h / 2) + (300 - h / 2 + h - 1) - 600), 1) << "a centred cell is centred on y";
}

TEST_F(TextTest, CentredWordsAreCentredOnThePoint) {
    for (int font : {1, 2, 6, 7}) {
        ClearDevice();
        Style(font, 6, CenterText, VCenterText);
        OutTextXY(400, 300, "Velmora");
        InkBox ink = FindInk();
        int h = TextHeight("Velmora");
        // X1 + X2 is twice the middle of the ink, so 6 allows it to be three pixels off: ink need
        // not fill the width of its glyphs evenly.
        EXPECT_LE(std::abs(ink.X1 + ink.X2 - 800), 6) << "font " << font;
        EXPECT_GE(ink.Y1, 300 - h / 2) << "font " << font;
        EXPECT_LE(ink.Y2, 300 - h / 2 + h - 1) << "font " << font;
    }
}

TEST_F(TextTest, HalfBlocksInkTheLowerAndTheLeftHalfOfTheCell) {
    Style(2, 8);
    const int w = TextWidth(LowerHalf), h = TextHeight(LowerHalf);
    OutTextXY(100, 100, LowerHalf);
    InkBox lower = FindInk();
    EXPECT_EQ(lower.X1, 100);
    EXPECT_EQ(lower.X2, 100 + w - 1);
    // An odd height gives the extra row to the lower half: with h = 21 the block starts at row 110
    // and has 11 rows.
    EXPECT_EQ(lower.Y1, 100 + h / 2);
    EXPECT_EQ(lower.Y2, 100 + h - 1);
    // The ink count equals the area of its bounding box only if there are no holes.
    EXPECT_EQ(lower.Count, (lower.X2 - lower.X1 + 1) * (lower.Y2 - lower.Y1 + 1)) << "a solid block";

    ClearDevice();
    OutTextXY(100, 100, LeftHalf);
    InkBox left = FindInk();
    EXPECT_EQ(left.X1, 100);
    // Half of an odd width can be rounded either way, hence the tolerance of one column.
    EXPECT_NEAR(left.X2, 100 + w / 2 - 1, 1);
    EXPECT_EQ(left.Y1, 100);
    EXPECT_EQ(left.Y2, 100 + h - 1);
    EXPECT_EQ(left.Count, (left.X2 - left.X1 + 1) * (left.Y2 - left.Y1 + 1)) << "a solid block";
}

TEST_F(TextTest, CodesWithoutAGlyphDrawNothing) {
    Style(2, 8);
    // Picks the edges of the ranges: 0x1F just before the blank, 0x7F just after the last glyph,
    // and 0xDE just after the left half block.
    OutTextXY(100, 100, "\x01\x1f\x7f\x80\xc8\xde\xff");
    EXPECT_EQ(FindInk().Count, 0);
}

TEST_F(TextTest, ClippingKeepsTextInsideTheViewport) {
    // A viewport of 50 by 20 pixels. Text positions count from its corner, so (49, 10) below is
    // (149, 110) on the screen, while FindInk reports screen positions.
    SetViewPort(100, 100, 149, 119, true);
    Style(2, 5, RightText, VCenterText);
    OutTextXY(49, 10, "Pigment Turbulence");  // ends at the viewport's right edge, as a prompt's typed text does
    SetViewPort(0, 0, ScreenWidth - 1, ScreenHeight - 1, true);
    InkBox ink = FindInk();
    ASSERT_GT(ink.Count, 0);
    EXPECT_GE(ink.X1, 100);
    EXPECT_LE(ink.X2, 149);
    EXPECT_GE(ink.Y1, 100);
    EXPECT_LE(ink.Y2, 119);
    EXPECT_GE(ink.X2, 145) << "the text's end stays in view";

    ClearDevice();
    // The same text without clipping: it shows that the text really is wider than the viewport, so
    // the bounds above were kept by clipping.
    SetViewPort(100, 100, 149, 119, false);
    OutTextXY(49, 10, "Pigment Turbulence");
    EXPECT_LT(FindInk().X1, 100) << "without clipping the text runs out of the viewport";
}

TEST_F(TextTest, HugeTextIsSafeAndItsMetricsStaySixteenBit) {
    // 32767 is the largest signed 16-bit value. Three hundred letters at that size add up to far
    // more, so the width must stop at the limit.
    Style(7, 32767, CenterText, VCenterText);
    EXPECT_EQ(TextWidth(std::string(300, 'W')), 32767) << "a 16-bit caller must not see the width wrap";
    EXPECT_EQ(TextHeight("W"), 32767);
    // These draws have no expectation of their own; they have to finish although positions and
    // sizes together go far beyond both the screen and 16 bits.
    OutTextXY(-30000, 30000, "Velmora");
    OutTextXY(400, 300, std::string(300, 'W'));
    Style(2, 1);
    OutTextXY(32000, -32000, "Velmora");
}

TEST_F(TextTest, StrokesAreOnePixelWideAndXorDrawsEachPixelOnce) {
    Style(1, 9);
    OutTextXY(50, 50, "Pigment #8");
    std::vector<uint8_t> copy(&Pixels[0][0], &Pixels[0][0] + sizeof Pixels);

    ClearDevice();
    // The first drawing used the default thickness. Equal pixels therefore show that text ignores
    // the line thickness, and the check on Graph.Thickness that drawing text leaves the setting in
    // place for lines.
    SetLineThickness(3);
    SetWriteMode(XorPut);
    // On a cleared screen XOR gives the same picture only if no pixel is drawn twice: 15 ^ 15 is
    // 0, so a pixel shared by two strokes would vanish.
    OutTextXY(50, 50, "Pigment #8");
    EXPECT_TRUE(std::equal(copy.begin(), copy.end(), &Pixels[0][0])) << "joints and crossings are not cancelled";
    EXPECT_EQ(Graph.Thickness, 3);
    OutTextXY(50, 50, "Pigment #8");
    EXPECT_EQ(FindInk().Count, 0) << "a second XOR draw erases the text";
}

TEST(TextDefaultFont, UnregisteredFontsFallBackToTheBuiltInStrokes) {
    ResetGraphics();
    ResetFonts();
    // Fetches whatever result the resets left, so that the next one belongs to SetTextStyle.
    GraphResult();
    SetTextStyle(2, 0, 3);
    EXPECT_EQ(GraphResult(), GrInvalidFontNum);
    EXPECT_EQ(Graph.Font, 0);
    EXPECT_GT(TextWidth("R"), 0);
    EXPECT_GT(TextHeight("R"), 0);
    // Font 0 chosen on purpose is no error; only falling back to it is reported.
    SetTextStyle(0, 0, 3);
    EXPECT_EQ(GraphResult(), GrOk);
}
}  // namespace
