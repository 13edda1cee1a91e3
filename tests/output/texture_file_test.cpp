// texture_file_test.cpp — the texture file: exact round trips, and every kind of bad file refused without a change.
#include "output/texture_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "editor/patterns.h"

namespace {

using Json = nlohmann::json;

// A texture with awkward values: limits, zeros, reals that need all 17 digits.
TextureSnapshot OddTexture() {
    TextureSnapshot t;
    // Counts from 1 in table order and picks the kind of value. PTurb (1) gets a long fraction,
    // POct (2) gets 2 % 2 = 0 and POme (3) gets its limit.
    int i = 0;
    for (const ValueInfo& info : ValueTable) {
        ++i;
        if (info.Type == ValueType::Integer)
            t.Params.*info.IntMember = static_cast<int16_t>(i % 3 == 0 ? info.Limit : i % 2);
        else
            t.Params.*info.RealMember = i % 3 == 0 ? info.Limit : (0.1 + 0.2) * info.Limit / 3.0 + 1e-13 * i;
    }
    // Entries run from 1 to 10 and stay within levels 0 to 63 and filters 0 to 100. Entry 1
    // becomes {6, 62, 63, 10} and entry 10 becomes {60, 53, 0, 100}, so the filter limit is
    // covered too.
    for (int n = 1; n <= 10; ++n)
        t.Params.ColorMap[n] = {static_cast<int16_t>(n * 6), static_cast<int16_t>(63 - n),
                                static_cast<int16_t>(n % 2 ? 63 : 0), static_cast<int16_t>(n * 10)};
    t.PatternIndex = HexagonPattern;
    // The highest Mandel value the parser accepts; 257 is among the refused cases below.
    t.MandelValue = 256;
    return t;
}

// The tests also use this text to compare whole snapshots: equal texts mean that every value the
// file stores is equal.
std::string Text(const TextureSnapshot& t) { return FormatTextureFile(t); }

TEST(TextureFile, RoundTripIsExactForEveryPattern) {
    for (int pattern = 1; pattern <= PatternCount; ++pattern) {
        TextureSnapshot original = OddTexture();
        original.PatternIndex = static_cast<int16_t>(pattern);
        std::string saved = Text(original);
        // Starts from defaults rather than a copy of the original, so a value the parser failed to
        // store would differ in the checks below.
        TextureSnapshot loaded;
        ASSERT_TRUE(ParseTextureFile(saved, loaded)) << PatternNames[pattern];
        EXPECT_EQ(loaded.PatternIndex, pattern);
        EXPECT_EQ(loaded.MandelValue, 256);
        // Reals are compared with EXPECT_EQ, not a tolerance, because saving and loading must give
        // back the same double. A writer that rounded to fewer digits would fail here.
        for (const ValueInfo& info : ValueTable) {
            if (info.Type == ValueType::Integer)
                EXPECT_EQ(loaded.Params.*info.IntMember, original.Params.*info.IntMember) << info.Field;
            else
                EXPECT_EQ(loaded.Params.*info.RealMember, original.Params.*info.RealMember) << info.Field;
        }
        for (int n = 1; n <= 10; ++n) {
            const ColorMapEntry &a = loaded.Params.ColorMap[n], &b = original.Params.ColorMap[n];
            EXPECT_EQ(a.R, b.R);
            EXPECT_EQ(a.G, b.G);
            EXPECT_EQ(a.B, b.B);
            EXPECT_EQ(a.Filter, b.Filter);
        }
        // Saving the loaded texture must give the same bytes again, so repeated load and save
        // cycles cannot drift.
        EXPECT_EQ(Text(loaded), saved);
    }
}

TEST(TextureFile, LayoutNamesEveryValueByItsFieldInScreenOrder) {
    TextureSnapshot t;
    t.Params.POme = 0.5;
    t.Params.ColorMap[1] = {63, 0, 0, 40};
    std::string saved = Text(t);
    // Compared as literal text, since key order, indentation and spacing are part of what is
    // checked and a parsed document would hide them.
    const std::string head =
        "{\n"
        "  \"Format\": \"Velmora texture\",\n"
        "  \"Version\": 1,\n"
        "  \"Pattern\": \"gradient x\",\n"
        "  \"MandelValue\": 0,\n"
        "  \"Values\": {\n";
    EXPECT_EQ(saved.substr(0, head.size()), head);
    // Whole reals keep a decimal point (0.0) while integers have none (0). The parser depends on
    // the difference for integers: it refuses 6.0 for POct.
    EXPECT_NE(saved.find("    \"PTurb\": 0.0,\n    \"POct\": 0,\n    \"POme\": 0.5,\n"), std::string::npos);
    EXPECT_NE(saved.find("\"R\": 63,\n      \"G\": 0,\n      \"B\": 0,\n      \"Filter\": 40\n"), std::string::npos);
    EXPECT_EQ(saved.back(), '\n');

    // ordered_json keeps the keys in file order. Plain nlohmann::json sorts them by name, which
    // would make the comparison with ValueTable meaningless.
    nlohmann::ordered_json document = nlohmann::ordered_json::parse(saved);
    int i = 0;
    for (auto& [key, value] : document["Values"].items()) EXPECT_EQ(key, ValueTable[i++].Field);
    // The loop only checks the keys it finds, so this count is what catches values missing from
    // the end.
    EXPECT_EQ(i, ValueCount);
    EXPECT_EQ(document["ColorMap"].size(), 10u);
}

TEST(TextureFile, AcceptsWhatAWellMeaningFileMayHold) {
    // Json sorts its keys, so the dumped text no longer has the order the writer used. Accepting
    // it shows that the parser finds values by name, not by position.
    Json doc = Json::parse(Text(OddTexture()));
    doc["Comment"] = "made by hand";
    doc["Values"]["Extra"] = {1, 2, 3};
    doc["ColorMap"][4]["Name"] = "rust";
    doc["Values"]["Diff"] = 1;     // a real may be written as a JSON integer
    doc["Values"]["BSca"] = 999.0;  // limits are inclusive
    doc["Values"]["Cran"] = -0.0;
    doc["MandelValue"] = 10;
    TextureSnapshot loaded;
    ASSERT_TRUE(ParseTextureFile(doc.dump(), loaded));
    EXPECT_EQ(loaded.Params.Diff, 1.0);
    EXPECT_EQ(loaded.Params.BSca, 999.0);
    // Tests the sign bit because -0.0 == 0.0 holds, so an equality check would not notice a
    // negative zero that survived loading.
    EXPECT_FALSE(std::signbit(loaded.Params.Cran));
    EXPECT_EQ(loaded.MandelValue, 10);

    // Zero is valid although 1 to 9 lie below the minimum of 10. Since loaded still holds 10 from
    // the parse above, reading 0 also proves that the value was overwritten.
    doc["MandelValue"] = 0;
    ASSERT_TRUE(ParseTextureFile(doc.dump(), loaded));
    EXPECT_EQ(loaded.MandelValue, 0);
}

// Spoil makes one change to an otherwise valid document, so a refusal can be traced to that
// change.
struct BadCase {
    const char* Name;
    std::function<void(Json&)> Spoil;
};

TEST(TextureFile, RefusesEveryKindOfBadFileAndLeavesTheTargetAlone) {
    // The integer cases beyond 16 and 64 bits guard against narrowing before the range check:
    // 65536 + 40 cut to 16 bits would be 40, a valid PSiz. Indices into the JSON ColorMap start at
    // 0, so index 9 is the snapshot's entry 10.
    const BadCase cases[] = {
        {"top level is an array", [](Json& d) { d = Json::array({d}); }},
        {"format missing", [](Json& d) { d.erase("Format"); }},
        {"another format", [](Json& d) { d["Format"] = "Velmora palette"; }},
        {"format not a string", [](Json& d) { d["Format"] = 1; }},
        {"newer version", [](Json& d) { d["Version"] = 2; }},
        {"version 0", [](Json& d) { d["Version"] = 0; }},
        {"version as text", [](Json& d) { d["Version"] = "1"; }},
        {"version as real", [](Json& d) { d["Version"] = 1.0; }},
        {"version missing", [](Json& d) { d.erase("Version"); }},
        {"unknown pattern", [](Json& d) { d["Pattern"] = "Gradient X"; }},
        {"pattern as number", [](Json& d) { d["Pattern"] = 3; }},
        {"pattern missing", [](Json& d) { d.erase("Pattern"); }},
        {"mandel below 10", [](Json& d) { d["MandelValue"] = 9; }},
        {"mandel above 256", [](Json& d) { d["MandelValue"] = 257; }},
        {"mandel negative", [](Json& d) { d["MandelValue"] = -1; }},
        {"mandel real", [](Json& d) { d["MandelValue"] = 10.5; }},
        {"mandel missing", [](Json& d) { d.erase("MandelValue"); }},
        {"values missing", [](Json& d) { d.erase("Values"); }},
        {"values an array", [](Json& d) { d["Values"] = Json::array(); }},
        {"first value missing", [](Json& d) { d["Values"].erase("PTurb"); }},
        {"last value missing", [](Json& d) { d["Values"].erase("Roug"); }},
        {"real as text", [](Json& d) { d["Values"]["Diff"] = "0.6"; }},
        {"real as null", [](Json& d) { d["Values"]["Diff"] = nullptr; }},
        {"real as bool", [](Json& d) { d["Values"]["Diff"] = true; }},
        {"real over its limit", [](Json& d) { d["Values"]["Diff"] = 1.0000000001; }},
        {"real negative", [](Json& d) { d["Values"]["Bril"] = -0.01; }},
        {"scale over 999", [](Json& d) { d["Values"]["WvSc"] = 999.5; }},
        {"integer written as real", [](Json& d) { d["Values"]["POct"] = 6.0; }},
        {"integer over its limit", [](Json& d) { d["Values"]["PLam"] = 1000; }},
        {"switch over 1", [](Json& d) { d["Values"]["Refr"] = 2; }},
        {"integer negative", [](Json& d) { d["Values"]["POct"] = -1; }},
        {"integer beyond 16 bits", [](Json& d) { d["Values"]["PSiz"] = 65536 + 40; }},
        {"integer beyond 64 bits", [](Json& d) { d["Values"]["PSiz"] = 18446744073709551615ull; }},
        {"colour map missing", [](Json& d) { d.erase("ColorMap"); }},
        {"nine entries", [](Json& d) { d["ColorMap"].erase(9); }},
        {"eleven entries", [](Json& d) { d["ColorMap"].push_back(d["ColorMap"][0]); }},
        {"colour map an object", [](Json& d) { d["ColorMap"] = Json::object(); }},
        {"entry not an object", [](Json& d) { d["ColorMap"][3] = Json::array({1, 2, 3, 4}); }},
        {"level above 63", [](Json& d) { d["ColorMap"][0]["R"] = 64; }},
        {"level negative", [](Json& d) { d["ColorMap"][9]["G"] = -1; }},
        {"level as real", [](Json& d) { d["ColorMap"][5]["B"] = 3.5; }},
        {"filter above 100", [](Json& d) { d["ColorMap"][2]["Filter"] = 101; }},
        {"filter missing", [](Json& d) { d["ColorMap"][7].erase("Filter"); }},
    };
    // A texture far from the defaults, so a parser that reset the target or filled part of it
    // before refusing would be noticed.
    const TextureSnapshot before = OddTexture();
    const std::string good = Text(before);
    for (const BadCase& c : cases) {
        Json doc = Json::parse(good);
        c.Spoil(doc);
        // A new copy for each case keeps one failure from spoiling the cases after it.
        TextureSnapshot target = before;
        EXPECT_FALSE(ParseTextureFile(doc.dump(2), target)) << c.Name;
        // Comparing the full text covers every stored value at once, including those that come
        // before the spoiled one in the file.
        EXPECT_EQ(Text(target), good) << c.Name;
    }
}

TEST(TextureFile, RefusesTextThatIsNotJsonOrTooLarge) {
    const std::string good = Text(OddTexture());
    std::string overflowing = good;
    overflowing.replace(overflowing.find("\"PTurb\": ") + 9, 1, "1e999");
    std::string nan = good;
    nan.replace(nan.find("\"PTurb\": ") + 9, 1, "NaN");
    // These go to the parser as raw text because a Json document could not express them. The
    // padded entry is exactly one byte over MaxTextureFileBytes and is otherwise a good file.
    const std::string texts[] = {
        "",
        "   \n",
        "Velmora",
        good.substr(0, good.size() / 2),
        good + "}",
        overflowing,
        nan,
        std::string(100000, '['),  // deep nesting must not exhaust the stack
        std::string(MaxTextureFileBytes + 1 - good.size(), ' ') + good,
        std::string("\xff\xfe", 2) + good,
    };
    for (const std::string& text : texts) {
        TextureSnapshot target = OddTexture();
        // Only the first 40 characters are printed, since some of these texts are very long.
        EXPECT_FALSE(ParseTextureFile(text, target)) << text.substr(0, 40);
        EXPECT_EQ(Text(target), good);
    }
    TextureSnapshot loaded;
    // The counterpart of the oversized text: the same leading spaces, one fewer, give exactly
    // MaxTextureFileBytes and must load. This shows that the limit is inclusive and that size, not
    // the padding, caused the refusal above.
    EXPECT_TRUE(ParseTextureFile(std::string(MaxTextureFileBytes - good.size(), ' ') + good, loaded));
}

}  // namespace
