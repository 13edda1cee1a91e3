// desktop_commands_test.cpp — copy and paste, files and pictures dropped on the window, the help screen and the
// window's title, through whole sessions on the headless backend (clipboard in memory, drops pushed as the sdl
// backend pushes them).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/color_map.h"
#include "editor/history.h"
#include "editor/texture_params.h"
#include "editor/texture_snapshot.h"
#include "editor/undo_command.h"
#include "gallery/gallery.h"
#include "output/clipboard_texture.h"
#include "output/declaration_writer.h"
#include "output/include_reader.h"
#include "output/texture_file.h"
#include "platform/desktop.h"
#include "platform/graphics.h"
#include "platform/png_image.h"
#include "render/renderer.h"
#include "shell/desktop_commands.h"
#include "shell/help_screen.h"
#include "shell/start_target.h"
#include "shell/startup.h"
#include "support/harness.h"
#include "toolkit/input.h"

namespace {

namespace fs = std::filesystem;

const std::string CtrlC(1, char(CopyKey)), CtrlV(1, char(PasteKey)), CtrlZ(1, char(UndoKey));
// The zero byte marks an extended key and the scan code follows it. It is built with a count,
// because a string made from the literal "\0" would end at that byte and be empty.
const std::string F1 = std::string(1, '\0') + char(HelpScanCode);

std::string Corpus(const std::string& name) { return ReadFileBytes(VELMORA_SOURCE_DIR "/fuzz/" + name); }

std::string WithoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

// The texture a file holds, as "Load" would take it.
TextureSnapshot TextureOf(const std::string& vtx) {
    TextureSnapshot t;
    // EXPECT and not ASSERT, since an ASSERT returns without a value and so does not compile in a
    // function that returns one.
    EXPECT_TRUE(ParseTextureFile(vtx, t));
    return t;
}

Script& Drop(Script& s, const std::string& path, bool isFile = true) {
    // The step runs only once the script is played, after this call has returned, so path and
    // isFile are captured by value.
    return s.Do([path, isFile] { PushDroppedItem({path, isFile}); });
}

// Ten bands across a picture, each a colour of the colour map's own levels.
struct Band {
    // Levels run from 0 to 63, the scale that BandsPng stretches to 0..255.
    int R, G, B;
};
// The bands go from dark to light, and the tests expect them in entries 1 to 10 in this same
// order.
const std::vector<Band> TenBands = {{2, 3, 10}, {10, 4, 2},  {6, 20, 6},   {30, 10, 40}, {20, 30, 12},
                                    {50, 20, 8}, {12, 40, 50}, {40, 46, 20}, {58, 50, 40}, {62, 62, 60}};

std::string BandsPng(const std::vector<Band>& bands, int width = 100, int height = 20) {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Splits the width evenly: with 10 bands and 100 pixels, x = 0..9 gives band 0, x = 37
            // gives 370 / 100 = 3 and x = 99 gives band 9, so the index stays in range.
            const Band& b = bands[size_t(x) * bands.size() / size_t(width)];
            // The division truncates: level 10 becomes 2550 / 63 = 40 and level 63 becomes 255.
            // The tests expect the exact level back from these bytes, 10 from 40.
            rgb.insert(rgb.end(), {uint8_t(b.R * 255 / 63), uint8_t(b.G * 255 / 63), uint8_t(b.B * 255 / 63)});
        }
    std::string png;
    EXPECT_TRUE(EncodePng(width, height, rgb, png));
    return png;
}

class DesktopCommands : public ::testing::Test {
protected:
    TempFolder folder_;
    void SetUp() override { RendererPath = "/nonexistent/povray"; }  // the gallery stays offline
    // RendererPath is a global, so it is cleared here to keep the unusable path from reaching
    // tests that run later in the same program.
    void TearDown() override { RendererPath.clear(); }
};

TEST_F(DesktopCommands, CtrlCPutsWhatGenWritesWithUnixLineEnds) {
    Script s;
    s.Enter().ClickButton("Diffuse").Type("0.42\r").TypeAhead(CtrlC).Idle();
    // Nothing has been given to Gen yet, so the copy is declared as TEXTURE. The check has to run
    // inside the session, because the second Ctrl+C overwrites the clipboard.
    s.Do([] { EXPECT_EQ(Headless.Clipboard, ClipboardDeclaration("TEXTURE")); });
    // Gen asks twice: STONES names the file, STONE the texture. The copy that follows must take up
    // STONE, or it could not match the file's bytes below.
    s.ClickButton("Gen").Type("STONES\rSTONE\r").TypeAhead(CtrlC).Idle();
    std::string clipboard, generated;
    s.Do([&] { clipboard = Headless.Clipboard; });
    ASSERT_TRUE(RunVelmora(s).Stopped);
    generated = ReadFileBytes("STONES.INC");
    // Gen's file has carriage returns and the clipboard text must not, so they are removed from
    // the file's side before the two are compared.
    EXPECT_EQ(clipboard, WithoutCarriageReturns(generated)) << "Gen's bytes under the name last given to Gen";
    EXPECT_EQ(clipboard.find('\r'), std::string::npos);
    EXPECT_EQ(TextsShownIn("General").back(), "Copied!");
    // The one step is the diffuse value; neither Gen nor the two copies may add another.
    EXPECT_EQ(UndoSteps(), 1u) << "copying changes nothing";
}

TEST_F(DesktopCommands, CtrlCRefusesTwoNormalsAndSaysWhenTheClipboardFails) {
    Script s;
    s.Enter().ClickButton("Bumps").Type("0.5\r").ClickButton("Dents").Type("0.5\r").TypeAhead(CtrlC).Idle();
    // Setting Dents back to 0 leaves Bumps as the only normal, so the second copy gets past the
    // refusal and reaches the failing clipboard.
    s.Do([] { Headless.ClipboardFails = true; }).ClickButton("Dents").Type("0\r").TypeAhead(CtrlC).Idle();
    ASSERT_TRUE(RunVelmora(s).Stopped);
    EXPECT_TRUE(ShownInGeneral("Only one Normal allowed!"));
    EXPECT_TRUE(ShownInGeneral("Cannot use the clipboard!"));
    EXPECT_FALSE(ShownInGeneral("Copied!"));
    // Neither attempt may leave text behind: the first is refused before it writes, the second
    // fails while writing.
    EXPECT_EQ(Headless.Clipboard, "");
}

TEST_F(DesktopCommands, CtrlVOpensTheFirstTextureOfTheClipboardAsOneStep) {
    const std::string library = Corpus("include_corpus/library.inc");
    std::vector<IncludeTexture> textures;
    ASSERT_TRUE(ParseIncludeFile(library, textures));
    struct Case {
        std::string Clipboard, Message;
        bool Opens;
    };
    // Two clipboards hold textures, one of them several; the other two hold a declaration that is
    // no texture, and nothing at all. The last two must leave the texture as it was.
    const Case cases[] = {
        {Corpus("include_corpus/sample.inc"), "Pasted!", true},
        {library, "Pasted the first of 4 textures!", true},
        {"#declare Red = color rgb <1, 0, 0>;\nJust a note\n", "No texture on the clipboard!", false},
        {"", "No texture on the clipboard!", false},
    };
    for (const Case& c : cases) {
        TextureSnapshot before, pasted, undone;
        int entry = 0;
        Script s;
        // This change comes first so that the undo history is not empty. If a refused paste
        // recorded a step by mistake, Ctrl+Z would take back that step and leave the diffuse at
        // 0.42, which the last check would notice.
        s.Enter().ClickButton("Diffuse").Type("0.42\r");
        // The state is captured in the step just before the paste, with the diffuse already
        // changed, so it is what a single undo has to bring back.
        s.Do([&] { Headless.Clipboard = c.Clipboard, before = CaptureTexture(); }).TypeAhead(CtrlV).Idle();
        s.Do([&] { pasted = CaptureTexture(), entry = CurrentEntry; }).TypeAhead(CtrlZ).Idle();
        s.Do([&] { undone = CaptureTexture(); });
        ASSERT_TRUE(RunVelmora(s).Stopped);
        EXPECT_TRUE(ShownInGeneral(c.Message)) << c.Message;
        std::vector<IncludeTexture> expected;
        if (c.Opens) {
            ASSERT_TRUE(ParseIncludeFile(c.Clipboard, expected));
            EXPECT_TRUE(SameTexture(pasted, expected.front().Texture)) << c.Message;
            EXPECT_EQ(entry, 1) << "entry 1 current, as after Load";
            EXPECT_TRUE(SameTexture(undone, before)) << "one step undoes the paste";
        } else {
            EXPECT_TRUE(SameTexture(pasted, before)) << c.Message;
            EXPECT_FALSE(SameTexture(undone, before)) << "nothing was recorded, so Ctrl+Z undid the diffuse";
        }
    }
}

// Typed while a prompt waits for its turn, Ctrl+C and Ctrl+V are served by the editor, never typed into the field.
TEST_F(DesktopCommands, CopyAndPasteNeverReachAPrompt) {
    Script s;
    s.Enter().Do([] { Headless.Clipboard = Corpus("include_corpus/sample.inc"); });
    // The keys are queued ahead of the click, paste before copy, so both are pending when the
    // Diffuse prompt comes up. The copy then holds the sample with its own diffuse, and 0.31 is
    // applied only afterwards.
    s.TypeAhead(CtrlV + CtrlC).ClickButton("Diffuse").Type("0.31\r");
    ASSERT_TRUE(RunVelmora(s).Stopped);
    std::vector<IncludeTexture> sample;
    ASSERT_TRUE(ParseIncludeFile(Corpus("include_corpus/sample.inc"), sample));
    std::string copied;
    WriteTextureDeclaration(copied, "TEXTURE", sample.front().Texture);
    EXPECT_EQ(Headless.Clipboard, WithoutCarriageReturns(copied)) << "the copy was of the pasted texture";
    TextureSnapshot want = sample.front().Texture;
    // Only the diffuse may differ from the sample. A control character that slipped into the field
    // would spoil the typed number and show up here.
    want.Params.Diff = 0.31;
    EXPECT_TRUE(SameTexture(CaptureTexture(), want));
}

TEST_F(DesktopCommands, DroppedTextureFilesOpenAsTheArgumentOpensThem) {
    // The extensions come in lower case here and in upper case below, and both must be recognised.
    WriteText("stone.vtx", Corpus("corpus/checker.vtx"));
    WriteText("SAMPLE.INC", Corpus("include_corpus/sample.inc"));
    WriteText("LIB.INC", Corpus("include_corpus/library.inc"));
    WriteText("JUNK.VTX", "not json");
    WriteText("notes.txt", "hello");
    // A folder whose name ends like a texture file, so the extension alone must not decide what a
    // drop is.
    fs::create_directory("shelf.vtx");
    const std::string here = fs::current_path().string();
    std::vector<IncludeTexture> sample, library;
    ASSERT_TRUE(ParseIncludeFile(Corpus("include_corpus/sample.inc"), sample));
    ASSERT_TRUE(ParseIncludeFile(Corpus("include_corpus/library.inc"), library));

    TextureSnapshot fromVtx, fromInclude, fromGallery;
    std::string vtxTitle, includeTitle;
    std::string selected;
    Script s;
    s.Enter();
    Drop(s, here + "/stone.vtx").Idle().Do([&] { fromVtx = CaptureTexture(), vtxTitle = WindowTitle(); });
    Drop(s, here + "/SAMPLE.INC").Idle().Do([&] { fromInclude = CaptureTexture(), includeTitle = WindowTitle(); });
    // Several textures: the gallery on the file's folder, its first texture selected; Enter opens it.
    Drop(s, here + "/LIB.INC").Do(SettleGallery).Do([&] {
        // Selected is an index into the entries of the folder source's listing, so it is looked up
        // there to get the name and file of the texture that Enter will open.
        const GallerySourceState& folder = Gallery.Sources[FolderSource];
        const GalleryEntry& e = folder.Listing.Entries[size_t(folder.Selected)];
        selected = e.Name + " in " + e.File + " of " + folder.Listing.Folder;
    });
    // This Enter goes to the gallery, not to the start of the session, and the capture after it
    // sees the texture it opened.
    s.Enter();
    s.Idle().Do([&] { fromGallery = CaptureTexture(); });
    // GONE.INC is never written, so its drop names a missing file. The other three exist but hold
    // nothing that can be opened.
    for (const char* other : {"JUNK.VTX", "notes.txt", "shelf.vtx", "GONE.INC"}) Drop(s, here + "/" + other).Idle();
    // With isFile false the item is dropped text, which is refused whatever it says.
    Drop(s, "some words", false).Idle();
    ASSERT_TRUE(RunVelmora(s).Stopped);

    EXPECT_TRUE(SameTexture(fromVtx, TextureOf(Corpus("corpus/checker.vtx"))));
    EXPECT_EQ(vtxTitle, "stone.vtx \u2014 Velmora");
    EXPECT_TRUE(SameTexture(fromInclude, sample.front().Texture));
    EXPECT_EQ(includeTitle, "SAMPLE in SAMPLE.INC \u2014 Velmora");
    EXPECT_EQ(library.front().Name, "TILES2");
    EXPECT_EQ(selected, "TILES2 in LIB.INC of " + here) << "the file's first texture, listed after its others";
    EXPECT_TRUE(SameTexture(fromGallery, library.front().Texture));
    for (const char* message : {"JUNK.VTX: not a Velmora texture file", "notes.txt is not a texture or a picture!",
                                "shelf.vtx is a folder, not a texture!", "GONE.INC: no such file",
                                "Only files can be dropped here!"})
        EXPECT_TRUE(ShownInGeneral(message)) << message;
    // The final texture is compared with the one the gallery opened, the last drop that succeeded,
    // so a change by any of the five refused drops would show.
    EXPECT_TRUE(SameTexture(CaptureTexture(), fromGallery)) << "what cannot be opened changes nothing";
    // One step each for stone.vtx, SAMPLE.INC and the texture chosen in the gallery.
    EXPECT_EQ(UndoSteps(), 3u) << "each texture that came in is one step";
}

TEST_F(DesktopCommands, ADroppedPictureOffersItsTenColours) {
    WriteText("BANDS.PNG", BandsPng(TenBands));
    std::string damaged = BandsPng(TenBands);
    // Half the bytes keep the start of a PNG but lose its end, so the file still looks like a
    // picture and fails only when it is decoded.
    damaged.resize(damaged.size() / 2);
    WriteText("cut.png", damaged);
    const std::string here = fs::current_path().string();
    TextureSnapshot before, taken, declined, undone;
    Script s;
    // The transparency gives the picture something to reset: taking the colours must bring entry
    // 2's filter to 0, and undoing them must bring the 40 % back.
    s.Enter().Click(148, 110).Type("40\r").Do([&] { before = CaptureTexture(); });  // entry 2 is 40 % transparent
    Drop(s, here + "/BANDS.PNG").Type("N\r").Idle().Do([&] { declined = CaptureTexture(); });
    // X is no answer, so the prompt comes again and Y accepts. With the one prompt of the declined
    // drop that makes three.
    Drop(s, here + "/BANDS.PNG").Type("X\rY\r").Idle().Do([&] { taken = CaptureTexture(); });
    Drop(s, here + "/cut.png").Idle();
    s.TypeAhead(CtrlZ).Idle().Do([&] { undone = CaptureTexture(); });
    std::vector<std::string> prompts;
    // Prompts are logged among the field texts under the field name "prompt", which is how the
    // loop after the run tells them from the texts shown in fields.
    PromptObserver = [](const std::string&, const std::string&, const std::string& prompt, int16_t) {
        FieldTexts.push_back({"", "prompt", prompt, 0, 0});
    };
    ASSERT_TRUE(RunVelmora(s).Stopped);
    PromptObserver = nullptr;
    for (const FieldTextCall& call : FieldTexts)
        if (call.Field == "prompt") prompts.push_back(call.Text);

    EXPECT_EQ(std::count(prompts.begin(), prompts.end(), "Take colours from BANDS.PNG? (Y/N)"), 3)
        << "asked again after an answer that is neither Y nor N";
    EXPECT_TRUE(SameTexture(declined, before)) << "N changes nothing";
    for (int n = 1; n <= 10; ++n) {
        const Band& b = TenBands[size_t(n) - 1];
        // Entries are counted from 1 and the bands from 0, so entry n is compared with band n - 1.
        const ColorMapEntry& e = taken.Params.ColorMap[n];
        EXPECT_EQ((std::vector<int>{e.R, e.G, e.B, e.Filter}), (std::vector<int>{b.R, b.G, b.B, 0})) << "entry " << n;
    }
    EXPECT_TRUE(ShownInGeneral("cut.png: the picture is damaged or cut short"));
    // Ctrl+Z comes after the damaged picture. Had that drop recorded a step, the undo would have
    // taken back that one and left the ten colours in place.
    EXPECT_TRUE(SameTexture(undone, before)) << "one step undoes the colours, the damaged picture took none";
}

// At namespace scope, so the lambda handed to RunWith can use it without capturing anything.
StartRequest ColoursAtStart;

// --colors-from for the editor: the start texture with the picture's colours, one step that Ctrl+Z takes back.
TEST_F(DesktopCommands, ColoursFromAPictureAtTheStartAreOneStepToUndo) {
    WriteText("BANDS.PNG", BandsPng(TenBands));
    WriteText("stone.vtx", Corpus("corpus/checker.vtx"));
    std::string error;
    ASSERT_TRUE(PrepareStart("stone.vtx", ColoursAtStart, error)) << error;
    // The request must already hold the file's texture, as the colours are laid over it; hence
    // this call comes second.
    ASSERT_TRUE(PrepareStartColors("BANDS.PNG", ColoursAtStart, error)) << error;
    TextureSnapshot started, undone;
    std::string title;
    Script s;
    s.Enter().Idle().Do([&] { started = CaptureTexture(), title = Headless.Title; }).TypeAhead(CtrlZ).Idle();
    s.Do([&] { undone = CaptureTexture(); });
    // RunWith plays the script around a start of its own, which is needed here to pass the
    // prepared request to RunVelmora.
    ASSERT_TRUE(RunWith(s, [] { RunVelmora(ColoursAtStart); }).Stopped);
    for (int n = 1; n <= 10; ++n) {
        const ColorMapEntry& e = started.Params.ColorMap[n];
        const Band& b = TenBands[size_t(n) - 1];
        EXPECT_EQ((std::vector<int>{e.R, e.G, e.B, e.Filter}), (std::vector<int>{b.R, b.G, b.B, 0})) << "entry " << n;
    }
    // The undo must stop at the texture as the file holds it, so loading the file and taking the
    // colours are not one step.
    EXPECT_TRUE(SameTexture(undone, TextureOf(Corpus("corpus/checker.vtx"))));
    EXPECT_EQ(title, "stone.vtx * \u2014 Velmora") << "the colours are a change the file does not hold";
}

TEST_F(DesktopCommands, F1ShowsTheKeysAndGivesMainBackExactly) {
    std::vector<uint8_t> before, shown, after;
    // Returns a step that copies the screen into the given vector, which is held by reference and
    // must outlive the run. The palette is appended to the pixels, so a change of colours alone
    // also counts. Using sizeof Pixels as an offset holds only while a pixel is one byte.
    auto grab = [](std::vector<uint8_t>& into) {
        return [&into] {
            into.assign(&Pixels[0][0], &Pixels[0][0] + sizeof Pixels);
            into.insert(into.end(), reinterpret_cast<const uint8_t*>(Palette),
                        reinterpret_cast<const uint8_t*>(Palette) + sizeof Palette);
        };
    };
    Script s;
    s.Enter().ClickButton("Diffuse").Type("0.42\r").Do(grab(before)).TypeAhead(F1);
    // Any leftover of the key that closes the help would show in the last grab, taken once the
    // editor is idle again.
    s.Do(grab(shown)).Do([] { SaveScreen("help", 1); }).Key('q').Idle().Do(grab(after));
    s.TypeAhead(F1).Idle().Click(400, 300).Idle().TypeAhead("\x1b");  // a click returns too; Escape waits for a prompt
    ASSERT_TRUE(RunVelmora(s).Stopped);
    EXPECT_NE(shown, before);
    EXPECT_TRUE(after == before) << "Main's pixels and palette as they were";
    EXPECT_DOUBLE_EQ(TextureParams.Diff, 0.42) << "the key that returned typed nothing";
}

TEST_F(DesktopCommands, TheTitleNamesWhatIsOpenAndWhetherItIsSaved) {
    std::vector<std::string> titles;
    // Each call adds the title of that moment, so the calls below and the expected list must stay
    // in the same order and number, seven of each.
    auto note = [&titles] { titles.push_back(Headless.Title); };
    Script s;
    s.Enter().Idle().Do(note);
    s.ClickButton("Diffuse").Type("0.42\r").Do(note);
    s.ClickButton("Save").Type("STONE\r").Do(note);
    s.ClickButton("Diffuse").Type("0.5\r").Do(note);
    // Gen also counts as saving: the star goes, and the title names the texture and the include
    // file instead of STONE.VTX.
    s.ClickButton("Gen").Type("STONES\rGRANITE\r").Do(note);
    // A pasted texture has no file behind it, so its title carries the star at once, without any
    // edit.
    s.Do([] { Headless.Clipboard = Corpus("include_corpus/sample.inc"); }).TypeAhead(CtrlV).Idle().Do(note);
    s.ClickButton("New").Do(note);
    ASSERT_TRUE(RunVelmora(s).Stopped);
    EXPECT_EQ(titles, (std::vector<std::string>{"Velmora", "New texture * \u2014 Velmora", "STONE.VTX \u2014 Velmora",
                                                "STONE.VTX * \u2014 Velmora", "GRANITE in STONES.INC \u2014 Velmora",
                                                "SAMPLE from the clipboard * \u2014 Velmora", "Velmora"}));
}

}  // namespace
