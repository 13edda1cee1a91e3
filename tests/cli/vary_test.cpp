// vary_test.cpp — velmora --vary run as a user runs it: exactly the variations breeding gives, as texture files
// named for "Load" and nothing else; the seed from --seed or VELMORA_SEED; failures with one line and exit 1.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "cli/run_program.h"
#include "editor/vary.h"
#include "output/declaration_writer.h"
#include "output/include_reader.h"
#include "output/texture_file.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

const std::string Stones = ReadFileBytes(VELMORA_SOURCE_DIR "/collection/STONES.INC");

// Parses the whole collection on each call. An unknown name fails the test but still returns a
// default texture, so the caller runs on.
TextureSnapshot Shipped(const std::string& name) {
    for (const IncludeTexture& t : ReadIncludeTextures(Stones).Textures)
        if (t.Name == name) return t.Texture;
    ADD_FAILURE() << name;
    return {};
}

// Sorted, because a directory is listed in no fixed order and the caller compares whole lists.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The files --vary should have written: the bred variations in order as texture files.
std::vector<std::string> Expected(const TextureSnapshot& parent, const VarySettings& s, uint32_t seed, int count) {
    // The parent, settings, seed and count fix the result, so the test can breed the same
    // variations in its own process and compare them byte for byte with what the command wrote.
    std::vector<std::string> files;
    for (const Variation& v : BreedVariations(parent, s, seed, count, {}, WrittenTexture))
        files.push_back(FormatTextureFile(v.Texture));
    return files;
}

TEST(VaryCommand, WritesTheBredVariationsAsTextureFilesAndNothingElse) {
    TempFolder folder;
    const TextureSnapshot marble = Shipped("MARBLE");
    WriteText("marble.vtx", FormatTextureFile(marble));
    WriteText("STONES.INC", Stones);
    // Settings and Seed hold what the command should make of Args and Env. The second case gives
    // no --strength and expects Medium, and its seed of 7 comes from VELMORA_SEED. The first
    // writes its locks as c,F to cover the comma and the capital letter.
    struct Case {
        std::vector<std::string> Args;
        std::vector<std::string> Env;
        std::string Folder, Base;
        TextureSnapshot Parent;
        VarySettings Settings;
        uint32_t Seed;
        int Count;
    } cases[] = {
        {{"--vary", "marble.vtx", "--count", "19", "--seed", "99", "--strength", "strong", "--lock", "c,F", "-o", "out"},
         {}, "out", "MARBLE", marble, {VaryStrength::Strong, PartLock(ColourPart) | PartLock(FinishPart), false}, 99, 19},
        // The texture of an include file, its declared name cut for the number; the seed from the environment; a new
        // folder in a new one.
        {{"--vary=STONES.INC:GRANITE", "--count=3", "--lock=n", "-o", "deep/er"}, {"VELMORA_SEED=7"}, "deep/er",
         "GRANIT", Shipped("GRANITE"), {VaryStrength::Medium, PartLock(NormalPart), false}, 7, 3},
        // A long name cut so that name and number stay eight long.
        {{"--vary", "STONES.INC:SANDSTONE", "--count", "120", "--seed", "1", "--strength", "slight", "-o", "many"}, {},
         "many", "SANDS", Shipped("SANDSTONE"), {VaryStrength::Slight, 0, false}, 1, 120},
    };
    for (const Case& c : cases) {
        std::vector<std::string> env = PlainEnvironment();
        env.insert(env.end(), c.Env.begin(), c.Env.end());
        const ProgramRun run = RunProgram(c.Args, "", env);
        ASSERT_EQ(run.ExitCode, 0) << c.Base << ": " << run.Err;
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, "");
        const std::vector<std::string> expected = Expected(c.Parent, c.Settings, c.Seed, c.Count);
        // Must hold before the loop below, which reads expected at every index up to Count - 1.
        ASSERT_EQ(static_cast<int>(expected.size()), c.Count);
        std::vector<std::string> names;
        for (int i = 1; i <= c.Count; ++i) {
            std::string number = std::to_string(i);
            // Pads with zeros to two digits, or three from a count of 100: 1 becomes 01 in a run
            // of 19 and 001 in a run of 120. The subtraction is unsigned, so a count of 1000 or
            // more would need a wider number here.
            number.insert(0, (c.Count >= 100 ? 3 : 2) - number.size(), '0');
            // A base of six letters and two digits, as in MARBLE01, or five and three, as in
            // SANDS001, fills the eight characters.
            names.push_back(c.Base + number + ".VTX");
            EXPECT_EQ(ReadFileBytes(c.Folder + "/" + names.back()), expected[static_cast<size_t>(i - 1)]) << names.back();
        }
        // The zeros in front make counting order and sorted order the same, so names needs no
        // sorting to match the listing.
        EXPECT_EQ(Names(c.Folder), names) << "nothing else in the folder";
    }
    TextureSnapshot back;
    ASSERT_TRUE(ParseTextureFile(ReadFileBytes("many/SANDS001.VTX"), back)) << "Load reads them back";
}

TEST(VaryCommand, FailuresSayWhyInOneLineAndWriteNothing) {
    TempFolder folder;
    TextureSnapshot two = Shipped("MARBLE");
    // Bump and Dent both above zero give the texture two normals, which the second case below
    // expects to be refused.
    two.Params.Bump = 0.3, two.Params.Dent = 0.2;
    WriteText("TWO.VTX", FormatTextureFile(two));
    WriteText("MARBLE.VTX", FormatTextureFile(Shipped("MARBLE")));
    // An ordinary file in the place of the output folder, for the last case; it must still be
    // empty afterwards.
    WriteText("FILE", "");
    // The letters pcnf lock all four parts at once, which leaves nothing to vary.
    ExpectEachFails({
        {{"--vary", "NONE.VTX", "--count", "3", "-o", "out"}, "velmora: NONE.VTX: no such file\n"},
        {{"--vary", "TWO.VTX", "--count", "3", "-o", "out"}, "velmora: TWO.VTX: Only one Normal allowed!\n"},
        {{"--vary", "MARBLE.VTX", "--count", "3", "--lock", "pcnf", "-o", "out"},
         "velmora: MARBLE.VTX: All four parts are locked: unlock one to breed\n"},
        {{"--vary", "MARBLE.VTX", "--count", "3", "-o", "FILE"}, "velmora: cannot make the folder FILE: not a folder\n"},
    });
    // Three of the cases name out as their folder, so this shows that each failed before making
    // it.
    EXPECT_FALSE(fs::exists("out"));
    EXPECT_EQ(ReadFileBytes("FILE"), "");
}

}  // namespace
