// collection_test.cpp — the textures shipped with the program: every one in exactly the writer's language (Load
// reads it and Gen writes it back byte for byte), parsed by POV-Ray, together covering every pattern, every normal
// kind, transparency, reflection and refraction; and the build tree holds the copy the gallery finds.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "gallery/gallery.h"
#include "output/declaration_writer.h"
#include "output/generate.h"
#include "output/include_reader.h"
#include "output/output_fixture.h"
#include "output/povray_judge.h"

namespace {

// The tests read the copy in the source tree, its path fixed at compile time; only the last test
// looks at the copy beside the program.
const std::string SourceCollection = std::string(VELMORA_SOURCE_DIR) + "/collection";

// Returns bare file names without the folder. The iterator gives entries in no promised order, so
// the sort is what lets two folders be compared list against list and gives each texture a stable
// index.
std::vector<std::string> CollectionFiles(const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    return files;
}

// Keeps a texture with the file it came from, since the run through the editor needs the library's
// name to load it and the library's bytes to search.
struct Shipped {
    std::string File;
    IncludeTexture Texture;
};

std::vector<Shipped> ShippedTextures() {
    std::vector<Shipped> all;
    for (const std::string& file : CollectionFiles(SourceCollection))
        for (IncludeTexture& t : ReadIncludeTextures(ReadFileBytes(SourceCollection + "/" + file)).Textures)
            all.push_back({file, std::move(t)});
    return all;
}

TEST(Collection, EveryFileIsExactlyWhatGenWritesForItsTextures) {
    const std::vector<std::string> files = CollectionFiles(SourceCollection);
    // An empty folder would skip the loop below and pass without checking anything.
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        const std::string text = ReadFileBytes(SourceCollection + "/" + file);
        const IncludeContents contents = ReadIncludeTextures(text);
        EXPECT_EQ(contents.Unreadable, 0) << file;
        std::string again;
        for (const IncludeTexture& t : contents.Textures) {
            EXPECT_TRUE(IsValidTextureName(t.Name)) << file << ": " << t.Name << " is no name Gen accepts";
            // OnlyOneNormal and the two-argument WriteTextureDeclaration are handed no texture:
            // they work on what ApplyTexture has just put in place, so it must come first for each
            // texture.
            ApplyTexture(t.Texture);
            EXPECT_TRUE(OnlyOneNormal()) << t.Name;
            WriteTextureDeclaration(again, t.Name);
        }
        // The declarations were appended in file order, so this compares the whole file, including
        // whatever stands between textures. A stray blank line or a comment the writer would not
        // produce fails here.
        EXPECT_EQ(again, text) << file;
    }
}

TEST(Collection, TogetherTheTexturesUseEveryPatternNormalAndFinishFeature) {
    const std::vector<Shipped> all = ShippedTextures();
    EXPECT_GE(all.size(), 30u);
    std::set<std::string> names;
    std::set<int> patterns;
    std::set<std::string> features;
    for (const Shipped& s : all) {
        // insert reports false in second for a name already in the set. The set spans all the
        // files, so a name may not recur even in another library.
        EXPECT_TRUE(names.insert(s.Texture.Name).second) << s.Texture.Name << " is shipped twice";
        const TextureParams_t& p = s.Texture.Texture.Params;
        patterns.insert(s.Texture.Texture.PatternIndex);
        if (p.Bump > 0) features.insert("bumps");
        if (p.Dent > 0) features.insert("dents");
        if (p.Wrin > 0) features.insert("wrinkles");
        if (p.Ripp > 0) features.insert("ripples");
        if (p.Wave > 0) features.insert("waves");
        if (p.Refl > 0) features.insert("reflection");
        if (p.Refr > 0) features.insert("refraction");
        // The colour map's entries are numbered 1 to 10; one entry with a filter above zero is
        // enough for the texture to count as transparent.
        for (int n = 1; n <= 10; ++n)
            if (p.ColorMap[n].Filter > 0) features.insert("transparency");
    }
    // The set holds distinct indexes, so several textures of one pattern count once and cannot
    // hide a pattern that is absent.
    EXPECT_EQ(patterns.size(), static_cast<size_t>(PatternCount));
    EXPECT_EQ(features, (std::set<std::string>{"bumps", "dents", "wrinkles", "ripples", "waves", "reflection",
                                               "refraction", "transparency"}));
}

class CollectionRunTest : public ScratchFolderTest {};

TEST_F(CollectionRunTest, EveryTextureParsesInPovray) {
    std::vector<PovrayJob> jobs;
    for (const std::string& file : CollectionFiles(SourceCollection)) {
        // Drops the four characters of the extension, so STONES.INC would get the folder STONES.
        // Each library has a folder of its own, which keeps the jobs' files apart.
        const std::string folder = folder_ + "/" + file.substr(0, file.size() - 4);
        std::filesystem::create_directory(folder);
        std::filesystem::copy_file(SourceCollection + "/" + file, folder + "/" + file);
        std::vector<std::string> names;
        for (const IncludeTexture& t : ReadIncludeTextures(ReadFileBytes(folder + "/" + file)).Textures)
            names.push_back(t.Name);
        // The exit code starts at -1, so a job that is never run cannot pass the check for 0
        // below.
        jobs.push_back({folder, file, names, -1, ""});
    }
    // All the jobs are gathered before the one call, which leaves each job's exit code and log in
    // the vector.
    RenderWithPovray(jobs);
    for (const PovrayJob& job : jobs) EXPECT_EQ(job.ExitCode, 0) << job.IncludeName << "\n" << PovrayErrors(job.Log);
}

// Through the editor itself: "Load" of a library and the texture's name, then "Gen" under that name.
TEST_F(CollectionRunTest, LoadThenGenWritesEachTextureBackByteForByte) {
    const std::vector<Shipped> all = ShippedTextures();
    for (const std::string& file : CollectionFiles(SourceCollection))
        std::filesystem::copy_file(SourceCollection + "/" + file, file);
    Script s;
    s.Enter();
    for (size_t i = 0; i < all.size(); ++i) {
        const std::string base = all[i].File.substr(0, all[i].File.size() - 4);
        // Two prompts follow Load, the library's name without extension and then the texture's
        // name, each answered by its own return.
        s.ClickButton("Load").Type(base + "\r" + all[i].Texture.Name + "\r");
        // A separate output file for each texture lets the whole file be compared with a single
        // declaration.
        s.ClickButton("Gen").Type("OUT" + std::to_string(i) + "\r" + all[i].Texture.Name + "\r");
        // Gen asks one more question for this pattern. Without the answer the prompt would still
        // be open when the next texture's Load is clicked.
        if (all[i].Texture.Texture.PatternIndex == MandelPattern)
            s.Type(std::to_string(all[i].Texture.Texture.MandelValue) + "\r");
    }
    s.Idle();
    RunVelmora(s);
    for (size_t i = 0; i < all.size(); ++i) {
        std::string expected;
        // The three-argument form is given the texture itself, so the expected text does not
        // depend on what the run left in the editor.
        WriteTextureDeclaration(expected, all[i].Texture.Name, all[i].Texture.Texture);
        EXPECT_EQ(ReadFileBytes("OUT" + std::to_string(i) + ".INC"), expected) << all[i].Texture.Name;
        EXPECT_NE(ReadFileBytes(all[i].File).find(expected), std::string::npos) << all[i].Texture.Name;
    }
}

TEST(Collection, TheBuildTreeHoldsTheCopyTheGalleryFinds) {
    const std::string found = CollectionFolder();
    ASSERT_FALSE(found.empty());
    // equivalent asks whether both paths lead to the same folder, however they are spelled.
    // /proc/self/exe is the running test program, so the copy has to lie right beside it.
    EXPECT_TRUE(std::filesystem::equivalent(found, std::filesystem::canonical("/proc/self/exe").parent_path() / "collection"));
    const std::vector<std::string> files = CollectionFiles(SourceCollection);
    // Stops on a missing or extra file, so the loop below opens only names present in both
    // folders.
    ASSERT_EQ(CollectionFiles(found), files);
    for (const std::string& file : files)
        EXPECT_EQ(ReadFileBytes(found + "/" + file), ReadFileBytes(SourceCollection + "/" + file)) << file;
}

}  // namespace
