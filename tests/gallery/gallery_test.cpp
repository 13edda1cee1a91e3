// gallery_test.cpp — the gallery on the headless backend with a stand-in renderer: keys and paging, picking and
// undo, every way back leaving "Main" as it was, the palette, cache hits, misses and damaged entries, placeholders,
// renders ended when no longer needed, and a folder of ten thousand files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "editor/color_map.h"
#include "editor/history.h"
#include "editor/undo_command.h"
#include "gallery/gallery_cache.h"
#include "gallery/gallery_control.h"
#include "gallery/gallery_fixture.h"
#include "output/declaration_writer.h"
#include "platform/machine.h"
#include "platform/system.h"
#include "toolkit/screens.h"

namespace {

struct ScreenShot {
    std::vector<uint8_t> Pixels, Palette;
    void Take() {
        // The leading :: reaches the program's own buffers; without it the names would mean the
        // members being filled.
        Pixels.assign(&::Pixels[0][0], &::Pixels[0][0] + sizeof ::Pixels);
        Palette.assign(reinterpret_cast<const uint8_t*>(::Palette), reinterpret_cast<const uint8_t*>(::Palette) + sizeof ::Palette);
    }
};

// An index into the shown source's whole listing, not a cell number: with the page starting at 20,
// entry 22 stands in cell 2.
int SelectedEntry() { return Gallery.Sources[Gallery.Source].Selected; }

HeadlessPoint CellCentre(int cell) { return {CellX(cell) + CellWidth / 2, CellY(cell) + CellHeight / 2}; }

Script& ClickGallery(Script& s, const std::string& caption) { return ClickCaption(s, GalleryScreen, caption); }

// The mean shown colour of a cell's picture.
int PictureGrey(int cell) {
    long sum = 0;
    const int x = CellX(cell) + PictureDX, y = CellY(cell) + PictureDY;
    for (int dy = 0; dy < GalleryPictureSize; ++dy)
        for (int dx = 0; dx < GalleryPictureSize; ++dx) sum += ShownLevel(Palette[Pixels[y + dy][x + dx]].G);
    return static_cast<int>(sum / (GalleryPictureSize * GalleryPictureSize));
}

// One row of the walk below: the input, then the selected entry and the first entry of the page
// that should follow. Rows build on one another, so a row put in or taken out can move the
// starting point of those after it.
struct Move {
    const char* Name;
    std::vector<int> Keys;  // or a click on a gallery button, when Button is set
    const char* Button;
    int Selected, First;
};

// 43 textures: two full pages and a last one of three, whose last row is not full.
TEST_F(GalleryTest, KeysMoveTheSelectionAndThePageFollowsIt) {
    MakeTextures(43);
    // A 0 starts the two-part code of an extended key, as 0, 77 for Right. A page is 4 rows of 5,
    // so Down adds 5 and PgDn 20, both held to the last entry: from 39, Down would give 44 and
    // stops at 42; from 40, PgDn stops at 42 too. PgUp from 42 keeps the place on the page and
    // gives 22, and Prev then gives 2. Prev on the first page goes to entry 0.
    const Move moves[] = {
        {"Right", {0, 77}, nullptr, 1, 0},        {"Down", {0, 80}, nullptr, 6, 0},
        {"Left", {0, 75}, nullptr, 5, 0},         {"Up", {0, 72}, nullptr, 0, 0},
        {"Up on the top row", {0, 72}, nullptr, 0, 0}, {"Left on the first", {0, 75}, nullptr, 0, 0},
        {"Down to the last row", {0, 80, 0, 80, 0, 80}, nullptr, 15, 0},
        {"Down onto the next page", {0, 80}, nullptr, 20, 20},
        {"Left back onto the first page", {0, 75}, nullptr, 19, 0},
        {"Right onto the next page", {0, 77}, nullptr, 20, 20},
        {"End", {0, 79}, nullptr, 42, 40},        {"Right on the last", {0, 77}, nullptr, 42, 40},
        {"Up", {0, 72}, nullptr, 37, 20},         {"Right twice", {0, 77, 0, 77}, nullptr, 39, 20},
        {"Down to a shorter last row", {0, 80}, nullptr, 42, 40},
        {"Home", {0, 71}, nullptr, 0, 0},         {"PgDn", {0, 81}, nullptr, 20, 20},
        {"PgDn to the last page", {0, 81}, nullptr, 40, 40},
        {"PgDn on the last page", {0, 81}, nullptr, 42, 40},
        {"PgUp", {0, 73}, nullptr, 22, 20},       {"Prev", {}, "Prev", 2, 0},
        {"Prev on the first page", {}, "Prev", 0, 0}, {"Next", {}, "Next", 20, 20},
        {"Tab to the collection", {9}, nullptr, 0, 0}, {"Right there", {0, 77}, nullptr, 1, 0},
        {"Tab back keeps the place", {9}, nullptr, 20, 20},
        {"a key the gallery does not use", {'x', 0, 83}, nullptr, 20, 20},
    };
    std::vector<std::pair<int, int>> seen;
    std::vector<bool> highlighted;
    Script s;
    OpenGallery(s.Enter().WaitForPreview()).Do(SettleGallery).Idle();
    for (const Move& m : moves) {
        for (int key : m.Keys) s.Key(key);
        if (m.Button) ClickGallery(s, m.Button);
        // This runs inside RunVelmora, after the loop has ended, so results are noted in order and
        // matched to their rows by index below.
        s.Do(SettleGallery).Idle().Do([&] {
            seen.emplace_back(SelectedEntry(), Gallery.Page.First);
            const int cell = SelectedEntry() - Gallery.Page.First;
            highlighted.push_back(Pixels[CellY(cell) + 60][CellX(cell) + 8] == 14);
        });
    }
    s.Key(27).Idle();
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    ASSERT_EQ(seen.size(), std::size(moves));
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], std::make_pair(moves[i].Selected, moves[i].First)) << moves[i].Name;
        EXPECT_TRUE(highlighted[i]) << moves[i].Name << ": the selected cell is drawn selected";
    }
}

TEST_F(GalleryTest, ListsByNameAndSaysWhatItLeftOut) {
    MakeTextures(3);
    // By character codes the lower-case apple would come after T02; the listing ignores case, so
    // it has to come first.
    WriteText("apple.vtx", ReadFileBytes("T01.VTX"));
    // A declaration that merely names another texture is not one the gallery can read, so this
    // file and NOTE.VTX make the title's 2 files left out.
    WriteText("Broken.Inc", "#declare X = texture { T1 }\r\n");
    WriteText("NOTE.VTX", "hello");
    std::vector<std::string> names;
    std::string title, line;
    Script s;
    OpenGallery(s.Enter().WaitForPreview()).Do(SettleGallery).Idle().Do([&] {
        for (const GalleryEntry& e : Gallery.Sources[FolderSource].Listing.Entries) names.push_back(e.Name);
        title = Gallery.DrawnTitle;
        line = Gallery.DrawnLine;
        SaveScreen("gallery-folder");
    });
    s.Key(27).Idle();
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    EXPECT_EQ(names, (std::vector<std::string>{"apple", "T00", "T01", "T02"}));
    EXPECT_EQ(title, CurrentFolder() + ": 4 textures, 2 files left out");
    EXPECT_EQ(line, "apple  in  apple.vtx");
}

TEST_F(GalleryTest, EnterOpensTheTextureAsLoadWouldAndOneUndoTakesItBack) {
    MakeTextures(10);
    double opened = 0, undone = 0;
    int entry = 0;
    std::string previewText;
    Script s;
    OpenGallery(s.Enter().ClickButton("Diffuse").Type("0.9\r").WaitForPreview()).Do(SettleGallery).Idle();
    // Two Rights from entry 0 reach T02, made with diffuse (20 + 2) / 100 = 0.22, and 13 is Enter.
    s.Key(0).Key(77).Key(0).Key(77).Key(13).WaitForPreview().Idle().Do([&] {
        opened = TextureParams.Diff;
        entry = CurrentEntry;
        previewText = Preview.ShownText;
    });
    s.TypeAhead(std::string(1, static_cast<char>(UndoKey))).Idle().Do([&] { undone = TextureParams.Diff; }).Idle();
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    EXPECT_DOUBLE_EQ(opened, 0.22);
    EXPECT_TRUE(ShownInGeneral("Loaded!"));
    EXPECT_EQ(entry, 1) << "entry 1 current, as after Load";
    EXPECT_DOUBLE_EQ(undone, 0.9) << "one undo step before the pick";
    EXPECT_EQ(RedoSteps(), 1u);
    // The undo has put 0.9 back by now, so the opened texture is built again for
    // PreviewTextureText, which describes the current one.
    SetDefaultTexture();
    TextureParams.Diff = 0.22;
    EXPECT_EQ(previewText, PreviewTextureText()) << "Main's thumbnails follow the opened texture";
}

// A click on a picture opens it at once; the gallery's button on "Main" opens the gallery as Ctrl+O does.
TEST_F(GalleryTest, AClickOpensThePictureUnderIt) {
    MakeTextures(10);
    Script s;
    // The point 722, 583 lies on the gallery's button on Main. Cell 7 of the first page holds T07,
    // hence 0.27.
    s.Enter().WaitForPreview().Click(722, 583).Do(SettleGallery).Idle().Click(CellCentre(7).X, CellCentre(7).Y).Idle();
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    EXPECT_DOUBLE_EQ(TextureParams.Diff, 0.27);
    EXPECT_EQ(UndoSteps(), 1u);
}

// A way out of the gallery: Leave adds its steps to a script that has the gallery open. Name
// becomes part of the test's name, where GoogleTest allows letters, digits and underscores.
struct Way {
    const char* Name;
    std::function<void(Script&)> Leave;
};

class GalleryReturnTest : public GalleryTest, public ::testing::WithParamInterface<Way> {};

TEST_P(GalleryReturnTest, EveryWayBackLeavesMainAsItWas) {
    MakeTextures(25);
    ScreenShot before, inside, after;
    std::string texture;
    Script s;
    s.Enter().WaitForPreview().Do([&] {
        before.Take();
        texture = FormatTextureFile(CaptureTexture());
    });
    // PgDn is not followed by a wait, so renders of the second page's five textures may still run
    // when the way out is taken; the check for live processes at the end covers them.
    OpenGallery(s).Do(SettleGallery).Idle().Do([&] { inside.Take(); }).Key(0).Key(81);
    GetParam().Leave(s);
    s.Do([&] { after.Take(); }).Idle();
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    // Without this, the comparisons below would also hold if the gallery had never opened.
    EXPECT_NE(inside.Pixels, before.Pixels) << "the gallery was shown";
    EXPECT_TRUE(after.Pixels == before.Pixels) << "Main's pixels changed";
    EXPECT_TRUE(after.Palette == before.Palette) << "Main's palette changed";
    EXPECT_EQ(FormatTextureFile(CaptureTexture()), texture);
    EXPECT_EQ(UndoSteps(), 0u);
    EXPECT_FALSE(Gallery.Open);
    EXPECT_EQ(LiveProcessCount(), 0) << "leaving ends every render";
}

INSTANTIATE_TEST_SUITE_P(Ways, GalleryReturnTest,
                         ::testing::Values(Way{"Escape", [](Script& s) { s.Key(27); }},
                                           Way{"Back", [](Script& s) { ClickGallery(s, "Back"); }}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The standard sixteen colours draw the screen; the pictures, quantized together, use the rest.
TEST_F(GalleryTest, PicturesShareEveryPaletteEntryButTheStandardSixteen) {
    // Exactly one full page: an empty cell has no picture, and its pixels would break the rule
    // checked for picture areas.
    MakeTextures(20);
    std::vector<uint8_t> standard(sizeof(PaletteEntry) * 16);
    bool screenInStandardColours = true, picturesInTheirOwn = true;
    std::vector<int> greys;
    Script s;
    s.Enter().WaitForPreview().Do([&] { std::memcpy(standard.data(), Palette, standard.size()); });
    OpenGallery(s).Do(SettleGallery).Idle().Do([&] {
        for (int y = 0; y < ScreenHeight; ++y)
            for (int x = 0; x < ScreenWidth; ++x) {
                // CellAt is negative off the cells, so the cell >= 0 test has to come before CellX
                // and CellY are asked about it.
                const int cell = CellAt(x, y);
                const bool inPicture = cell >= 0 && x >= CellX(cell) + PictureDX && y >= CellY(cell) + PictureDY &&
                                       x < CellX(cell) + PictureDX + GalleryPictureSize &&
                                       y < CellY(cell) + PictureDY + GalleryPictureSize;
                // Failures are gathered into two flags, as an EXPECT here would print a message
                // for each wrong pixel of the screen.
                if (inPicture) picturesInTheirOwn = picturesInTheirOwn && Pixels[y][x] >= 16;
                else screenInStandardColours = screenInStandardColours && Pixels[y][x] < 16;
            }
        for (int cell = 0; cell < 20; ++cell) greys.push_back(PictureGrey(cell));
        EXPECT_EQ(std::memcmp(standard.data(), Palette, standard.size()), 0);
    });
    s.Key(27).Idle();
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    EXPECT_TRUE(screenInStandardColours);
    EXPECT_TRUE(picturesInTheirOwn);
    // The stand-in paints texture i in the grey 2 * (20 + i) + 10.
    for (int cell = 0; cell < 20; ++cell) EXPECT_NEAR(greys[cell], 2 * (20 + cell) + 10, 2) << cell;
}

// A page whose pictures are kept is drawn whole at the first pass, with no render; a damaged file is rendered again.
TEST_F(GalleryTest, KeptPicturesAreDrawnAtOnceAndOnlyMissingOnesRendered) {
    MakeTextures(23);
    auto visit = [](std::function<void()> look) {
        Script s;
        // FinishListing reads the files without waiting for pictures, so look sees what the first
        // pass could draw from the cache. SettleGallery comes after it and lets the missing
        // pictures be rendered before Escape, which would end them.
        OpenGallery(s.Enter().WaitForPreview()).Do(FinishListing).Idle().Do(look).Do(SettleGallery).Idle().Key(27).Idle();
        const HeadlessResult r = RunVelmora(s);
        ASSERT_TRUE(r.Stopped) << r.StopReason;
    };
    visit([] {});
    const size_t first = Runs().size();
    EXPECT_EQ(first, 20u) << "the first page only";
    int cached = 0;
    std::vector<int> greys;
    visit([&] {
        for (const GalleryCell& c : Gallery.Page.Cells) cached += c.State == CellState::Picture;
        for (int cell = 0; cell < 20; ++cell) greys.push_back(PictureGrey(cell));
    });
    EXPECT_EQ(cached, 20) << "every picture at the first pass";
    EXPECT_EQ(Runs().size(), first) << "no render for kept pictures";
    for (int cell = 0; cell < 20; ++cell) EXPECT_NEAR(greys[cell], 2 * (20 + cell) + 10, 2) << cell;

    // Damage two kept pictures: one cut short, one replaced by a stranger's file.
    std::vector<std::string> files;
    for (const auto& f : std::filesystem::directory_iterator(folder_ + "/cache/velmora")) files.push_back(f.path());
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 20u);
    const std::string whole = ReadFileBytes(files[0]);
    // The last 20 bytes hold the PNG's 12-byte end chunk and the tail of the chunk before it, so
    // the picture is no longer whole.
    WriteText(files[0], whole.substr(0, whole.size() - 20));
    // files[2] is a whole picture, but the key inside is its own, so under files[1]'s name it is a
    // miss. files[2] itself stays good, which is why two renders follow and not three.
    WriteText(files[1], ReadFileBytes(files[2]));
    visit([] {});
    EXPECT_EQ(Runs().size(), first + 2) << "the two damaged pictures are rendered again";
}

// Libraries often hold the same texture twice: its picture is rendered once for both.
TEST_F(GalleryTest, TheSamePictureTwiceIsRenderedOnce) {
    MakeTextures(2);
    // The same bytes give the same key under another name. Sorted, T00COPY falls between T00 and
    // T01, so the cells should show 50, 50 and 52 from just two renders.
    WriteText("T00COPY.VTX", ReadFileBytes("T00.VTX"));
    std::vector<int> greys;
    Script s;
    OpenGallery(s.Enter().WaitForPreview()).Do(SettleGallery).Idle().Do([&] {
        for (int cell = 0; cell < 3; ++cell) greys.push_back(PictureGrey(cell));
    });
    s.Key(27).Idle();
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    EXPECT_EQ(Runs().size(), 2u);
    ASSERT_EQ(greys.size(), 3u);
    EXPECT_NEAR(greys[0], 50, 2);
    EXPECT_NEAR(greys[1], 50, 2) << "T00COPY";
    EXPECT_NEAR(greys[2], 52, 2);
}

// The texture on the thumbnails (a parent of variations, most often) is the same scene at the same size: its picture
// is taken from them and kept, not rendered again.
TEST_F(GalleryTest, TheTextureOnTheThumbnailsIsNotRenderedAgain) {
    MakeTextures(3);
    // With asT01, Main's own texture is first given diffuse 0.21, which makes it equal to T01 and
    // puts T01's picture on the thumbnails.
    auto visit = [](bool asT01, std::vector<int>& greys) {
        Script s;
        s.Enter();
        if (asT01) s.ClickButton("Diffuse").Type("0.21\r");
        OpenGallery(s.WaitForPreview()).Do(SettleGallery).Idle().Do([&] {
            for (int cell = 0; cell < 3; ++cell) greys.push_back(PictureGrey(cell));
        });
        s.Key(27).Idle();
        const HeadlessResult r = RunVelmora(s);
        ASSERT_TRUE(r.Stopped) << r.StopReason;
    };
    auto rendered = [this] {
        // Each line of runs is a process id, the word diffuse and its value. The file is deleted
        // after reading, so a call reports just the renders since the one before.
        std::vector<std::string> diffuses;
        std::ifstream in(folder_ + "/runs");
        for (std::string pid, word, diffuse; in >> pid >> word >> diffuse;) diffuses.push_back(diffuse);
        std::sort(diffuses.begin(), diffuses.end());
        std::filesystem::remove(folder_ + "/runs");
        return diffuses;
    };
    std::vector<int> first, second;
    visit(true, first);
    const std::vector<std::string> firstRenders = rendered();
    ASSERT_EQ(firstRenders.size(), 2u) << "T01 is on the thumbnails";
    EXPECT_EQ(firstRenders[0].substr(0, 3), "0.2") << "T00";
    EXPECT_EQ(firstRenders[1], "0.22") << "T02";
    // An empty list after this visit means that T01's picture was found without a render, like
    // those of T00 and T02 from the first visit.
    visit(false, second);
    EXPECT_TRUE(rendered().empty()) << "the picture taken from the thumbnails was kept";
    const std::vector<int> greys{50, 52, 54};
    EXPECT_EQ(first.size(), 3u);
    for (size_t cell = 0; cell < first.size() && cell < second.size(); ++cell) {
        EXPECT_NEAR(first[cell], greys[cell], 2) << cell;
        EXPECT_NEAR(second[cell], greys[cell], 2) << cell;
    }
}

// Two normals are never rendered; a POV-Ray error gives a placeholder and is kept, so the next visit does not try
// it again; both can still be opened.
TEST_F(GalleryTest, TexturesThatCannotBeRenderedShowAPlaceholderWithItsReason) {
    MakeTextures(3, 12);  // T01 has diffuse 0.13, which the stand-in refuses
    SetDefaultTexture();
    // Bump and Dent together make two normals, which gives T03 the reason Normals without a call
    // to the renderer.
    TextureParams.Bump = 0.3, TextureParams.Dent = 0.3;
    WriteText("T03.VTX", FormatTextureFile(CaptureTexture()));
    std::vector<std::string> reasons;
    bool reasonShown = false;
    Script s;
    OpenGallery(s.Enter().WaitForPreview()).Do(SettleGallery).Idle().Do([&] {
        for (const GalleryCell& c : Gallery.Page.Cells) reasons.push_back(c.State == CellState::Placeholder ? c.Reason : "");
        const int x = CellX(1) + PictureDX, y = CellY(1) + PictureDY;
        // Pictures use palette entries from 16 up, so a pixel of 15 within the picture area has to
        // come from the placeholder.
        for (int dy = 0; dy < GalleryPictureSize; ++dy)
            for (int dx = 0; dx < GalleryPictureSize; ++dx) reasonShown = reasonShown || Pixels[y + dy][x + dx] == 15;
        SaveScreen("gallery-placeholders");
    });
    s.Key(0).Key(77).Key(13).Idle();
    RunVelmora(s);
    EXPECT_EQ(reasons, (std::vector<std::string>{"", "Error", "", "Normals"}));
    EXPECT_TRUE(reasonShown);
    EXPECT_DOUBLE_EQ(TextureParams.Diff, 0.13) << "a texture without a picture opens all the same";
    const size_t runs = Runs().size();
    // One run each for T00, T01 and T02, with T01's ending in the parse error; T03 was turned down
    // before any render.
    EXPECT_EQ(runs, 3u);

    Script again;
    OpenGallery(again.Enter().WaitForPreview()).Do(SettleGallery).Idle().Do([&] {
        reasons.clear();
        for (const GalleryCell& c : Gallery.Page.Cells) reasons.push_back(c.State == CellState::Placeholder ? c.Reason : "");
    });
    again.Key(0).Key(79).Key(13).Idle();
    RunVelmora(again);
    EXPECT_EQ(reasons, (std::vector<std::string>{"", "Error", "", "Normals"}));
    EXPECT_EQ(Runs().size(), runs) << "nothing tried again";
    EXPECT_DOUBLE_EQ(TextureParams.Bump, 0.3);
    EXPECT_DOUBLE_EQ(TextureParams.Dent, 0.3);
}

// A render that failed for a reason of its own (ended by a signal, its folder gone) says nothing about the texture:
// it shows "Error" on this visit and is rendered again on the next. A failure an earlier version kept for such a
// render is dropped, and the texture rendered.
TEST_F(GalleryTest, OnlyTheTexturesOwnErrorIsRemembered) {
    MakeTextures(3);
    std::vector<std::string> reasons;
    auto visit = [&](const std::string& mode) {
        SetMode(mode);
        Script s;
        OpenGallery(s.Enter().WaitForPreview()).Do(SettleGallery).Idle().Do([&] {
            reasons.clear();
            // A cell that is neither a placeholder nor a picture is noted as ?, so one still
            // waiting cannot pass for a picture, noted as an empty string.
            for (const GalleryCell& c : Gallery.Page.Cells)
                reasons.push_back(c.State == CellState::Placeholder ? c.Reason
                                  : c.State == CellState::Picture   ? ""
                                                                    : "?");
        });
        s.Key(27).Idle();
        RunVelmora(s);
    };
    visit("signalled");
    EXPECT_EQ(reasons, (std::vector<std::string>{"Error", "Error", "Error"}));
    visit("lost");
    EXPECT_EQ(reasons, (std::vector<std::string>{"Error", "Error", "Error"}));
    // Three textures tried once under each failing mode, 3 + 3 = 6. Had the first visit's errors
    // been kept, the second would have added no runs.
    EXPECT_EQ(Runs().size(), 6u) << "a failure that was not the texture's was remembered";

    TextureSnapshot third;
    ASSERT_TRUE(ParseTextureFile(ReadFileBytes("T02.VTX"), third));
    // The record must carry the very key the gallery will ask for, so it is built from the same
    // parts: the texture's text and the renderer's stamp.
    const std::string key = PictureKey(PreviewTextureText(third), RendererStamp());
    std::string record = GalleryCacheFolder() + "/" + PictureFileName(key);
    record.replace(record.size() - 4, 4, ".failed");
    WriteText(record, "Velmora render failure\nError\n" + key);
    visit("grey");
    EXPECT_EQ(reasons, (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(Runs().size(), 9u);
    EXPECT_FALSE(std::filesystem::exists(record)) << "the wrong record stayed";
    visit("signalled");
    EXPECT_EQ(reasons, (std::vector<std::string>{"", "", ""})) << "the pictures are kept";
    EXPECT_EQ(Runs().size(), 9u);
}

// Paging and leaving never wait for a render: those no longer needed are ended at once.
TEST_F(GalleryTest, RendersOfAPageLeftBehindAreEnded) {
    MakeTextures(45);
    // A gallery render now sleeps for 60 seconds, so one found gone within the test was ended by
    // the gallery and did not finish by itself.
    SetMode("slow");
    std::vector<int> firstPage;
    bool firstPageEnded = false;
    int running = -1, afterLeaving = -1;
    Script s;
    OpenGallery(s.Enter().WaitForPreview()).Do(FinishListing).Idle().Do([&] { running = RenderProcesses(); });
    s.Do([&] {
        // The renders have started once their process ids are noted.
        for (int i = 0; i < 500 && static_cast<int>(Runs().size()) < ProcessorCount(); ++i) usleep(10000);
        firstPage = Runs();
    });
    s.Key(0).Key(81).Idle().Do([&] {
        // Stays true for an empty list, which is why the number of first-page ids is checked as
        // well.
        firstPageEnded = true;
        // Each render is its own process (the stand-in ends in exec): gone once ended and reaped.
        for (int pid : firstPage) firstPageEnded = firstPageEnded && kill(pid, 0) == -1 && errno == ESRCH;
    });
    s.Key(27).Idle().Do([&] { afterLeaving = LiveProcessCount(); });
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    EXPECT_EQ(running, ProcessorCount()) << "as many renders as processors";
    EXPECT_EQ(static_cast<int>(firstPage.size()), ProcessorCount());
    EXPECT_TRUE(firstPageEnded);
    EXPECT_EQ(afterLeaving, 0);
}

// Ten thousand files: the names come at once, the files are read a slice per pass while keys work, and only the
// page on the screen is rendered.
TEST_F(GalleryTest, ATenThousandFileFolderRendersOnlyThePageShown) {
    // Include files of one texture each, every one different: "diffuse 0.DD" and "ambient 0.AA" from the number.
    SetDefaultTexture();
    TextureParams.Ambi = 0.5;
    std::string text;
    WriteTextureDeclaration(text, "F");
    // Both searched texts run ten characters up to the decimals, so these are the offsets of the
    // two digits to change. Two digits replace two, so the offsets hold for all 10000 files.
    const size_t diffuse = text.find("diffuse 0.60") + 10, ambient = text.find("ambient 0.50") + 10;
    for (int i = 0; i < 10000; ++i) {
        char digits[8];
        // File 1234 gets the digits 3412, so diffuse 0.34 and ambient 0.12; the pair differs for
        // each number below 10000.
        std::snprintf(digits, sizeof digits, "%02d%02d", i % 100, i / 100);
        text.replace(diffuse, 2, digits, 2);
        text.replace(ambient, 2, digits + 2, 2);
        WriteText("F" + std::to_string(i) + ".INC", text);
    }
    size_t readWhenLeft = 0, files = 0;
    Script quick;
    // Escape follows after a single Idle, while files are still being read a slice per pass. What
    // the listing had reached is still in Gallery after leaving, so the next step can note it.
    OpenGallery(quick.Enter().WaitForPreview()).Idle().Key(27).Do([&] {
        readWhenLeft = Gallery.Sources[FolderSource].Listing.FilesRead;
        files = Gallery.Sources[FolderSource].Listing.Files.size();
    }).Idle();
    RunVelmora(quick);
    EXPECT_EQ(files, 10000u);
    EXPECT_LT(readWhenLeft, files) << "Escape was answered before every file was read";
    EXPECT_TRUE(Runs().empty());

    int first = -1;
    Script whole;
    OpenGallery(whole.Enter().WaitForPreview()).Do(SettleGallery).Idle().Key(0).Key(79).Do([&] {
        first = Gallery.Page.First;
    }).Do(SettleGallery).Idle().Key(27).Idle();
    RunVelmora(whole);
    EXPECT_EQ(Gallery.Sources[FolderSource].Listing.Entries.size(), 10000u);
    EXPECT_EQ(first, 10000 - 20);
    // 20 + 20: the last page starts at 9980 and is full, and the 9960 textures between the two
    // pages cost no render.
    EXPECT_EQ(Runs().size(), 40u) << "the first page and the last";
}

// Without a renderer the gallery still lists and opens; the pictures say why they are missing.
TEST_F(GalleryTest, WithoutARendererEveryPictureSaysWhy) {
    MakeTextures(3);
    RendererPath = "/nonexistent/povray";
    std::vector<std::string> reasons;
    std::string progress;
    Script s;
    OpenGallery(s.Enter().WaitForPreview()).Do(SettleGallery).Idle().Do([&] {
        for (const GalleryCell& c : Gallery.Page.Cells) reasons.push_back(c.Reason);
        progress = Gallery.DrawnProgress;
    });
    s.Key(0).Key(79).Key(13).Idle();
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    EXPECT_EQ(reasons, (std::vector<std::string>{"Unrendered", "Unrendered", "Unrendered"}));
    EXPECT_EQ(progress, "POV-Ray not found");
    EXPECT_DOUBLE_EQ(TextureParams.Diff, 0.22);
}

// Long names, a long folder and a long source line are cut to their boxes; names are drawn in black, which nothing
// else of a cell uses while its picture is a placeholder.
TEST_F(GalleryTest, TextStaysInsideItsBoxes) {
    RendererPath = "/nonexistent/povray";
    const std::string deep = "a-folder-with-a-long-name/" + std::string(60, 'W') + "/textures";
    std::filesystem::create_directories(deep);
    ChangeFolder(deep);
    SetDefaultTexture();
    // Wide letters overrun the name's box unless they are cut, and the tails of gjpqy in the next
    // file reach lowest in it.
    WriteText(std::string(40, 'W') + ".VTX", FormatTextureFile(CaptureTexture()));
    WriteText("gjpqy.vtx", FormatTextureFile(CaptureTexture()));
    std::string library;
    WriteTextureDeclaration(library, std::string(40, 'M'));
    WriteText(std::string(60, 'm') + ".Inc", library);
    std::vector<std::string> outside;
    Script s;
    OpenGallery(s.Enter().WaitForPreview()).Do(SettleGallery).Idle().Key(0).Key(79).Idle().Do([&] {
        SaveScreen("gallery-long-names");
        for (int y = 0; y < ScreenHeight; ++y)
            for (int x = 0; x < ScreenWidth; ++x) {
                const int cell = CellAt(x, y);
                // Black within a cell must belong to its name: below the picture and at least 3
                // pixels in from the cell's sides and bottom. The - 4 comes from the last pixel
                // lying at width - 1.
                if (Pixels[y][x] == 0 && cell >= 0) {
                    const int nameTop = CellY(cell) + PictureDY + GalleryPictureSize + 1;
                    if (x < CellX(cell) + 3 || x > CellX(cell) + CellWidth - 4 || y < nameTop ||
                        y > CellY(cell) + CellHeight - 4)
                        outside.push_back("a name at " + std::to_string(x) + "," + std::to_string(y));
                }
                if (Pixels[y][x] == 1 && y < 100 && (x < 268 || x > 787 || y < 6 || y > 32))
                    outside.push_back("the title at " + std::to_string(x) + "," + std::to_string(y));
                if (Pixels[y][x] == 14 && y > 540 && (x < 15 || x > 557 || y < 552 || y > 570))
                    outside.push_back("the source line at " + std::to_string(x) + "," + std::to_string(y));
            }
    });
    s.Key(27).Idle();
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    EXPECT_EQ(outside.size(), 0u) << (outside.empty() ? "" : outside.front() + " ... " + outside.back());
}

// Pages are numbered at the title line's right end.
TEST_F(GalleryTest, ThePageNumberFollowsTheSelection) {
    MakeTextures(43);
    std::vector<std::string> pages;
    auto note = [&] { pages.push_back(Gallery.DrawnPage); };
    Script s;
    OpenGallery(s.Enter().WaitForPreview()).Do(FinishListing).Idle().Do(note);
    // Page 1 was noted above; PgDn gives page 2 and End page 3. Tab switches to the collection, a
    // listing of its own that has to be read before its pages can be counted.
    s.Key(0).Key(81).Idle().Do(note).Key(0).Key(79).Idle().Do(note).Key(9).Do(FinishListing).Idle().Do(note);
    s.Key(27).Idle();
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    const size_t shipped = Gallery.Sources[CollectionSource].Listing.Entries.size();
    // Rounds up: 20 entries give 1 page, 21 give 2. The count is taken from the listing, so
    // textures added to the collection do not break the test.
    const std::string collectionPages = std::to_string((shipped + 19) / 20);
    EXPECT_EQ(pages, (std::vector<std::string>{"Page 1 of 3", "Page 2 of 3", "Page 3 of 3", "Page 1 of " + collectionPages}));
}

// An empty folder says so in place of pictures and points at the collection.
TEST_F(GalleryTest, AnEmptyFolderSaysSoAndPointsAtTab) {
    std::string folderNotice, collectionNotice;
    int ink = 0;
    Script s;
    OpenGallery(s.Enter().WaitForPreview()).Do(FinishListing).Idle().Do([&] {
        folderNotice = Gallery.Notice;
        for (int y = 250; y <= 290; ++y)
            for (int x = 72; x <= 727; ++x) ink += Pixels[y][x] == 0;
        SaveScreen("gallery-empty-folder");
    });
    s.Key(9).Do(FinishListing).Idle().Do([&] { collectionNotice = Gallery.Notice; }).Key(27).Idle();
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    EXPECT_EQ(folderNotice, "No textures here. Tab shows the collection.");
    EXPECT_GT(ink, 200) << "the notice is drawn where the pictures would be";
    EXPECT_EQ(collectionNotice, "");
}

// "2 files left out" opens into the list of which and why, on L and on a click of the title line; the list closes
// again without leaving the gallery.
TEST_F(GalleryTest, FilesLeftOutOpenIntoAListOnAKeyAndAClick) {
    MakeTextures(3);
    // A .VTX cut off early, and below it an include file whose texture is written in another form,
    // so two different reasons have to appear in the list.
    WriteText("BAD.VTX", "{ \"Format\": \"Velmora texture\"");
    WriteText("METALS.INC", "#declare Steel = texture { pigment { color rgb 0.7 } }\r\n");
    std::vector<bool> listed;
    std::vector<std::string> lines;
    int selectedInk = 0;
    auto note = [&] { listed.push_back(Gallery.ShowingLeftOut && Gallery.Open); };
    Script s;
    OpenGallery(s.Enter().WaitForPreview()).Do(SettleGallery).Idle().Key('l').Idle().Do([&] {
        note();
        lines = Gallery.Sources[FolderSource].Listing.LeftOut;
        for (int y = GridY; y < 545; ++y)
            for (int x = GridX; x < 787; ++x) selectedInk += Pixels[y][x] == 14;
        SaveScreen("gallery-left-out");
    });
    // The list is opened and closed three times: by l and Escape, by a click on the title line and
    // one on the list, by L and Enter. Had one of the first two closings left the gallery, the
    // next opening could not give true.
    s.Key(27).Idle().Do(note).Click(600, 19).Idle().Do(note).Click(400, 300).Idle().Do(note);
    // Enter closes the list here and must not open the selected texture, so diffuse stays at the
    // default 0.6.
    s.Key('L').Idle().Do(note).Key(13).Idle().Do(note).Key(27).Idle();
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    EXPECT_EQ(lines, (std::vector<std::string>{"BAD.VTX: damaged", "METALS.INC: no texture in Velmora's form"}));
    EXPECT_EQ(listed, (std::vector<bool>{true, false, true, false, true, false}));
    EXPECT_EQ(selectedInk, 0) << "the list stands over the pictures";
    EXPECT_FALSE(Gallery.Open);
    EXPECT_DOUBLE_EQ(TextureParams.Diff, 0.6) << "nothing was opened";
}

// The gallery's button on "Main" lies in the box of the title label and touches nothing else that stands there.
TEST(GalleryControl, SitsInThePanelOfTheTitleLabelTouchingNothing) {
    Script s;
    s.Enter().Idle();
    ASSERT_TRUE(RunVelmora(s).Stopped);
    // The bounds start inside out, so the first point hit sets all four. If no point were hit they
    // would stay so, and the ink count at the end would be 0 and fail.
    int x1 = ScreenWidth, y1 = ScreenHeight, x2 = -1, y2 = -1;
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            if (GalleryControlAt(x, y)) x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
    struct Rect {
        const char* What;
        int X1, Y1, X2, Y2;
    };
    // Inside the panel's bevel (300..786 x 440..596, 3 pixels wide).
    EXPECT_GE(x1, 303);
    EXPECT_LE(x2, 783);
    EXPECT_GE(y1, 443);
    EXPECT_LE(y2, 593);
    // Corners are inclusive. A thumbnail covers ThumbnailX to ThumbnailX + ThumbnailSize - 1, so -
    // 1 and + ThumbnailSize take in a frame one pixel wide.
    const Rect taken[] = {{"title label", 416, 445, 660, 535},
                          {"status line", StatusX1, StatusY1, StatusX2, StatusY2},
                          {"sphere thumbnail and frame", ThumbnailX[0] - 1, ThumbnailY - 1, ThumbnailX[0] + ThumbnailSize,
                           ThumbnailY + ThumbnailSize},
                          {"cube thumbnail and frame", ThumbnailX[1] - 1, ThumbnailY - 1, ThumbnailX[1] + ThumbnailSize,
                           ThumbnailY + ThumbnailSize}};
    // Two rectangles are apart when one lies wholly left, right, above or below the other; the
    // strict comparisons also rule out a shared edge pixel.
    for (const Rect& t : taken)
        EXPECT_TRUE(x2 < t.X1 || x1 > t.X2 || y2 < t.Y1 || y1 > t.Y2) << t.What;
    for (const Button& b : FindScreen("Main")->Buttons)
        EXPECT_TRUE(x2 < b.X1 || x1 > b.X2 || y2 < b.Y1 || y1 > b.Y2) << b.Caption;
    // Drawn in the screen's own colours, its caption inside its face.
    int ink = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) {
            EXPECT_TRUE(Pixels[y][x] == 0 || Pixels[y][x] == 7 || Pixels[y][x] == 8 || Pixels[y][x] == 15) << x << "," << y;
            if (Pixels[y][x] == 0) {
                ++ink;
                EXPECT_TRUE(x >= x1 + 3 && x <= x2 - 3 && y >= y1 + 3 && y <= y2 - 3) << x << "," << y;
            }
        }
    EXPECT_GT(ink, 0);
}

}  // namespace
