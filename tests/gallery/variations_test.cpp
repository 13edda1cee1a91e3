// variations_test.cpp — the Variations page on the headless backend with the stand-in renderer: every key and button
// (strength, locks, borrowing, breeding, a generation back, another page), the page shown always the one breeding
// gives for its parent, settings and seed; the parent opened as one undo step and left unsaved; every way back
// leaving "Main" as it was; the seed fixing the page.
#include <gtest/gtest.h>

#include <cstring>

#include "editor/history.h"
#include "editor/undo_command.h"
#include "gallery/gallery_control.h"
#include "gallery/gallery_fixture.h"
#include "gallery/variations.h"
#include "output/declaration_writer.h"
#include "toolkit/screens.h"

namespace {

// Kept as text because it goes straight into the environment and into the title expected of the
// first page.
constexpr const char* Seed = "4242";

class VariationsTest : public GalleryTest {
protected:
    // The variable lives in the process environment, so TearDown must remove it or later tests
    // would inherit the seed. A test may set another value itself; TearDown clears that too.
    void SetUp() override {
        GalleryTest::SetUp();
        setenv("VELMORA_SEED", Seed, 1);
    }
    void TearDown() override {
        unsetenv("VELMORA_SEED");
        GalleryTest::TearDown();
    }
    static Script& OpenVariations(Script& s) { return s.TypeAhead(std::string(1, static_cast<char>(VaryKey))); }
};

// A reference to live state, so whatever must outlast the current moment has to be copied out, as
// Look does.
const GallerySourceState& Shown() { return Gallery.Sources[VariationsSource]; }

Script& ClickVariations(Script& s, const std::string& caption) { return ClickCaption(s, VariationsScreen, caption); }

HeadlessPoint CellCentre(int cell) { return {CellX(cell) + CellWidth / 2, CellY(cell) + CellHeight / 2}; }

// What the screen holds, next to what breeding gives for the generation's parent, settings and seeds.
struct Seen {
    // Everything here is a copy taken while the script runs. The assertions come after the run,
    // when the globals have moved on.
    size_t Generations = 0;
    VarySettings Settings;
    int Selected = 0;
    std::string Title, Page, Notice, Line;
    bool PageIsBred = false;
    bool ButtonsShowSettings = false;
};

// Reads the drawn pixel, not a flag, so it holds only while the Variations page is on screen. A
// caption that matches no button also gives false, so a mistyped one reads as "not pressed".
bool Pressed(const char* caption) {
    for (const Button& b : FindScreen(VariationsScreen)->Buttons)
        if (b.Caption == caption) return Pixels[b.Y1 + 1][b.X1 + 8] == b.DarkColor;  // a chosen one has its top edge dark
    return false;
}

// Call it from inside a script, once the page has settled: it compares the listing, the drawn text
// and the button pixels at that instant.
Seen Look() {
    Seen seen;
    const VaryGeneration& g = CurrentGeneration();
    seen.Generations = Vary.Generations.size();
    seen.Settings = g.Settings;
    seen.Selected = Shown().Selected;
    seen.Title = Gallery.DrawnTitle, seen.Page = Gallery.DrawnPage, seen.Notice = Gallery.Notice;
    seen.Line = Gallery.DrawnLine;
    // Every page: the parent, then exactly what BreedVariations gives.
    std::vector<TextureSnapshot> expected;
    // One seed per page, in page order. Two seeds give the parent and its variations twice over,
    // so the second page's parent is expected at index 20.
    for (uint32_t seed : g.Seeds) {
        expected.push_back(g.Parent);
        // 19 variations and the parent fill a page of 20. The call repeats the breeding with the
        // generation's own inputs, so a match shows the page depends on nothing else.
        for (const Variation& v : BreedVariations(g.Parent, g.Settings, seed, 19, Vary.Donors, WrittenTexture))
            expected.push_back(v.Texture);
        // When breeding is refused, as with all four parts locked, the listing should hold a
        // single page however many seeds were gathered.
        if (!VaryRefusal(g.Parent, g.Settings).empty()) break;
    }
    const std::vector<GalleryEntry>& entries = Shown().Listing.Entries;
    // The sizes are compared first so that the loop never indexes past the end of expected; it
    // then stops at the first texture that differs.
    seen.PageIsBred = entries.size() == expected.size();
    for (size_t i = 0; seen.PageIsBred && i < entries.size(); ++i)
        seen.PageIsBred = SameTexture(entries[i].Texture, expected[i]);
    const char* const strengths[] = {"Slight", "Medium", "Strong"};
    const char* const locks[] = {"Pattern", "Colours", "Normal", "Finish"};
    seen.ButtonsShowSettings = Pressed("Variations") && !Pressed("Folder") && Pressed("Borrow") == g.Settings.Borrow;
    // The captions must stay in the order of the VaryStrength values, since the index is compared
    // with the enum's number.
    for (int i = 0; i < 3; ++i)
        seen.ButtonsShowSettings = seen.ButtonsShowSettings && Pressed(strengths[i]) == (static_cast<int>(g.Settings.Strength) == i);
    // Bit p of Locks belongs to caption p: Locks 3 (binary 0011) wants "Pattern" and "Colours"
    // pressed, "Normal" and "Finish" not.
    for (int p = 0; p < 4; ++p)
        seen.ButtonsShowSettings = seen.ButtonsShowSettings && Pressed(locks[p]) == ((g.Settings.Locks >> p) & 1);
    return seen;
}

// One user action and the state expected after it. Steps run in a single session, so each starts
// where the one before ended, and inserting one shifts the expectations of those that follow.
struct Step {
    const char* Name;
    // An extended key takes two entries, a 0 and then its code: {0, 77} is Right.
    std::vector<int> Keys;
    const char* Button;  // or a click on a variations button
    int Cell;            // or a click on a cell (-1: none)
    size_t Generations;
    VaryStrength Strength;
    unsigned Locks;
    bool Borrow;
    // Counts through the whole listing, not within the page: 22 is cell 2 of the second page, as
    // 20 + 2.
    int Selected;
};

TEST_F(VariationsTest, KeysAndButtonsBreedWhatTheySay) {
    // The same bits that Look shifts out of Locks, in the order Pattern, Colours, Normal, Finish.
    constexpr unsigned P = 1, C = 2, N = 4, F = 8;
    const auto Slight = VaryStrength::Slight, Medium = VaryStrength::Medium, Strong = VaryStrength::Strong;
    // Settings and selection belong to a generation. Strong is set in the second one just before
    // Backspace, yet the first comes back Medium with entry 2 selected, as it was left. Locking
    // all four parts moves the selection to the parent, 0, and unlocking leaves it there.
    const Step steps[] = {
        {"1: slight", {'1'}, nullptr, -1, 1, Slight, 0, false, 1},
        {"Strong", {}, "Strong", -1, 1, Strong, 0, false, 1},
        {"2: medium", {'2'}, nullptr, -1, 1, Medium, 0, false, 1},
        {"P locks the pattern", {'p'}, nullptr, -1, 1, Medium, P, false, 1},
        {"Colours", {}, "Colours", -1, 1, Medium, P | C, false, 1},
        {"N and F: all four", {'N', 'F'}, nullptr, -1, 1, Medium, P | C | N | F, false, 0},
        {"F again", {'f'}, nullptr, -1, 1, Medium, P | C | N, false, 0},
        {"Normal and Pattern", {}, "Normal", -1, 1, Medium, P | C, false, 0},
        {"c", {'c'}, nullptr, -1, 1, Medium, P, false, 0},
        {"p", {'p'}, nullptr, -1, 1, Medium, 0, false, 0},
        {"B borrows", {'b'}, nullptr, -1, 1, Medium, 0, true, 0},
        {"Borrow again", {}, "Borrow", -1, 1, Medium, 0, false, 0},
        {"Right twice", {0, 77, 0, 77}, nullptr, -1, 1, Medium, 0, false, 2},
        {"Enter on a variation", {13}, nullptr, -1, 2, Medium, 0, false, 1},
        {"a click on a variation", {}, nullptr, 7, 3, Medium, 0, false, 1},
        {"Backspace returns to the pick", {8}, nullptr, -1, 2, Medium, 0, false, 7},
        {"Backspace to the first, as it was left", {'3', 8}, nullptr, -1, 1, Medium, 0, false, 2},
        {"Backspace on the first", {8}, nullptr, -1, 1, Medium, 0, false, 2},
        {"PgDn breeds a page", {0, 81}, nullptr, -1, 1, Medium, 0, false, 22},
        {"Next breeds another", {}, "Next", -1, 1, Medium, 0, false, 42},
        {"PgUp", {0, 73}, nullptr, -1, 1, Medium, 0, false, 22},
        {"Strong breeds every page again", {'3'}, nullptr, -1, 1, Strong, 0, false, 22},
    };
    RendererPath = "/nonexistent/povray";  // the pictures do not matter here: every cell says "Unrendered" at once
    std::vector<Seen> seen;
    Script s;
    // This first look, before any step, is seen[0]; the state after steps[i] is therefore seen[i +
    // 1].
    OpenVariations(s.Enter().WaitForPreview()).Do(SettleGallery).Idle().Do([&] { seen.push_back(Look()); });
    for (const Step& step : steps) {
        for (int key : step.Keys) s.Key(key);
        if (step.Button) ClickVariations(s, step.Button);
        if (step.Cell >= 0) s.Click(CellCentre(step.Cell).X, CellCentre(step.Cell).Y);
        s.Do(SettleGallery).Idle().Do([&] { seen.push_back(Look()); });
    }
    s.Key(27).Idle();
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    // Must be an ASSERT: the indexing below, seen[19] and seen[20] included, relies on one look
    // per step.
    ASSERT_EQ(seen.size(), std::size(steps) + 1);
    EXPECT_EQ(seen[0].Title, std::string("Generation 1, seed ") + Seed);
    EXPECT_EQ(seen[0].Page, "Page 1 of 1");
    EXPECT_EQ(seen[0].Settings.Strength, VaryStrength::Medium);
    EXPECT_TRUE(seen[0].PageIsBred);
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        const Seen& at = seen[i + 1];
        EXPECT_EQ(at.Generations, step.Generations) << step.Name;
        EXPECT_EQ(at.Settings.Strength, step.Strength) << step.Name;
        EXPECT_EQ(at.Settings.Locks, step.Locks) << step.Name;
        EXPECT_EQ(at.Settings.Borrow, step.Borrow) << step.Name;
        EXPECT_EQ(at.Selected, step.Selected) << step.Name;
        EXPECT_TRUE(at.PageIsBred) << step.Name << ": the page is what breeding gives";
        EXPECT_TRUE(at.ButtonsShowSettings) << step.Name << ": the buttons show the settings";
        const bool allLocked = step.Locks == AllPartsLocked;
        // The empty string matters as much as the message: the notice has to vanish once a part is
        // unlocked.
        EXPECT_EQ(at.Notice, allLocked ? "All four parts are locked: unlock one to breed" : "") << step.Name;
    }
    // seen[19] follows PgDn and seen[20] follows "Next". The page total grows with each because a
    // page is bred only when it is reached.
    EXPECT_EQ(seen[19].Page, "Page 2 of 2");
    EXPECT_EQ(seen[20].Page, "Page 3 of 3");
    EXPECT_NE(seen[19].Title, seen[18].Title) << "a new page has a seed of its own";
    EXPECT_EQ(seen[2].Line.find("->") != std::string::npos || seen[2].Line.find("colour") != std::string::npos, true)
        << "the line under the pictures names the change: " << seen[2].Line;
}

// Enter on the parent of a later generation opens it as "Load" would: one undo step back to the texture before,
// and unsaved, as no file holds it.
TEST_F(VariationsTest, TheParentOpensAsOneUndoStepAndStaysUnsaved) {
    RendererPath = "/nonexistent/povray";
    TextureSnapshot bred, opened, undone, before;
    bool unsaved = false;
    Script s;
    s.Enter().WaitForPreview().Do([&] { before = CaptureTexture(); });
    // Enter falls on entry 1, selected when the page opens, so that variation becomes the parent
    // of generation two.
    OpenVariations(s).Do(SettleGallery).Idle().Key(13).Do(SettleGallery).Idle().Do([&] {
        bred = CurrentGeneration().Parent;
    });
    // 0 and 71 are Home, which moves to the parent at entry 0; Enter there opens it in the editor
    // instead of breeding again.
    s.Key(0).Key(71).Key(13).Idle().Do([&] {
        opened = CaptureTexture();
        unsaved = !SameTexture(opened, SavedTexture);
    });
    s.TypeAhead(std::string(1, static_cast<char>(UndoKey))).Idle().Do([&] { undone = CaptureTexture(); }).Idle();
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    EXPECT_FALSE(SameTexture(bred, before)) << "the second generation's parent is a variation";
    EXPECT_TRUE(SameTexture(opened, bred));
    EXPECT_TRUE(unsaved) << "a bred texture is no file's: the recovery keeps it";
    EXPECT_TRUE(ShownInGeneral("Loaded!"));
    EXPECT_TRUE(SameTexture(undone, before)) << "one undo step";
    // Exactly one step to redo shows that the single undo took back the whole opening.
    EXPECT_EQ(RedoSteps(), 1u);
}

// Leave only appends input to the script; nothing happens until the script is run.
struct Way {
    const char* Name;
    bool FromButton;
    std::function<void(Script&)> Leave;
};

class VariationsReturnTest : public VariationsTest, public ::testing::WithParamInterface<Way> {};

// However it was opened and left, with generations bred, "Main" is as it was, texture and history too.
TEST_P(VariationsReturnTest, EveryWayBackLeavesMainAsItWas) {
    std::vector<uint8_t> before, after, paletteBefore, paletteAfter;
    auto take = [](std::vector<uint8_t>& pixels, std::vector<uint8_t>& palette) {
        // sizeof counts bytes while the pointer moves by elements, so this end is right only while
        // a pixel is one byte. The palette is cast to bytes for the same reason.
        pixels.assign(&Pixels[0][0], &Pixels[0][0] + sizeof Pixels);
        palette.assign(reinterpret_cast<const uint8_t*>(Palette), reinterpret_cast<const uint8_t*>(Palette) + sizeof Palette);
    };
    std::string texture;
    Script s;
    s.Enter().WaitForPreview().Do([&] {
        take(before, paletteBefore);
        texture = FormatTextureFile(CaptureTexture());
    });
    // The point lies inside the button's box, x 670 to 783 and y 573 to 593, which the last test
    // checks.
    if (GetParam().FromButton) s.Click(750, 583);
    else OpenVariations(s);
    // Renders still run when the user leaves.
    s.Idle().Key(0).Key(77).Key(13).Idle().Key('3').Idle();
    GetParam().Leave(s);
    s.Do([&] { take(after, paletteAfter); }).Idle();
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    // Guards against an empty pass: had Enter bred nothing, an unchanged "Main" would prove
    // little.
    EXPECT_EQ(Vary.Generations.size(), 2u) << "a generation was bred";
    EXPECT_TRUE(after == before) << "Main's pixels changed";
    EXPECT_TRUE(paletteAfter == paletteBefore) << "Main's palette changed";
    EXPECT_EQ(FormatTextureFile(CaptureTexture()), texture);
    EXPECT_EQ(UndoSteps(), 0u);
    EXPECT_EQ(LiveProcessCount(), 0) << "leaving ends every render";
}

// Both ways leave straight from the second generation, where Backspace would only step back to the
// first. The names become part of the test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Ways, VariationsReturnTest,
                         ::testing::Values(Way{"EscapeAfterCtrlR", false, [](Script& s) { s.Key(27); }},
                                           Way{"BackAfterTheVaryButton", true,
                                               [](Script& s) { ClickVariations(s, "Back"); }}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The same seed, the same page (and the seed is shown); another seed, another page.
TEST_F(VariationsTest, TheSeedFixesThePage) {
    RendererPath = "/nonexistent/povray";
    // Each call is a whole session of its own, with the seed set before the run. It uses EXPECT
    // because gtest's ASSERT returns without a value, which a lambda returning texts cannot do.
    auto page = [](const char* seed, std::string& title) {
        setenv("VELMORA_SEED", seed, 1);
        std::vector<std::string> texts;
        Script s;
        OpenVariations(s.Enter().WaitForPreview()).Do(SettleGallery).Idle().Do([&] {
            for (const GalleryEntry& e : Shown().Listing.Entries) texts.push_back(WrittenTexture(e.Texture));
            title = Gallery.DrawnTitle;
        });
        s.Key(27).Idle();
        EXPECT_TRUE(RunVelmora(s).Stopped);
        return texts;
    };
    std::string first, again, other;
    const std::vector<std::string> a = page("77", first), b = page("77", again), c = page("78", other);
    // The parent and 19 variations.
    EXPECT_EQ(a.size(), 20u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(first, "Generation 1, seed 77");
    EXPECT_EQ(other, "Generation 1, seed 78");
}

// The variations' button sits beside the gallery's, in the same box, touching nothing else of "Main".
TEST(VaryControl, SitsBesideTheGalleryButton) {
    Script s;
    s.Enter().Idle();
    ASSERT_TRUE(RunVelmora(s).Stopped);
    int gallery = 0, vary = 0, both = 0;
    // Tests every pixel of the screen against both hit areas, so an overlap of a single pixel
    // would be counted.
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x) {
            gallery += GalleryControlAt(x, y), vary += VaryControlAt(x, y);
            both += GalleryControlAt(x, y) && VaryControlAt(x, y);
            if (!VaryControlAt(x, y)) continue;
            EXPECT_TRUE(x >= 670 && x <= 783 && y >= 573 && y <= 593) << x << "," << y;
            for (const Button& b : FindScreen("Main")->Buttons)
                EXPECT_FALSE(x >= b.X1 && x <= b.X2 && y >= b.Y1 && y <= b.Y2) << b.Caption;
        }
    // Without these two counts, a control that answered nowhere would pass every check in the
    // loop.
    EXPECT_GT(gallery, 0);
    EXPECT_GT(vary, 0);
    EXPECT_EQ(both, 0);
}

}  // namespace
