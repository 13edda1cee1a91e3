// declaration_writer_test.cpp — the texture declaration, byte for byte.
#include <gtest/gtest.h>

#include <sstream>

#include "output/declaration_writer.h"
#include "output/output_fixture.h"

namespace {

// Lines joined with CR LF after each, the way the writer ends every line.
std::string CrLf(const std::string& lines) {
    // std::getline drops the line feed, and a last line without one still counts, so "a\nb"
    // becomes "a\r\nb\r\n". A raw literal that opens with two line breaks therefore yields two
    // empty lines first.
    std::string out;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) out += line + "\r\n";
    return out;
}

std::string Written(const std::string& name) {
    std::string out;
    WriteTextureDeclaration(out, name);
    return out;
}

// The writer's lines without their CR LF; the two leading empty lines are kept.
std::vector<std::string> Lines(const std::string& text) {
    // Cuts at each CR LF, so "\r\n\r\nA\r\n" gives two empty strings and "A". Text left after the
    // last CR LF is not returned as a line; it fails the check after the loop instead.
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "text after the last CR LF";
    return lines;
}

// Compares whole lines, indentation and padding included, so the same keyword at two depths counts
// as two different lines.
bool HasLine(const std::string& text, const std::string& line) {
    for (const auto& l : Lines(text))
        if (l == line) return true;
    return false;
}

class DeclarationWriterTest : public ::testing::Test {
protected:
    // The writer takes the texture from shared globals such as TextureParams and PatternIndex,
    // which the tests change, so they are set again before each test.
    void SetUp() override { SetDefaultTexture(); }
};

}  // namespace

TEST_F(DeclarationWriterTest, DefaultTextureIsTheSampleFile) {
    const std::string expected = CrLf(R"(

#declare SAMPLE =
texture {
 pigment
  {gradient x
  color_map {
    [0.10     color rgbf<1.00 0.00 0.00 0.00>]
    [0.20     color rgbf<0.89 0.00 0.11 0.00>]
    [0.30     color rgbf<0.78 0.00 0.22 0.00>]
    [0.40     color rgbf<0.67 0.00 0.33 0.00>]
    [0.50     color rgbf<0.56 0.00 0.44 0.00>]
    [0.60     color rgbf<0.44 0.00 0.56 0.00>]
    [0.70     color rgbf<0.33 0.00 0.67 0.00>]
    [0.80     color rgbf<0.22 0.00 0.78 0.00>]
    [0.90     color rgbf<0.11 0.00 0.89 0.00>]
    [1.00     color rgbf<0.00 0.00 1.00 0.00>]
            }
  }
 finish {
  diffuse 0.60
        }
 }
)");
    EXPECT_EQ(Written("SAMPLE"), expected);
}

TEST_F(DeclarationWriterTest, CheckerWithEveryModifierIsTheTiles2File) {
    SetTiles2Texture();
    // Padding differs by line: the turbulence octaves fill two columns ("octaves  3"), brilliance
    // fills six ("  5.00"), and the pigment frequency has none. The deeper indentation ties scale,
    // frequency and phase to ripples, while the shallower pair after them belongs to the whole
    // normal.
    const std::string expected = CrLf(R"(

#declare TILES2 =
texture {
 pigment
  {checker
     color rgbf<1.00 1.00 0.00 0.00>
     color rgbf<0.00 0.51 1.00 0.40>
  turbulence 0.50
   octaves  3
   omega 0.70
   lambda  5
  frequency 2
  phase 0.25
  }
 normal {
   ripples 0.40
     scale 2.50
     frequency  3
     phase 0.13
   turbulence 0.30
   frequency  2
        }
 finish {
  diffuse 0.70
   crand 0.10
   ambient 0.20
   brilliance   5.00
   reflection 0.30
   refraction 1.0
   phong 0.90
     phong_size 60
   specular 0.50
        }
 }
)");
    EXPECT_EQ(Written("TILES2"), expected);
}

TEST_F(DeclarationWriterTest, HexagonWritesThreeColourLinesAndNoMap) {
    PatternIndex = HexagonPattern;
    // A level of 63 and a transparency of 100 are both full scale, so this third entry must come
    // out as 0.00 1.00 0.00 1.00.
    TextureParams.ColorMap[3] = {0, 63, 0, 100};
    const auto lines = Lines(Written("HEX"));
    const std::vector<std::string> pigment(lines.begin() + 4, lines.begin() + 10);
    EXPECT_EQ(pigment, (std::vector<std::string>{" pigment", "  {hexagon", "     color rgbf<1.00 0.00 0.00 0.00>",
                                                 "     color rgbf<0.89 0.00 0.11 0.00>",
                                                 "     color rgbf<0.00 1.00 0.00 1.00>", "  }"}));
}

TEST_F(DeclarationWriterTest, MandelCountStandsAloneInElevenColumns) {
    PatternIndex = MandelPattern;
    // The first pair is spelled out to give the list its element type; the other braces convert to
    // it. Nine spaces and "10", or eight and "100", both make eleven columns.
    for (auto [value, line] : {std::pair{10, "         10"}, {100, "        100"}, {256, "        256"}}) {
        MandelValue = value;
        const auto lines = Lines(Written("M"));
        EXPECT_EQ(lines[5], "  {mandel");
        EXPECT_EQ(lines[6], line);
        EXPECT_EQ(lines[7], "  color_map {");
    }
}

TEST_F(DeclarationWriterTest, NameIsWrittenUnchangedEvenWhenEmpty) {
    // The writer does not check the name; Gen asks again for an unusable one before it gets here.
    // With an empty name the spaces on both sides of it remain, hence two in a row.
    EXPECT_EQ(Lines(Written(""))[2], "#declare  =");
    EXPECT_EQ(Lines(Written("9X"))[2], "#declare 9X =");
}

TEST_F(DeclarationWriterTest, TinyAmountStillOpensTheNormalBlock) {
    // 0.004 is printed as 0.00, yet it is not zero: the block depends on the stored value, not on
    // its rounded text.
    TextureParams.Wrin = 0.004;
    const std::string text = Written("T");
    EXPECT_TRUE(HasLine(text, " normal {"));
    EXPECT_TRUE(HasLine(text, "   wrinkles 0.00"));
}

TEST_F(DeclarationWriterTest, WideValuesAreWrittenWhole) {
    TextureParams_t& t = TextureParams;
    // These values fill or exceed the padding that short numbers get, so nothing may be cut off:
    // 999 needs three columns where lambda pads to two.
    t.PTurb = 0.1, t.POct = 10, t.PLam = 999, t.PFre = 10, t.Bump = 0.5, t.BSca = 999, t.Bril = 999;
    const std::string text = Written("W");
    for (const char* line : {"   octaves 10", "   lambda 999", "  frequency 10", "     scale 999.00",
                             "   brilliance 999.00"})
        EXPECT_TRUE(HasLine(text, line)) << line;
}

TEST_F(DeclarationWriterTest, ModifiersAppearOnlyWithTheirOwner) {
    TextureParams_t& t = TextureParams;
    // Normal modifiers without an amount, phong size without phong, roughness without specular, octaves without turbulence.
    t.NTurb = 0.3, t.NFre = 2, t.NPha = 0.5, t.PSiz = 80, t.Roug = 0.5, t.POct = 3, t.BSca = 2;
    const std::string text = Written("T");
    for (const char* absent : {" normal {", "     phong_size 80", "     roughness 0.50", "   octaves  3"})
        EXPECT_FALSE(HasLine(text, absent)) << absent;

    // The pigment frequency does not need turbulence; the normal's own modifiers come after every kind.
    t.PFre = 2, t.Dent = 0.2, t.Wave = 0.3, t.WFre = 4, t.WPha = 0.5, t.WvSc = 1;
    const auto lines = Lines(Written("T"));
    // The order is the writer's, not that of the assignments: waves keeps its own frequency and
    // phase one step deeper, right below it, and the shared modifiers close the block. A WvSc of 1
    // adds no line.
    const std::vector<std::string> expected = {" normal {",       "   dents 0.20",       "   waves 0.30",
                                               "     frequency  4", "     phase 0.50",   "   turbulence 0.30",
                                               "   frequency  2", "   phase 0.50",       "        }"};
    auto start = std::find(lines.begin(), lines.end(), " normal {");
    ASSERT_NE(start, lines.end());
    EXPECT_EQ(std::vector<std::string>(start, start + expected.size()), expected);
    // Two leading spaces and a single space before the number mark the pigment's line; the
    // normal's "   frequency  2" cannot match it.
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), "  frequency 2") != lines.end());
}
