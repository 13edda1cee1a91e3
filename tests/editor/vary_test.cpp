// vary_test.cpp — breeding variations: 10^5 bred textures from every shipped texture, strength and lock hold every
// rule (limits, typed formats, one normal, locked parts as written, different from the parent and from each other,
// transparency only where the parent has some or at Strong) and a sample parses in POV-Ray; strength measured in
// changed lines; the seed fixes a page; borrowing, refusals and the description of a change.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "editor/oklab.h"
#include "editor/patterns.h"
#include "editor/vary.h"
#include "editor/vary_change.h"
#include "output/declaration_writer.h"
#include "output/generate.h"
#include "output/include_reader.h"
#include "output/output_fixture.h"
#include "output/povray_judge.h"

namespace {

// Every texture is written under the same name, so two texts differ only where the written values
// do. The tests also hand this function to BreedVariations as its writer, so both sides compare
// the same text.
std::string Written(const TextureSnapshot& t) {
    std::string text;
    text.reserve(1500);
    WriteTextureDeclaration(text, "V", t);
    return text;
}

// The shipped textures, read as the gallery reads them; also the donors of borrowing.
const std::vector<VaryDonor>& Collection() {
    // Read once, at the first call, and kept until the program ends. Tests hold references and
    // pointers to its elements, so the list must not change after that.
    static std::vector<VaryDonor> all = [] {
        std::vector<VaryDonor> textures;
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(VELMORA_SOURCE_DIR "/collection")) files.push_back(e.path());
        // A directory is listed in no fixed order. Sorting keeps Collection()[0] and
        // Collection()[3] the same textures everywhere, on which the tests with fixed seeds
        // depend.
        std::sort(files.begin(), files.end());
        for (const std::string& file : files)
            for (const IncludeTexture& t : ReadIncludeTextures(ReadFileBytes(file)).Textures)
                textures.push_back({t.Name, t.Texture});
        return textures;
    }();
    return all;
}

// Indexed by the number that is cast to VaryStrength, so the order has to follow the enum's.
const char* const StrengthNames[] = {"slight", "medium", "strong"};

// Calls each(line start, line length, part) for the declaration's lines, each in the part a lock keeps: the
// pattern line with its mandel count and the pigment's modifiers, the colours, the normal block, the finish block.
template <typename Each>
void ForEachLine(const std::string& text, Each each) {
    // The block carries over from line to line: everything belongs to the pattern until " normal
    // {" or " finish {" opens another. Colour lines are known by their own beginnings and leave
    // the block as it is, so the lines after them return to it.
    int block = PatternPart;
    const char* at = text.data();
    const char* const end = at + text.size();
    auto starts = [&](const char* prefix, size_t n) { return size_t(end - at) >= n && std::memcmp(at, prefix, n) == 0; };
    while (at < end) {
        // A line includes its newline; a last line without one runs to the end of the text. The
        // lengths handed on therefore add up to the whole text, and no byte escapes the
        // comparison.
        const char* next = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
        next = next ? next + 1 : end;
        if (starts(" normal {", 9)) block = NormalPart;
        if (starts(" finish {", 9)) block = FinishPart;
        // Besides the three beginnings, a line of exactly twelve spaces, a brace and CR LF, 15
        // bytes, counts as colours. The spaces in all these prefixes are the writer's indentation:
        // if that changes, lines fall silently into the wrong part.
        const bool colour = starts("     color", 10) || starts("  color_map", 11) || starts("    [", 5) ||
                            (next - at == 15 && starts("            }\r\n", 15));
        each(at, size_t(next - at), colour ? ColourPart : block);
        at = next;
    }
}

std::array<std::string, VaryPartCount> Parts(const std::string& text) {
    std::array<std::string, VaryPartCount> parts;
    // Lines of one part are joined even when others stand between them, so each part reads as one
    // text.
    ForEachLine(text, [&](const char* line, size_t n, int part) { parts[static_cast<size_t>(part)].append(line, n); });
    return parts;
}

// The parts text writes differently from the parent's parts, as PartLock bits; nothing is copied.
unsigned PartsChanged(const std::array<std::string, VaryPartCount>& parent, const std::string& text) {
    // at[p] is how far part p of the parent has been compared. Each line is held against the
    // parent's bytes at that place, so the parts may alternate in the text.
    size_t at[VaryPartCount] = {};
    unsigned changed = 0;
    ForEachLine(text, [&](const char* line, size_t n, int part) {
        const std::string& p = parent[static_cast<size_t>(part)];
        // The length is checked first, so that memcmp never reads past the parent's part. A line
        // that differs sets the bit for good, and the count goes on regardless.
        if (at[part] + n > p.size() || std::memcmp(p.data() + at[part], line, n) != 0) changed |= 1u << part;
        at[part] += n;
    });
    // Finds lines that are missing at the end of a part: if the parent's finish has five lines and
    // the text only the first four, all four match and only the lengths tell the difference.
    for (int p = 0; p < VaryPartCount; ++p)
        if (at[p] != parent[static_cast<size_t>(p)].size()) changed |= 1u << p;
    return changed;
}

// Every rule one bred texture keeps; the first one broken, or "".
std::string BrokenRule(const TextureSnapshot& parent, const TextureSnapshot& child, const VarySettings& s) {
    const TextureParams_t& t = child.Params;
    for (const ValueInfo& info : ValueTable) {
        // The table gives each value as a pointer to a member, and Type tells which of the two
        // pointers applies, so a value added to the table is checked here without further code.
        const double v = info.Type == ValueType::Real ? t.*info.RealMember : t.*info.IntMember;
        if (v < 0 || v > info.Limit) return std::string(info.Field) + " outside 0.." + std::to_string(info.Limit);
        // Typed with two decimals: the double nearest to a whole number of hundredths, as reading the text gives.
        if (info.Type == ValueType::Real && std::round(v * 100) / 100 != v)
            return std::string(info.Field) + " not as typed: " + std::to_string(v);
    }
    // The entries count from 1 to 10; element 0 of the array is not looked at.
    for (int n = 1; n <= 10; ++n) {
        const ColorMapEntry& e = t.ColorMap[n];
        for (int level : {e.R, e.G, e.B})
            if (level < 0 || level > 63) return "a colour level outside 0..63";
        if (e.Filter < 0 || e.Filter > 100) return "a transparency outside 0..100";
    }
    if (child.PatternIndex < 1 || child.PatternIndex > PatternCount) return "no pattern";
    if (!OnlyOneNormal(t)) return "two normals";
    // The mandel count is never bred, whatever the strength and the locks.
    if (child.MandelValue != parent.MandelValue) return "the mandel count changed";
    auto transparent = [](const TextureSnapshot& x) {
        // Only the entries the pattern uses count: two for checker, three for hexagon, ten
        // otherwise. A checker parent with transparency in entry 5 alone counts as having none.
        const int shown = x.PatternIndex == CheckerPattern ? 2 : x.PatternIndex == HexagonPattern ? 3 : 10;
        for (int n = 1; n <= shown; ++n)
            if (x.Params.ColorMap[n].Filter > 0) return true;
        return false;
    };
    if (transparent(child) && !transparent(parent) && s.Strength != VaryStrength::Strong)
        return "transparency the parent does not have";
    return "";
}

// 10^5 textures: 39 shipped textures × 3 strengths × the 15 lock sets that leave something to breed × 3 seeds (the
// third borrowing) × 19 variations.
TEST(Vary, EveryBredTextureIsOneTheEditorCouldHaveMade) {
    const std::vector<VaryDonor>& shipped = Collection();
    ASSERT_GE(shipped.size(), 30u);
    // Division rounded up, so that at least 100000 textures are bred however many are shipped; 45
    // is 3 strengths by 15 lock sets. With 39 textures one seed gives 33345, so three are needed,
    // which makes 100035; with 30 it would take four.
    const int seeds = static_cast<int>((100000 + shipped.size() * 45 * 19 - 1) / (shipped.size() * 45 * 19));
    long bred = 0;
    int failures = 0;
    std::vector<TextureSnapshot> sample;
    for (const VaryDonor& parent : shipped) {
        const std::string parentText = Written(parent.Texture);
        const auto parentParts = Parts(parentText);
        for (int strength = 0; strength < 3; ++strength)
            for (unsigned locks = 0; locks < AllPartsLocked; ++locks)
                for (int seed = 1; seed <= seeds; ++seed) {
                    // locks runs through the bit sets below AllPartsLocked, which would leave
                    // nothing to breed. Borrowing is on for every third seed, so most runs go
                    // without donors.
                    const VarySettings s{static_cast<VaryStrength>(strength), locks, seed % 3 == 0};
                    const std::vector<Variation> page =
                        BreedVariations(parent.Texture, s, static_cast<uint32_t>(seed), 19, shipped, Written);
                    const std::string where = parent.Name + " " + StrengthNames[strength] + " locks " +
                                              std::to_string(locks) + " seed " + std::to_string(seed);
                    // The counter rises only on a failure, because && stops before it otherwise.
                    // The first five are reported and the run goes on, so a broken rule does not
                    // flood the log.
                    if (page.size() != 19u && failures++ < 5) ADD_FAILURE() << where << ": " << page.size() << " bred";
                    // Pointers to the parent's text and to those of the page, which is not changed
                    // while they are in use. Each variation is compared with all before it, so
                    // every pair on a page is covered.
                    std::vector<const std::string*> texts = {&parentText};
                    for (const Variation& v : page) {
                        ++bred;
                        // The text breeding compared is the writer's, as a sample shows; the rules use it.
                        const std::string& text = v.Written;
                        // A later check overwrites an earlier finding, so the report names the
                        // last rule broken. The texture's text follows it and shows the rest.
                        std::string broken = BrokenRule(parent.Texture, v.Texture, s);
                        // Writing each texture again would be slow, so one in fifty is checked
                        // against the writer. The other checks rely on v.Written being that text.
                        if (bred % 50 == 0 && Written(v.Texture) != text) broken = "compared a text not the writer's";
                        for (const std::string* seen : texts)
                            if (*seen == text) broken = "written like the parent or another variation";
                        // The changed parts are masked with the locks: a difference in a free part
                        // is what breeding is for, one in a locked part is an error.
                        if (const unsigned locked = PartsChanged(parentParts, text) & locks)
                            broken = "a locked part written differently (" + std::to_string(locked) + ")";
                        if (!broken.empty() && failures++ < 5) ADD_FAILURE() << where << ": " << broken << "\n" << text;
                        // One in 500, about 200 in all, taken evenly over the run, so that
                        // textures, strengths and locks are mixed in what POV-Ray gets to read.
                        if (bred % 500 == 0) sample.push_back(v.Texture);
                        texts.push_back(&text);
                    }
                }
    }
    EXPECT_GE(bred, 100000);

    // The sample in one include file, each on a sphere of one scene: POV-Ray parses them all.
    TempFolder folder;
    std::string library;
    PovrayJob job;
    job.Folder = folder.Path, job.IncludeName = "V.INC";
    for (size_t i = 0; i < sample.size(); ++i) {
        TextureSnapshot t = sample[i];
        if (!IsMandelCount(t.MandelValue)) t.MandelValue = 50;  // "Gen" asks for it first
        // All the declarations share one file, so each needs a name of its own: V0, V1 and so on.
        // The same string goes into the job and the declaration, which keeps the two in step.
        job.TextureNames.push_back("V" + std::to_string(i));
        WriteTextureDeclaration(library, job.TextureNames.back(), t);
    }
    WriteText(folder.Path + "/V.INC", library);
    std::vector<PovrayJob> jobs = {job};
    // Fills in the exit code and the log of the jobs it is given, which is why they are read from
    // the vector and not from job, the copy made before.
    RenderWithPovray(jobs);
    EXPECT_EQ(jobs[0].ExitCode, 0) << PovrayErrors(jobs[0].Log);
}

// Lines of the child's declaration that the parent's does not hold (as many times).
int ChangedLines(const TextureSnapshot& parent, const TextureSnapshot& child) {
    // A multiset, because a line may occur more than once. Each match uses one up: a parent with
    // lines A, A, B and a child with A, B, B give one changed line, the second B. Lines that the
    // child merely lacks are not counted.
    std::multiset<std::string> lines;
    std::istringstream a(Written(parent)), b(Written(child));
    for (std::string line; std::getline(a, line);) lines.insert(line);
    int changed = 0;
    for (std::string line; std::getline(b, line);) {
        const auto it = lines.find(line);
        if (it == lines.end()) ++changed;
        else lines.erase(it);
    }
    return changed;
}

TEST(Vary, StrongerBreedingChangesMoreWrittenLines) {
    // Each mean is over four seeds of 19 variations for every shipped texture, with nothing locked
    // and no borrowing, so that only the strength differs between them.
    double mean[3] = {};
    for (int strength = 0; strength < 3; ++strength) {
        long lines = 0, count = 0;
        for (const VaryDonor& parent : Collection())
            for (uint32_t seed = 1; seed <= 4; ++seed)
                for (const Variation& v : BreedVariations(parent.Texture, {static_cast<VaryStrength>(strength), 0, false},
                                                          seed, 19, {}, Written))
                    lines += ChangedLines(parent.Texture, v.Texture), ++count;
        mean[strength] = double(lines) / double(count);
    }
    EXPECT_LT(mean[0], mean[1]);
    EXPECT_LT(mean[1], mean[2]);
    EXPECT_LT(mean[0], 3.5) << "slight changes one or two values";
    // Puts the three means into the test report, where a drift shows even while the limits still
    // hold.
    RecordProperty("changed_lines", std::to_string(mean[0]) + " " + std::to_string(mean[1]) + " " + std::to_string(mean[2]));
}

TEST(Vary, TheSeedFixesThePageAndLongerRunsBeginWithIt) {
    const TextureSnapshot& parent = Collection()[3].Texture;
    const VarySettings s{VaryStrength::Medium, 0, true};
    auto texts = [&](uint32_t seed, int count) {
        std::vector<std::string> out;
        // The description is compared along with the text, so the seed has to fix the wording as
        // well as the values.
        for (const Variation& v : BreedVariations(parent, s, seed, count, Collection(), Written))
            out.push_back(Written(v.Texture) + v.Change);
        return out;
    };
    const std::vector<std::string> page = texts(7, 19);
    EXPECT_EQ(texts(7, 19), page);
    // The first 19 of 60 must be the page of 19: the number asked for may not influence what is
    // bred, or asking for more would replace the variations already seen.
    const std::vector<std::string> longer = texts(7, 60);
    ASSERT_EQ(longer.size(), 60u);
    EXPECT_TRUE(std::equal(page.begin(), page.end(), longer.begin()));
    EXPECT_NE(texts(8, 19), page);
}

// Slight moves one or two things a little (a colour by at most about a tenth of OKLab's black-to-white); pattern
// and the kind of normal change only at Strong, and there they do.
TEST(Vary, StrengthDecidesWhatMayChange) {
    // The most things that any one slight variation moved. All colour entries together count as
    // one thing, so a new Omega and three new colours make 2.
    int slightMoves = 0;
    std::map<VaryStrength, int> patterns, kinds;
    for (const VaryDonor& parent : Collection())
        for (int strength = 0; strength < 3; ++strength)
            for (const Variation& v : BreedVariations(parent.Texture, {static_cast<VaryStrength>(strength), 0, false}, 11,
                                                      19, {}, Written)) {
                const TextureSnapshot& p = parent.Texture;
                const TextureSnapshot& c = v.Texture;
                // The comparison adds 0 or 1, and a map entry starts at 0, so each count is the
                // number of variations that changed.
                patterns[static_cast<VaryStrength>(strength)] += c.PatternIndex != p.PatternIndex;
                // The first of the five normals above zero gives the kind, 0 meaning none. A
                // texture with several is classed by the earliest in this order.
                auto kind = [](const TextureParams_t& t) {
                    return t.Bump > 0 ? 1 : t.Dent > 0 ? 2 : t.Wrin > 0 ? 3 : t.Ripp > 0 ? 4 : t.Wave > 0 ? 5 : 0;
                };
                kinds[static_cast<VaryStrength>(strength)] += kind(c.Params) != kind(p.Params);
                // What follows measures how far slight variations go; the other strengths only
                // count towards patterns and kinds.
                if (strength != 0) continue;
                int values = 0;
                for (const ValueInfo& info : ValueTable)
                    values += (info.Type == ValueType::Real ? p.Params.*info.RealMember != c.Params.*info.RealMember
                                                           : p.Params.*info.IntMember != c.Params.*info.IntMember);
                bool colours = false;
                for (int n = 1; n <= 10; ++n) {
                    const ColorMapEntry &a = p.Params.ColorMap[n], &b = c.Params.ColorMap[n];
                    colours = colours || a.R != b.R || a.G != b.G || a.B != b.B || a.Filter != b.Filter;
                    // Distance is taken in OKLab, where black and white are 1 apart, so 0.12 is
                    // the tenth with a little room for rounding to whole levels.
                    const double moved = OkLabDistance(LevelsToOkLab(a.R, a.G, a.B), LevelsToOkLab(b.R, b.G, b.B));
                    if (moved > 0.12) ADD_FAILURE() << parent.Name << " entry " << n << " moved " << moved << ": " << v.Change;
                }
                slightMoves = std::max(slightMoves, values + colours);
            }
    EXPECT_LE(slightMoves, 2);
    // Counts cannot be negative, so a sum of 0 means that neither strength changed a pattern.
    EXPECT_EQ(patterns[VaryStrength::Slight] + patterns[VaryStrength::Medium], 0);
    EXPECT_GT(patterns[VaryStrength::Strong], 20);
    EXPECT_EQ(kinds[VaryStrength::Slight] + kinds[VaryStrength::Medium], 0);
    EXPECT_GT(kinds[VaryStrength::Strong], 20);
}

// A borrowing variation takes the donor's whole part as the donor writes it, and says whose.
TEST(Vary, BorrowedPartsAreTheDonorsAsWritten) {
    const TextureSnapshot& parent = Collection()[0].Texture;
    std::map<std::string, const VaryDonor*> byName;
    for (const VaryDonor& d : Collection()) byName[d.Name] = &d;
    int borrowed = 0;
    for (uint32_t seed = 1; seed <= 5; ++seed)
        for (const Variation& v : BreedVariations(parent, {VaryStrength::Medium, 0, true}, seed, 19, Collection(), Written)) {
            // A description such as "finish from GOLD" is split at " from ", whose six characters
            // are skipped to reach the donor's name. Variations without it did not borrow and are
            // passed over.
            const size_t from = v.Change.find(" from ");
            if (from == std::string::npos) continue;
            ++borrowed;
            const std::string part = v.Change.substr(0, from), donor = v.Change.substr(from + 6);
            ASSERT_TRUE(byName.count(donor)) << v.Change;
            const int index = part == "colours" ? ColourPart : part == "normal" ? NormalPart : FinishPart;
            TextureSnapshot expected = byName[donor]->Texture;
            expected.PatternIndex = parent.PatternIndex;  // the colours as the parent's pattern writes them
            EXPECT_EQ(Parts(Written(v.Texture))[index], Parts(Written(expected))[index]) << v.Change;
            // Borrowing is the only change of such a variation: if anything else had been altered,
            // the description would hold more than the summary.
            EXPECT_EQ(v.Summary, v.Change);
        }
    // Five pages of 19 are 95 variations, of which a third is about 32; more than 15 leaves wide
    // room for chance.
    EXPECT_GT(borrowed, 15) << "about a third of the variations borrow";
}

TEST(Vary, NothingIsBredWhereNothingMayChange) {
    // With two normals and the normal locked, no variation could keep the lock and still have a
    // single normal, so breeding is refused. With only the finish locked, one of the two can be
    // dropped.
    TextureSnapshot twoNormals = Collection()[0].Texture;
    twoNormals.Params.Bump = 0.3, twoNormals.Params.Dent = 0.4;
    struct Case {
        const char* Name;
        TextureSnapshot Parent;
        unsigned Locks;
        const char* Refusal;
    } cases[] = {
        {"all four locked", Collection()[0].Texture, AllPartsLocked, "All four parts are locked: unlock one to breed"},
        {"two normals, normal locked", twoNormals, PartLock(NormalPart),
         "Two normals, and the normal is locked: unlock it to breed"},
        {"two normals, normal free", twoNormals, PartLock(FinishPart), ""},
    };
    for (const Case& c : cases) {
        const VarySettings s{VaryStrength::Medium, c.Locks, false};
        EXPECT_EQ(VaryRefusal(c.Parent, s), c.Refusal) << c.Name;
        const std::vector<Variation> page = BreedVariations(c.Parent, s, 1, 19, {}, Written);
        // An empty refusal means that breeding goes ahead, so its first character decides between
        // no variations and a full page.
        EXPECT_EQ(page.size(), *c.Refusal ? 0u : 19u) << c.Name;
        for (const Variation& v : page) EXPECT_TRUE(OnlyOneNormal(v.Texture.Params)) << c.Name << ": the strongest kept";
    }
}

TEST(Vary, TheChangeIsToldInTheButtonsWords) {
    SetDefaultTexture();
    // Set before the capture, so parent and child share it and it is not told as a change itself.
    TextureParams.PTurb = 0.3;
    const TextureSnapshot parent = CaptureTexture();
    TextureSnapshot child = parent;
    child.Params.POme = 0.62;
    child.Params.ColorMap[3].G = 20, child.Params.ColorMap[7].Filter = 10;
    child.Params.NOct = 3;  // no normal: not written, so not told
    // VaryPartCount is no part, which together with the empty name says that nothing was borrowed.
    const ChangeWords words = DescribeChange(parent, child, VaryPartCount, "");
    EXPECT_EQ(words.Change, "P_Turb Omega 0.50->0.62, colours 3, 7");
    EXPECT_EQ(words.Summary, "pattern, colours");
    // Starts again from the parent, so that the differences of the first half do not show up in
    // the second description.
    child = parent;
    child.PatternIndex = CheckerPattern;
    child.Params.ColorMap[2].B = 0;
    // The finish is named as the borrowed part, so this value is not told by itself; "finish from
    // GOLD" stands for the whole block.
    child.Params.Phon = 0.5;
    EXPECT_EQ(DescribeChange(parent, child, FinishPart, "GOLD").Change,
              "pattern gradient x->checker, colour 2, finish from GOLD");
}

}  // namespace
