// gallery_listing_test.cpp — a folder's textures as the gallery lists them: texture and include files in any letter
// case, libraries kept by hand, sorted by name; files that cannot be opened left out and counted, none of them ever
// opened when it is no regular file.
#include "gallery/gallery_listing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "output/declaration_writer.h"
#include "output/output_fixture.h"
#include "output/texture_file.h"
#include "support/fifo_guard.h"

namespace {

std::string Declared(const std::string& name, double diffuse) {
    SetDefaultTexture();
    TextureParams.Diff = diffuse;
    std::string text;
    WriteTextureDeclaration(text, name);
    return text;
}

std::string TextureFile(double diffuse) {
    SetDefaultTexture();
    TextureParams.Diff = diffuse;
    return FormatTextureFile(CaptureTexture());
}

GalleryListing ListWhole(const std::string& folder) {
    GalleryListing listing;
    StartListing(listing, folder);
    while (!listing.Done) ContinueListing(listing, 1000);
    return listing;
}

using Listed = std::vector<std::pair<std::string, std::string>>;  // name, file

Listed NamesAndFiles(const GalleryListing& listing) {
    Listed out;
    for (const GalleryEntry& e : listing.Entries) out.emplace_back(e.Name, e.File);
    return out;
}

class GalleryListingTest : public ScratchFolderTest {};

TEST_F(GalleryListingTest, TexturesOfEveryFileInAnyCaseSortedByName) {
    WriteText("stone.vtx", TextureFile(0.11));
    WriteText("MARBLE.VTX", TextureFile(0.12));
    WriteText("Woods.Inc", Declared("Oak", 0.21) + Declared("birch", 0.22));
    // A library as people keep one: directives, another kind of declaration, a texture written in another way,
    // and a name declared twice (its last declaration counts, as for "Load").
    WriteText("LIB.INC", "#version 3.7;\r\n#include \"colors.inc\"\r\n#declare Red = color rgb <1, 0, 0>;\r\n" +
                             Declared("ZINC", 0.31) + Declared("apple", 0.32) +
                             "#declare Plain = texture { pigment { color Red } }\r\n" + Declared("Zinc", 0.33));
    WriteText("Other.inc", Declared("STONE", 0.41));
    WriteText("notes.txt", "stone");
    WriteText("BAD.VTX", "not a texture");
    WriteText("SCENE.INC", "camera { location <0, 1, -3> }\r\n");
    WriteText(".VTX", TextureFile(0.5));  // no base name
    mkdir("FOLDER.INC", 0755);            // a folder is not a file, so it is not counted
    const GalleryListing listing = ListWhole(folder_);
    EXPECT_EQ(NamesAndFiles(listing), (Listed{{"apple", "LIB.INC"},
                                              {"birch", "Woods.Inc"},
                                              {"MARBLE", "MARBLE.VTX"},
                                              {"Oak", "Woods.Inc"},
                                              {"STONE", "Other.inc"},
                                              {"stone", "stone.vtx"},
                                              {"Zinc", "LIB.INC"}}));
    EXPECT_DOUBLE_EQ(listing.Entries.back().Texture.Params.Diff, 0.33) << "the last declaration of ZINC";
    EXPECT_DOUBLE_EQ(listing.Entries[5].Texture.Params.Diff, 0.11);
    EXPECT_EQ(listing.FilesLeftOut, 3) << "BAD.VTX, SCENE.INC and .VTX";
    EXPECT_EQ(listing.TexturesLeftOut, 1) << "Plain";
    EXPECT_EQ(listing.LeftOut, (std::vector<std::string>{".VTX: no name before .VTX", "BAD.VTX: damaged",
                                                         "LIB.INC: 1 texture in another form",
                                                         "SCENE.INC: no texture in Velmora's form"}));
    EXPECT_TRUE(listing.FolderRead);
}

TEST(GalleryListingOrder, NamesIgnoreCaseThenFilesThenSpelling) {
    const GalleryEntry a{"Stone", "b.inc", {}}, b{"STONE", "A.INC", {}}, c{"stone", "a.inc", {}}, d{"stones", "a.inc", {}};
    EXPECT_TRUE(ListedBefore(b, a));
    EXPECT_TRUE(ListedBefore(b, c)) << "same name and file but for case: capitals first";
    EXPECT_TRUE(ListedBefore(a, d));
    EXPECT_FALSE(ListedBefore(a, a));
}

// What a folder may hold: none of it blocks, none of it is read when it is no regular file or too large.
TEST_F(GalleryListingTest, HostileFilesAreLeftOutWithoutBlocking) {
    WriteText("GOOD.VTX", TextureFile(0.5));
    mkfifo("PIPE.INC", 0644);
    mkfifo("PIPE.VTX", 0644);
    symlink("PIPE.INC", "TOPIPE.VTX");
    symlink("/dev/zero", "ZERO.INC");
    symlink("LOOP.INC", "LOOP.INC");
    symlink("MISSING.VTX", "DANGLING.VTX");
    WriteText("HUGE.INC", "");
    ASSERT_EQ(truncate("HUGE.INC", 64ll * 1024 * 1024 * 1024), 0);  // sparse: no disk is used
    WriteText("BIG.VTX", "");
    ASSERT_EQ(truncate("BIG.VTX", static_cast<off_t>(MaxTextureFileBytes) + 1), 0);
    FifoGuard pipeInc("PIPE.INC"), pipeVtx("PIPE.VTX");
    const GalleryListing listing = ListWhole(folder_);
    EXPECT_EQ(NamesAndFiles(listing), (Listed{{"GOOD", "GOOD.VTX"}}));
    EXPECT_EQ(listing.FilesLeftOut, 8);
    EXPECT_EQ(listing.LeftOut, (std::vector<std::string>{
                                   "BIG.VTX: too large", "DANGLING.VTX: no such file", "HUGE.INC: too large",
                                   "LOOP.INC: too many links", "PIPE.INC: not a regular file",
                                   "PIPE.VTX: not a regular file", "TOPIPE.VTX: not a regular file",
                                   "ZERO.INC: not a regular file"}));
    EXPECT_FALSE(pipeInc.Opened());
    EXPECT_FALSE(pipeVtx.Opened());
}

TEST_F(GalleryListingTest, AnUnreadableFolderListsNothing) {
    const GalleryListing listing = ListWhole(folder_ + "/missing");
    EXPECT_FALSE(listing.FolderRead);
    EXPECT_TRUE(listing.Entries.empty());
    EXPECT_EQ(listing.FilesLeftOut, 0);
}

// The names come first and cost no file read; files are then read a slice at a time.
TEST_F(GalleryListingTest, FilesAreReadASliceAtATime) {
    for (int i = 0; i < 30; ++i) WriteText("T" + std::to_string(i) + ".VTX", TextureFile(0.5));
    GalleryListing listing;
    StartListing(listing, folder_);
    EXPECT_EQ(listing.Files.size(), 30u);
    EXPECT_EQ(listing.FilesRead, 0u);
    EXPECT_FALSE(listing.Done);
    ContinueListing(listing, 0);
    EXPECT_EQ(listing.FilesRead, 1u) << "a pass with no time left still reads one file";
    while (!listing.Done) ContinueListing(listing, 0);
    EXPECT_EQ(listing.Entries.size(), 30u);
    EXPECT_EQ(listing.Entries[0].Name, "T0");
    EXPECT_EQ(listing.Entries[1].Name, "T1");
    EXPECT_EQ(listing.Entries[2].Name, "T10");
}

}  // namespace
