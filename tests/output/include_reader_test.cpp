// include_reader_test.cpp — include files read back: what the writer writes comes back as the same bytes,
// hand edits of layout, comments and case are read alike, the rest of a file is passed over, a texture in any
// other form is left out and counted, and a file without a readable texture is refused whole.
#include "output/include_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "output/declaration_writer.h"
#include "output/output_fixture.h"

namespace {

// Writes whatever the global texture holds at that moment, so callers set TextureParams,
// PatternIndex and MandelValue first.
std::string Written(const std::string& name) {
    std::string out;
    WriteTextureDeclaration(out, name);
    return out;
}

// Reads the text and writes every texture it holds again, from a texture that differs in everything.
std::string ReadAndWriteAgain(const std::string& text) {
    std::vector<IncludeTexture> read;
    // The marker can never equal a written declaration, so a refusal fails the comparison in the
    // round trips. The last test also uses it as an expected result.
    if (!ParseIncludeFile(text, read)) return "(refused)";
    std::string again;
    for (const IncludeTexture& t : read) {
        // The globals are overwritten before each texture is applied, so a value that ApplyTexture
        // failed to set would show up in the bytes instead of surviving from the texture written
        // before.
        TextureParams = TextureParams_t{};
        PatternIndex = 7;
        MandelValue = 33;
        ApplyTexture(t.Texture);
        WriteTextureDeclaration(again, t.Name);
    }
    return again;
}

// Set changes the global texture from its defaults and names only what differs. It is run inside
// the test, not when the list of cases is built.
struct RoundTrip {
    const char* Name;
    std::function<void()> Set;
};

// GoogleTest finds this function by the argument's type and calls it to show the parameter.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.Name; }

class IncludeRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(IncludeRoundTrip, WritesTheSameBytesAfterReadingThem) {
    // The globals still hold the previous case's texture, and Set changes only some of them, so
    // the defaults must come first.
    SetDefaultTexture();
    GetParam().Set();
    const std::string written = Written("STONE");
    // Compares bytes and not values, because the writer rounds: 0.004 comes back as 0.00, which is
    // a different number but must give the same text.
    EXPECT_EQ(ReadAndWriteAgain(written), written);
}

std::vector<RoundTrip> RoundTrips() {
    using T = TextureParams_t;
    // The cases aim at the edges of the format: limits, zeros, lines left out at their defaults,
    // and values that rounding makes look like something else.
    std::vector<RoundTrip> cases = {
        {"defaults", [] {}},
        {"mandel 10", [] { PatternIndex = MandelPattern, MandelValue = 10; }},
        {"mandel 256", [] { PatternIndex = MandelPattern, MandelValue = 256; }},
        {"checker with everything", SetTiles2Texture},
        {"hexagon", [] {
             PatternIndex = HexagonPattern;
             TextureParams.ColorMap[3] = {1, 2, 3, 100};
         }},
        {"pigment turbulence at its limits", [] {
             // These are upper limits. One step further, octaves 11 or lambda 1000, is refused in
             // a test below.
             TextureParams_t& t = TextureParams;
             t.PTurb = 1, t.POct = 10, t.POme = 1, t.PLam = 999, t.PFre = 10, t.PPha = 1;
         }},
        {"pigment turbulence off, frequency 0 and phase kept", [] {
             // PTurb stays off, and octaves without turbulence are refused on reading, so the
             // writer has to leave out POct and POme here while frequency and phase still come
             // through.
             TextureParams_t& t = TextureParams;
             t.POct = 3, t.POme = 0.2, t.PFre = 0, t.PPha = 0.3;
         }},
        {"finish all on", [] {
             TextureParams_t& t = TextureParams;
             t.Diff = 1, t.Cran = 1, t.Ambi = 0, t.Bril = 999, t.Refl = 1, t.Refr = 1, t.Phon = 1, t.PSiz = 999;
             t.Spec = 1, t.Roug = 1;
         }},
        {"zero octaves, lambda and phong size", [] {
             // Zero is a legal value here, not a sign that the line is missing, so a reader that
             // took 0 for absent would lose these lines.
             TextureParams_t& t = TextureParams;
             t.PTurb = 0.2, t.POct = 0, t.PLam = 0, t.Phon = 0.5, t.PSiz = 0, t.Diff = 0;
         }},
        // Values whose lines are written although they show as 0.00 or as the default.
        {"amounts below 0.005", [] {
             // Each of these prints as 0.00 although its line is in the file. If the reader simply
             // kept 0, the writer would take the value as switched off and drop the line on the
             // second pass.
             TextureParams_t& t = TextureParams;
             t.PTurb = 0.004, t.PPha = 0.001, t.Wave = 0.004, t.WPha = 0.004, t.NTurb = 0.0001, t.NPha = 0.004;
             t.Cran = 0.004, t.Refl = 0.004, t.Phon = 0.004, t.Spec = 0.004;
         }},
        {"values beside their defaults", [] {
             // Ambient 0.1004 is not the default 0.1, so its line is written, yet it shows as
             // 0.10. The reader has to keep such a line apart from a missing one, or the second
             // pass would leave it out.
             TextureParams_t& t = TextureParams;
             t.PTurb = 0.5, t.POme = 0.499, t.Bump = 0.5, t.BSca = 1.004, t.NTurb = 0.5, t.NOme = 0.5049;
             t.Ambi = 0.1004, t.Bril = 0.9951, t.Spec = 0.5, t.Roug = 0.0504;
         }},
        {"scale 999 and 0", [] {
             // Dent is the kind in use, with the largest scale the limit of 999 allows. Wrin is 0,
             // so its scale of 0 belongs to a kind that is off.
             TextureParams.Dent = 1, TextureParams.DSca = 999, TextureParams.Wrin = 0, TextureParams.WSca = 0;
         }},
        {"ripple frequency 1, normal frequency 3", [] {
             // Ripples have a frequency of their own beside that of the normal. This case and the
             // next swap 1 and 3 between the two fields.
             TextureParams.Ripp = 0.4, TextureParams.RFre = 1, TextureParams.NFre = 3;
         }},
        {"ripple frequency 3, normal frequency 1", [] {
             TextureParams.Ripp = 0.4, TextureParams.RFre = 3, TextureParams.NFre = 1;
         }},
        {"wave phase alone", [] { TextureParams.Wave = 0.6, TextureParams.WPha = 0.2; }},
        {"normal phase alone after waves", [] { TextureParams.Wave = 0.6, TextureParams.NPha = 0.2; }},
        {"waves with all four tails", [] {
             TextureParams_t& t = TextureParams;
             t.Wave = 0.6, t.WvSc = 12.25, t.WFre = 10, t.WPha = 0.75, t.NOct = 10, t.NFre = 0, t.NPha = 1;
         }},
        {"filters 0 and 100", [] {
             // Odd entries get 0 and even ones 100, the two ends of the range, so neighbouring
             // rows of the map always differ.
             for (int n = 1; n <= 10; ++n) TextureParams.ColorMap[n].Filter = n % 2 ? 0 : 100;
         }},
    };
    // Pointers to members let one loop run the same case for the five normal kinds.
    const std::pair<const char*, double T::*> kinds[] = {
        {"bumps", &T::Bump}, {"dents", &T::Dent}, {"wrinkles", &T::Wrin}, {"ripples", &T::Ripp}, {"waves", &T::Wave}};
    for (const auto& kind : kinds) {
        // The member pointer is captured by value, because the function runs long after this loop
        // and its array are gone.
        cases.push_back({kind.first, [amount = kind.second] {
                             TextureParams_t& t = TextureParams;
                             t.*amount = 0.45;
                             // The scales of the other four kinds are set too, although their
                             // amounts stay at the defaults, so the reader and writer must go by
                             // the kind in use.
                             t.BSca = t.DSca = t.WSca = t.RSca = t.WvSc = 2.5;
                             t.RFre = t.WFre = 4, t.RPha = t.WPha = 0.125;
                             t.NTurb = 0.3, t.NOct = 2, t.NOme = 0.9, t.NLam = 7, t.NFre = 5, t.NPha = 0.6;
                         }});
    }
    // Patterns count from 1, so the loop includes PatternCount and starts after index 0.
    for (int16_t pattern = 1; pattern <= PatternCount; ++pattern)
        cases.push_back({PatternNames[pattern], [pattern] {
                             PatternIndex = pattern;
                             MandelValue = 100;
                         }});
    // Every level 0..63 in each of R, G and B.
    for (int first = 0; first < 64; first += 10)
        cases.push_back({"levels", [first] {
                             // For first = 0 the red levels are 0 to 9, for 10 they are 10 to 19,
                             // and for 60 they run 60 to 63 and wrap to 0 to 5, so the seven cases
                             // cover the range. Green starts 21 higher and blue 42 higher, which
                             // keeps the three apart within an entry, and the filter climbs from 0
                             // to 99 in steps of 11.
                             for (int n = 1; n <= 10; ++n)
                                 TextureParams.ColorMap[n] = {int16_t((first + n - 1) % 64), int16_t((first + n + 20) % 64),
                                                              int16_t((first + n + 41) % 64), int16_t(11 * (n - 1))};
                         }});
    return cases;
}

// No name generator is given, so the tests are numbered. The case names would not do as test
// names: they hold blanks, and "levels" occurs seven times.
INSTANTIATE_TEST_SUITE_P(Textures, IncludeRoundTrip, ::testing::ValuesIn(RoundTrips()));

// Textures as a person can type them: reals with up to six characters, at most one normal kind (Gen refuses more).
TEST(IncludeReader, RandomTexturesWriteTheSameBytesAfterReading) {
    // The fixed seed gives the same 3000 textures in every run, so a round number in a failure
    // message is enough to find its texture again.
    std::mt19937 random(20261216);
    // Gives 0 to n - 1, so n must be above 0. The plain remainder is used because the standard
    // distributions may give other numbers with another library.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 3000; ++round) {
        SetDefaultTexture();
        for (const ValueInfo& info : ValueTable) {
            if (pick(3) == 0) continue;  // many values stay at their defaults
            // Integers cover 0 to their limit. A quarter of the reals lie within 0.005 of the
            // default, where rounding matters most. The rest have four decimals up to 1, such as
            // 0.1234, or two decimals up to 999.00, which keeps both within six characters.
            double value;
            if (info.Type == ValueType::Integer)
                value = pick(static_cast<int>(info.Limit) + 1);
            else if (pick(4) == 0)
                value = info.Default + (pick(2) ? 0.001 : -0.001) * pick(6);  // beside the default
            else
                value = info.Limit == 1 ? pick(10001) / 10000.0 : pick(99901) / 100.0;
            // Going below a default of 0, for example to -0.005, would give a negative value that
            // nobody can type, so it becomes 0.
            SetValue(info, value < 0 ? 0 : value);
        }
        double TextureParams_t::*amounts[] = {&TextureParams_t::Bump, &TextureParams_t::Dent, &TextureParams_t::Wrin,
                                               &TextureParams_t::Ripp, &TextureParams_t::Wave};
        // Six outcomes for five kinds: 5 matches no index, so the loop clears every amount and the
        // texture has no normal kind at all.
        const int kept = pick(6);
        for (int k = 0; k < 5; ++k)
            if (k != kept) TextureParams.*amounts[k] = 0;
        for (int n = 1; n <= 10; ++n)
            TextureParams.ColorMap[n] = {int16_t(pick(64)), int16_t(pick(64)), int16_t(pick(64)), int16_t(pick(101))};
        PatternIndex = static_cast<int16_t>(1 + pick(PatternCount));
        // Gives 10 to 256, the counts the reader accepts; 9 and 257 are refused in a test below.
        MandelValue = static_cast<int16_t>(10 + pick(247));
        const std::string written = Written("T" + std::to_string(round));
        // Stops at the first bad round instead of reporting up to 3000 of them.
        ASSERT_EQ(ReadAndWriteAgain(written), written) << "round " << round;
    }
}

TEST(IncludeReader, ALibraryOfSeveralDeclarationsReadsBackInOrder) {
    std::string library;
    // STONE stands twice on purpose: the reader keeps both and their order, and does not merge
    // textures of one name.
    const char* const names[] = {"STONE", "TILES2", "SEA", "MANDEL1", "STONE"};
    for (int i = 0; i < 5; ++i) {
        // Each round starts from the defaults, so the change made for one texture does not leak
        // into the next.
        SetDefaultTexture();
        if (i == 1) SetTiles2Texture();
        // The comma joins both assignments into one statement, so both depend on the if.
        if (i == 2) TextureParams.Wave = 0.5, PatternIndex = 8;
        if (i == 3) PatternIndex = MandelPattern, MandelValue = 77;
        if (i == 4) TextureParams.Diff = 0.9;
        library += Written(names[i]);
    }
    std::vector<IncludeTexture> read;
    ASSERT_TRUE(ParseIncludeFile(library, read));
    // Must stop the test on a wrong size, because the lines below index up to read[4].
    ASSERT_EQ(read.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(read[i].Name, names[i]);
    EXPECT_EQ(read[3].Texture.MandelValue, 77);
    EXPECT_EQ(ReadAndWriteAgain(library), library);
}

// What editing by hand or another program does to a file: each variant reads as the original.
TEST(IncludeReader, HandEditedLayoutCommentsAndCaseReadAlike) {
    SetDefaultTexture();
    SetTiles2Texture();
    std::string original = Written("TILES2");
    // Without this reset the second texture would keep the tiles' values, and a second normal kind
    // beside the waves.
    SetDefaultTexture();
    PatternIndex = MandelPattern, MandelValue = 128;
    TextureParams.Wave = 0.5, TextureParams.WFre = 3, TextureParams.NFre = 2;  // two frequencies, one per line
    original += Written("SWIRL");

    auto replaceAll = [](std::string s, const std::string& from, const std::string& to) {
        // Moves on past the inserted text. Several replacements contain the text they replace,
        // such as a blank turned into a tab and a blank, and searching from the same place again
        // would never end.
        for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size()) s.replace(at, from.size(), to);
        return s;
    };
    // Hands each line to edit without its CR LF and puts that back. Text after the last CR LF
    // would be dropped, which does not matter here as the writer ends its text with one.
    auto eachLine = [](const std::string& s, const std::function<std::string(std::string)>& edit) {
        std::string out;
        size_t start = 0;
        for (size_t end; (end = s.find("\r\n", start)) != std::string::npos; start = end + 2)
            out += edit(s.substr(start, end - start)) + "\r\n";
        return out;
    };
    // Some variants carry traps: the brace in "// note {" must not count as an opening one, and
    // the first end mark in the nested comment closes only the inner comment.
    const std::pair<const char*, std::string> variants[] = {
        {"LF line ends", replaceAll(original, "\r\n", "\n")},
        {"CR LF and LF mixed, blank lines", replaceAll(original, " }\r\n", " }\n\n\r\n")},
        {"tabs for blanks", eachLine(original,
                                     [&](std::string line) {
                                         size_t lead = line.find_first_not_of(' ');
                                         // A line of nothing but blanks gives npos, which would
                                         // make substr throw, so the whole line counts as its
                                         // lead.
                                         if (lead == std::string::npos) lead = line.size();
                                         return std::string(lead, '\t') + replaceAll(line.substr(lead), " ", "\t ");
                                     })},
        {"line comments", "// textures for the garden\r\n" +
                              eachLine(original, [](std::string line) { return line + " // note {"; })},
        {"block comments, nested", replaceAll(replaceAll(original, "texture {", "texture { /* a /* nested */\r\n */"),
                                              "rgbf<", "/**/rgbf</* r */")},
        {"upper case", [&] {
             std::string s = original;
             // The cast to unsigned char is needed because toupper is undefined for negative
             // values. The texture names are in upper case already, as the reader keeps the case
             // of a name and the bytes would differ otherwise.
             for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
             return s;
         }()},
        {"commas in the colours", replaceAll(original, "0 0.", "0, 0.")},
        {"no trailing line end", original.substr(0, original.size() - 2)},
    };
    // Compared with the original and not with the variant: the writer has one layout, so every
    // variant must come out in it.
    for (const auto& [name, text] : variants) EXPECT_EQ(ReadAndWriteAgain(text), original) << name;
}

TEST(IncludeReader, EveryCutOfADeclarationIsRefused) {
    SetDefaultTexture();
    SetTiles2Texture();
    const std::string written = Written("TILES2");
    // The declaration is whole once its last closing brace is there. Cuts from this point on lose
    // only the line end and must still be read.
    const size_t complete = written.rfind('}') + 1;
    for (size_t cut = 0; cut < written.size(); ++cut) {
        std::vector<IncludeTexture> read;
        // One comparison checks both directions: cuts before the last brace are refused, the empty
        // text at cut 0 included, and later ones accepted.
        EXPECT_EQ(ParseIncludeFile(written.substr(0, cut), read), cut >= complete) << "cut at " << cut;
    }
}

TEST(IncludeReader, AFileWithoutAReadableTextureIsRefusedWhole) {
    SetDefaultTexture();
    // Two good texts serve as the base for the cases: the plain default, and one whose many lines
    // give something to spoil.
    const std::string sample = Written("SAMPLE");
    SetTiles2Texture();
    const std::string tiles = Written("TILES2");
    // Replaces the first match only. It also fails the test when the text to replace is missing,
    // since the case would otherwise run on an unspoiled file and mislead.
    auto with = [](const std::string& text, const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.substr(0, at) + to + text.substr(at + from.size());
    };
    // Most cases differ from a readable text in one place, so a refusal has one cause. Several sit
    // just past a limit, such as 1.01, 999.01 or a count of 9. The length 8 keeps the zero byte
    // inside "texture". The last two hold the declaration unchanged and are refused for what
    // stands around it.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"only a comment", "// nothing here\r\n"},
        {"plain text", "POV-Ray texture\r\n"},
        {"a pigment declaration", "#declare P = pigment { color rgbf<1 0 0 0> }\r\n"},
        {"another pattern", with(sample, "gradient x", "brick")},
        {"gradient without axis", with(sample, "gradient x", "gradient")},
        {"level over 1", with(sample, "rgbf<1.00", "rgbf<1.01")},
        {"filter over 1", with(sample, "0.00 0.00>]", "0.00 1.50>]")},
        {"negative level", with(sample, "rgbf<1.00", "rgbf<-1.00")},
        {"exponent", with(sample, "rgbf<1.00", "rgbf<1e0")},
        {"nine map rows", with(sample, "    [1.00     color rgbf<0.00 0.00 1.00 0.00>]\r\n", "")},
        {"rows out of order", with(sample, "[0.10", "[0.20")},
        {"checker with three colours", with(tiles, "     color rgbf<0.00 0.51 1.00 0.40>\r\n",
                                            "     color rgbf<0.00 0.51 1.00 0.40>\r\n     color rgbf<0 0 0 0>\r\n")},
        {"octaves over 10", with(tiles, "octaves  3", "octaves 11")},
        {"octaves as a real", with(tiles, "octaves  3", "octaves 3.0")},
        {"lambda over 999", with(tiles, "lambda  5", "lambda 1000")},
        {"scale over 999", with(tiles, "scale 2.50", "scale 999.01")},
        {"diffuse over 1", with(tiles, "diffuse 0.70", "diffuse 1.01")},
        {"refraction 2", with(tiles, "refraction 1.0", "refraction 2")},
        {"phong_size over 999", with(tiles, "phong_size 60", "phong_size 1000")},
        {"mandel count 9", with(sample, "{gradient x", "{mandel\r\n          9")},
        {"mandel count 257", with(sample, "{gradient x", "{mandel\r\n        257")},
        {"mandel without count", with(sample, "gradient x", "mandel")},
        {"two normal kinds", with(tiles, "   ripples 0.40", "   bumps 0.20\r\n   ripples 0.40")},
        {"empty normal", with(sample, " finish {", " normal {\r\n        }\r\n finish {")},
        {"lines out of order", with(tiles, "  diffuse 0.70\r\n   crand 0.10", "   crand 0.10\r\n  diffuse 0.70")},
        {"octaves without turbulence", with(sample, "            }\r\n  }", "            }\r\n   octaves 3\r\n  }")},
        {"phong_size without phong", with(sample, "  diffuse 0.60", "  diffuse 0.60\r\n     phong_size 60")},
        {"no finish", with(sample, " finish {\r\n  diffuse 0.60\r\n        }\r\n", "")},
        {"unknown line", with(sample, "  diffuse 0.60", "  diffuse 0.60\r\n   irid 0.30")},
        {"name starting with a digit", with(sample, "SAMPLE", "5AMPLE")},
        {"no name", with(sample, "SAMPLE", "")},
        {"binary data", with(sample, "texture", std::string("tex\0ture", 8))},
        {"bytes above ASCII", with(sample, "SAMPLE", "SAMPL\xC9")},
        {"over the size limit", sample + std::string(MaxIncludeFileBytes, ' ')},
        {"directives and other declarations only", "#version 3.7;\r\n#include \"colors.inc\"\r\n"
                                                   "#declare Red = color rgb <1, 0, 0>;\r\n"},
        {"a texture in another form", "#declare T = texture { pigment { color rgb 1 } }\r\n"},
        {"the writer's texture layered under another", sample + "texture { pigment { color rgb 1 } }\r\n"},
        {"the writer's texture inside a block", "#if (1)\r\nobject { sphere { 0, 1 }" + sample + "}\r\n#end\r\n"},
    };
    for (const auto& [name, text] : cases) {
        // Starts with an entry in place, to show that a refusal leaves the caller's list alone,
        // neither clearing it nor adding textures read before the error.
        std::vector<IncludeTexture> read = {IncludeTexture{"UNTOUCHED", {}}};
        EXPECT_FALSE(ParseIncludeFile(text, read)) << name;
        ASSERT_EQ(read.size(), 1u) << name;
        EXPECT_EQ(read[0].Name, "UNTOUCHED") << name;
    }
}

// Libraries as people keep them: each texture in the writer's language is read wherever it stands among other
// statements; every other "#declare NAME = texture" is left out and counted; nothing else is counted.
TEST(IncludeReader, TexturesAmongOtherStatementsAreReadAndTheRestPassedOver) {
    SetDefaultTexture();
    const std::string sample = Written("SAMPLE");
    SetTiles2Texture();
    const std::string tiles = Written("TILES2");
    // The globals still hold the tiles, so this third texture differs from them in diffuse and
    // name. The mixed case of "Last" shows that names come back as they were written.
    TextureParams.Diff = 0.9;
    const std::string last = Written("Last");
    // Swaps the nine characters of "lambda  5" for a value one above the limit of 999, so the
    // declaration has the writer's form but cannot be read.
    const std::string bad = tiles.substr(0, tiles.find("lambda  5")) + "lambda 1000" +
                            tiles.substr(tiles.find("lambda  5") + 9);
    // Read is "(refused)" where no texture can be read. Unreadable counts the texture declarations
    // left out, so the two together account for each declared texture outside a block.
    struct Case {
        const char* Name;
        std::string Text;
        std::string Read;  // the textures read, as the writer writes them again
        int Unreadable;
    };
    // Braces inside strings and comments, as in "odd { name }.inc", must not change the nesting,
    // while a real unclosed brace hides the declaration after it, which is then neither read nor
    // counted. A layered texture counts once despite its two blocks, and #local and pigment
    // declarations do not count.
    const Case cases[] = {
        {"directives, comments and declarations of other kinds around the textures",
         "// stones of the garden\r\n#version 3.7;\r\n#include \"colors.inc\"\r\n#include \"odd { name }.inc\"\r\n"
         "#declare Red = color rgb <1, 0, 0>;\r\n#declare Shiny = finish { phong 0.9 } /* { */\r\n" +
             sample + "#declare Ball = sphere { 0, 1 texture { SAMPLE } }\r\n" + tiles +
             "#macro Ring(R) torus { R, 0.1 } #end\r\ncamera { location <0, 1, -3> look_at 0 }\r\n" + last,
         sample + tiles + last, 0},
        {"a texture in another form between two in the writer's language",
         sample + "#declare Plain = texture { pigment { color Red } finish { Shiny } }\r\n" + tiles, sample + tiles, 1},
        {"a good declaration, then one with a value over its limit", sample + bad, sample, 1},
        {"a layered texture, then a good one",
         "#declare Layered = texture { T1 } texture { pigment { color rgb 1 } }\r\n" + tiles, tiles, 1},
        {"text after the declaration", sample + "camera { }\r\n", sample, 0},
        {"an unclosed comment after the declaration", sample + "/* open", sample, 0},
        {"an unclosed brace before a declaration", "object {\r\n" + sample, "(refused)", 0},
        {"a local texture and a declared pigment", "#local L = texture { T1 }\r\n#declare P = pigment { color Red }\r\n" +
             tiles, tiles, 0},
        {"a texture cut short at the end", tiles + sample.substr(0, sample.size() / 2), tiles, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadAndWriteAgain(c.Text), c.Read) << c.Name;
        // Reads the text a second time, because ParseIncludeFile, used by the helper above, hands
        // back the textures but not the count.
        EXPECT_EQ(ReadIncludeTextures(c.Text).Unreadable, c.Unreadable) << c.Name;
    }
}

}  // namespace
