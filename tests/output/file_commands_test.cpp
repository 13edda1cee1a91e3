// file_commands_test.cpp — "Save", "Load" and "Path" in whole runs of the program on the headless backend.
#include "output/file_commands.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "editor/color_map.h"
#include "editor/patterns.h"
#include "editor/texture_params.h"
#include "output/texture_file.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/text.h"
#include "support/child_run.h"
#include "support/fifo_guard.h"
#include "support/harness.h"
#include "toolkit/screens.h"

namespace {

namespace fs = std::filesystem;

// Edits that touch values, the colour map, a transparency and the normal.
Script& EditTexture(Script& script) {
    // Each button click opens a prompt, and the typed text with its Enter answers it. The value
    // 12.25 for B_Scale and the transparency 40 of entry 2 are looked up again after the load in
    // the round-trip test.
    script.ClickButton("Diffuse").Type("0.37\r");
    script.ClickButton("P_Turb Lambda").Type("123\r");
    script.ClickButton("Bumps").Type("0.5\r");
    script.ClickButton("B_Scale").Type("12.25\r");
    script.Click(148, 110).Type("40\r");  // transparency of entry 2
    script.Click(455, 90);                // red level of entry 2
    script.Click(200, 70).Click(541, 70);   // entry 4, blue level
    script.ClickButton("Color1").Click(498, 100);
    return script;
}

Script& Generate(Script& script, const std::string& file, int pattern) {
    // The texture is called "t" whatever the file is called, so two generated files can be
    // compared byte for byte. The file must not exist yet, or the replace question would take the
    // "t" as its answer. Only the mandel pattern asks for a count; for others the extra keys would
    // have no prompt to answer.
    script.ClickButton("Gen").Type(file + "\r").Type("t\r");
    if (pattern == MandelPattern) script.Type("100\r");
    return script;
}

TEST(FileCommands, SaveNewLoadThenGenWritesTheSameBytes) {
    // The braces turn the constants into int, so that the list has one element type.
    for (int pattern : {int{MandelPattern}, int{CheckerPattern}, int{HexagonPattern}, 6}) {
        TempFolder folder;
        Script script;
        script.Enter();
        ChoosePattern(script, pattern);
        EditTexture(script);
        Generate(script, "before", pattern);
        script.ClickButton("Save").Type("stone\r");
        // "New" and the click on another pattern move the state away from what was saved; without
        // them the second file would match even if the load did nothing.
        script.ClickButton("New").Click(50, 70);  // the pattern moves on as well
        script.ClickButton("Load").Type("stone\r");
        Generate(script, "after", pattern).Idle();
        RunVelmora(script);

        SCOPED_TRACE(PatternNames[pattern]);
        ASSERT_TRUE(RegularFileExists("STONE.VTX"));
        const std::string before = ReadFileBytes("BEFORE.INC"), after = ReadFileBytes("AFTER.INC");
        // Two empty results would also be equal, so the first file must be shown to have content
        // before the comparison means anything.
        ASSERT_FALSE(before.empty());
        EXPECT_EQ(after, before);
        EXPECT_TRUE(ShownInGeneral("Saved!"));
        EXPECT_TRUE(ShownInGeneral("Loaded!"));
        EXPECT_EQ(PatternIndex, pattern);
        EXPECT_DOUBLE_EQ(TextureParams.BSca, 12.25);
        EXPECT_EQ(TextureParams.ColorMap[2].Filter, 40);
    }
}

TEST(FileCommands, LoadShowsTheWholeTexture) {
    TempFolder folder;
    TextureSnapshot t;
    // Goes through the value table, so a value added there is covered too. Integers get their
    // limit and reals a quarter of it: the 999 limit of BSca gives 249.75, and the limit 1 of Diff
    // gives 0.25.
    for (const ValueInfo& info : ValueTable) {
        if (info.Type == ValueType::Integer)
            t.Params.*info.IntMember = static_cast<int16_t>(info.Limit);
        else
            t.Params.*info.RealMember = info.Limit / 4;
    }
    // The channels of an entry differ from each other and from entry to entry, so a swapped
    // channel or a shifted entry shows up: entry 3 becomes 3, 6, 60 with transparency 30. All stay
    // within 63 for levels and 100 for transparency, which the loader demands.
    for (int n = 1; n <= 10; ++n)
        t.Params.ColorMap[n] = {static_cast<int16_t>(n), static_cast<int16_t>(2 * n), static_cast<int16_t>(63 - n),
                                static_cast<int16_t>(10 * n)};
    t.PatternIndex = 15;
    t.MandelValue = 77;
    WriteText("AGATE.VTX", FormatTextureFile(t));

    Script script;
    script.Enter().ClickButton("Load").Type("agate\r").Idle();
    RunVelmora(script);

    // Both sides are turned into file text, which compares pattern, count, values and colour map
    // in one step.
    EXPECT_EQ(FormatTextureFile(CaptureTexture()), FormatTextureFile(t));
    const Screen* main = FindScreen("Main");
    ASSERT_NE(main, nullptr);
    // The caption keeps the name as typed, in lower case, although the file on disk is AGATE.VTX.
    EXPECT_EQ(main->Buttons[0].Caption, "agate");
    // Each value field shows its value in its format; each filter field its entry's transparency.
    const std::vector<std::string> diff = TextsShownIn("Diff"), bsca = TextsShownIn("BSca"), plam = TextsShownIn("PLam");
    // A field may have been drawn before the load, so only the last text written to it counts.
    EXPECT_EQ(diff.back(), "0.25");
    EXPECT_EQ(bsca.back(), "249.75");
    EXPECT_EQ(plam.back(), "999");
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(TextsShownIn("Fil" + std::to_string(n)).back(), std::to_string(10 * n));
        // Entries 1 to 10 are shown through palette slots 21 to 30, so the colours on screen
        // change with the slots.
        const PaletteEntry slot = Palette[20 + n];
        EXPECT_EQ(slot.R, n);
        EXPECT_EQ(slot.G, 2 * n);
        EXPECT_EQ(slot.B, 63 - n);
    }
    // Loading selects entry 1: the highlight, the red level field and palette slot 40 must all
    // follow it, not the entry chosen earlier.
    EXPECT_EQ(CurrentEntry, 1);
    EXPECT_EQ(HighlightedEntry, 1);
    EXPECT_EQ(Palette[40].R, 1);
    EXPECT_EQ(TextsShownIn("R").back(), "1");
    EXPECT_EQ(TextsShownIn("General").back(), "Loaded!");
}

// One row of the bad-file table: what lies under the name BAD.VTX and the message the load must
// answer with. "(dangling)" makes a link whose target does not exist.
struct BadFile {
    const char* Name;
    std::string Content;  // written as BAD.VTX; "(folder)", "(fifo)", "(device)" make such a thing, "(none)" nothing
    const char* Message;
};

// Starts from text the program itself formats and makes a single change to it, so a refusal can be
// put down to that change alone. Only lambdas without captures convert to the plain function
// pointer.
std::string Spoiled(void (*spoil)(nlohmann::json&)) {
    TextureSnapshot t;
    t.Params.ColorMap[1].R = 63;
    nlohmann::json doc = nlohmann::json::parse(FormatTextureFile(t));
    spoil(doc);
    return doc.dump(2);
}

TEST(FileCommands, EveryKindOfBadFileChangesNothingAndTheProgramRunsOn) {
    const std::string good = Spoiled([](nlohmann::json&) {});
    // The JSON list counts from 0, so index 9 is entry 10. In the last row only spaces are added,
    // which JSON allows after a document, so nothing but the size can be the reason for refusing
    // it.
    const BadFile cases[] = {
        {"missing", "(none)", "File not found!"},
        {"a folder", "(folder)", "Not a texture file!"},
        {"a FIFO", "(fifo)", "Not a texture file!"},
        {"a link to a device", "(device)", "Not a texture file!"},
        {"a dangling link", "(dangling)", "File not found!"},
        {"not JSON", "POV-Ray texture\n", "Not a texture file!"},
        {"empty", "", "Not a texture file!"},
        {"cut short", good.substr(0, good.size() - 40), "Not a texture file!"},
        {"another format", Spoiled([](nlohmann::json& d) { d["Format"] = "Velmora palette"; }), "Not a texture file!"},
        {"newer version", Spoiled([](nlohmann::json& d) { d["Version"] = 2; }), "Not a texture file!"},
        {"missing value", Spoiled([](nlohmann::json& d) { d["Values"].erase("WPha"); }), "Not a texture file!"},
        {"mistyped value", Spoiled([](nlohmann::json& d) { d["Values"]["POct"] = "6"; }), "Not a texture file!"},
        {"value over limit", Spoiled([](nlohmann::json& d) { d["Values"]["Roug"] = 1.5; }), "Not a texture file!"},
        {"unknown pattern", Spoiled([](nlohmann::json& d) { d["Pattern"] = "brick"; }), "Not a texture file!"},
        {"nine entries", Spoiled([](nlohmann::json& d) { d["ColorMap"].erase(0); }), "Not a texture file!"},
        {"level 64", Spoiled([](nlohmann::json& d) { d["ColorMap"][9]["B"] = 64; }), "Not a texture file!"},
        {"filter 101", Spoiled([](nlohmann::json& d) { d["ColorMap"][0]["Filter"] = 101; }), "Not a texture file!"},
        {"over 1 MiB", good + std::string(MaxTextureFileBytes, ' '), "Not a texture file!"},
    };
    // The same edits without the load give the state that every bad load must leave.
    auto edits = [](Script& s) -> Script& {
        // The reference run and each bad load share these steps; a difference between the two
        // would show up as a changed texture or screen.
        s.Enter().Click(50, 70).ClickButton("Diffuse").Type("0.37\r").Click(148, 110).Type("40\r");
        return s;
    };
    std::string expectedTexture;
    // A whole screen of pixels is large for the stack, hence static.
    static uint8_t expectedPixels[ScreenHeight][ScreenWidth];
    {
        TempFolder folder;
        Script script;
        edits(script).ClickButton("Load").Type("ok\r").Idle();  // a missing file, to end on the same screen
        RunVelmora(script);
        // Must be taken right after the run, since the texture and Pixels are globals that the
        // next run overwrites.
        expectedTexture = FormatTextureFile(CaptureTexture());
        std::memcpy(expectedPixels, Pixels, sizeof Pixels);
    }
    // The bad rows do not all show the reference run's message, yet the pixels are compared in
    // full, so message and typed name must be gone from the screen by the end of each run.
    for (const BadFile& c : cases) {
        TempFolder folder;
        const std::string content = c.Content;
        if (content == "(folder)")
            fs::create_directory("BAD.VTX");
        else if (content == "(fifo)")
            mkfifo("BAD.VTX", 0644);
        else if (content == "(device)")
            fs::create_symlink("/dev/zero", "BAD.VTX");
        else if (content == "(dangling)")
            fs::create_symlink("GONE.VTX", "BAD.VTX");
        else if (content != "(none)")
            WriteText("BAD.VTX", content);
        Script script;
        edits(script).ClickButton("Load").Type("bad\r").Idle();
        // The guard needs an existing FIFO, so it is created only in that case and after mkfifo.
        // It stays alive through the run and is asked afterwards whether anyone opened the FIFO.
        std::optional<FifoGuard> guard;
        if (content == "(fifo)") guard.emplace("BAD.VTX");
        const HeadlessResult r = RunVelmora(script);
        if (guard) {
            EXPECT_FALSE(guard->Opened()) << c.Name << ": the FIFO was opened for reading";
        }
        // Stopped without Exited means that the script ran out while the program was still waiting
        // for input, which is the wanted end here.
        EXPECT_FALSE(r.Exited) << c.Name << ": the program must still be waiting for the pointer";
        EXPECT_TRUE(r.Stopped) << c.Name;
        EXPECT_TRUE(ShownInGeneral(c.Message)) << c.Name;
        EXPECT_FALSE(ShownInGeneral("Loaded!")) << c.Name;
        EXPECT_EQ(FormatTextureFile(CaptureTexture()), expectedTexture) << c.Name;
        EXPECT_EQ(std::memcmp(Pixels, expectedPixels, sizeof Pixels), 0) << c.Name << ": the screen changed";
    }
}

TEST(FileCommands, SaveAsksBeforeReplacingAndNeverLosesAFile) {
    // Prepare sets up the folder before the run. Replaced tells whether STONE.VTX must hold a
    // texture afterwards, and an empty Message means that no particular text is expected.
    struct Case {
        const char* Name;
        void (*Prepare)();
        const char* Keys;  // after "stone" and Enter at the file prompt
        bool Replaced;
        const char* Message;
    };
    // Only an existing file brings up the question, so the new file and the folder need no further
    // keys. "x\r\ry\r" gives three answers: "x" and an empty one are asked again, and "y"
    // replaces.
    const Case cases[] = {
        {"new file", [] {}, "", true, "Saved!"},
        {"answer N", [] { WriteText("STONE.VTX", "old"); }, "n\r", false, ""},
        {"other answers ask again", [] { WriteText("STONE.VTX", "old"); }, "x\r\ry\r", true, "Saved!"},
        {"read-only file", [] {
             WriteText("STONE.VTX", "old");
             // Renaming a new file over a read-only one needs write permission for the folder
             // only, so the refusal has to come from the file's own mode, even after the answer
             // "y".
             chmod("STONE.VTX", 0444);
         },
         "y\r", false, "Cannot write STONE.VTX"},
        {"a folder of that name", [] { fs::create_directory("STONE.VTX"); }, "", false, "Cannot write STONE.VTX"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        c.Prepare();
        Script script;
        script.Enter().ClickButton("Save").Type("stone\r").Type(c.Keys).Idle();
        const HeadlessResult r = RunVelmora(script);
        EXPECT_FALSE(r.Exited) << c.Name << ": the program must run on";
        if (*c.Message) {
            EXPECT_TRUE(ShownInGeneral(c.Message)) << c.Name;
        }
        EXPECT_EQ(ShownInGeneral("Saved!"), c.Replaced) << c.Name;
        if (fs::is_regular_file("STONE.VTX")) {
            TextureSnapshot loaded;
            // "old" is no texture file, so whether the content parses tells whether it was
            // replaced.
            EXPECT_EQ(ParseTextureFile(ReadFileBytes("STONE.VTX"), loaded), c.Replaced) << c.Name;
        }
        std::vector<std::string> left;
        // Lists the folder itself, so a leftover under any other name makes the comparison fail.
        for (const auto& entry : fs::directory_iterator(".")) left.push_back(entry.path().filename());
        EXPECT_EQ(left, std::vector<std::string>{"STONE.VTX"}) << c.Name << ": no temporary file is left";
    }
}

// Under a file-size limit every write fails with a message; the program runs on and the old files stay whole.
TEST(FileCommands, AWriteOverTheFileSizeLimitFailsAndTheProgramGoesOn) {
    TempFolder folder;
    WriteText("STONE.VTX", "old");
    WriteText("T.INC", "old");
    WriteText("L.INC", "old");
    // The limit applies to a whole process, so it is set in a child and does not reach the other
    // tests. The child reports through its exit code, which the parent checks.
    const ChildOutcome child = RunInChild([] {
        struct rlimit limit;
        getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit is lowered, which needs no privileges. 100 bytes is more than the
        // "old" files hold but less than any of the three writes needs.
        limit.rlim_cur = 100;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
        Script script;
        // "y" answers the replace question of Save and Gen; Append adds to the existing file and
        // goes straight on to the texture name.
        script.Enter().ClickButton("Save").Type("stone\ry\r");
        script.ClickButton("Gen").Type("t\ry\rname\r");
        script.ClickButton("Append").Type("l\rname\r").Idle();
        const HeadlessResult r = RunVelmora(script);
        // The faults are separate bits, so a code of 3 means both; 10 is left for a limit that
        // could not be set.
        int faults = 0;
        if (r.Exited || !r.Stopped) faults |= 1;
        for (const char* message : {"Cannot write STONE.VTX", "Cannot write T.INC", "Cannot write L.INC"})
            if (!ShownInGeneral(message)) faults |= 2;
        return faults;
    });
    // A write past the limit raises SIGXFSZ, which by default ends the process. Exited is
    // therefore checked first: a child killed by the signal has no exit code worth reading.
    ASSERT_TRUE(child.Exited) << child.Describe();
    EXPECT_EQ(child.Code, 0) << "1: the program ended, 2: a message is missing";
    for (const char* name : {"STONE.VTX", "T.INC", "L.INC"}) EXPECT_EQ(ReadFileBytes(name), "old") << name;
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(".")) left.push_back(entry.path().filename());
    // directory_iterator promises no order, so the names are sorted before the comparison.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"L.INC", "STONE.VTX", "T.INC"})) << "no temporary file is left";
}

TEST(FileCommands, PathMovesGenSaveAndLoadIntoAnotherFolder) {
    TempFolder folder;
    // The name mixes a space, an underscore, digits and a hyphen, all of which the Path prompt has
    // to accept.
    fs::create_directories("Work dir_1/sub-2");
    Script script;
    script.Enter().ClickButton("Path").Type("Work dir_1/sub-2\r");
    // The 1 does not choose a pattern; Generate only compares it with MandelPattern to decide
    // whether a count is typed.
    Generate(script, "stone", 1);
    script.ClickButton("Save").Type("tex\r");
    // ".." is taken from the folder reached before, so this ends in "Work dir_1", one level above
    // TEX.VTX, and the load cannot find it.
    script.ClickButton("Path").Type("..\r");
    script.ClickButton("Load").Type("tex\r").Idle();  // not in this folder
    RunVelmora(script);

    EXPECT_EQ(CurrentFolder(), folder.Path + "/Work dir_1");
    // The run leaves the process in "Work dir_1", so relative paths start there; the starting
    // folder needs its full path.
    EXPECT_TRUE(RegularFileExists("sub-2/STONE.INC"));
    EXPECT_TRUE(RegularFileExists("sub-2/TEX.VTX"));
    EXPECT_FALSE(RegularFileExists(folder.Path + "/STONE.INC"));
    EXPECT_TRUE(ShownInGeneral("File not found!"));
    const std::vector<std::string> general = TextsShownIn("General");
    ASSERT_FALSE(general.empty());
    EXPECT_EQ(general.front(), folder.Path) << "the folder is shown before the question";
    EXPECT_TRUE(ShownInGeneral(folder.Path + "/Work dir_1/sub-2"));
}

TEST(FileCommands, PathRefusesBadNamesAndKeepsTheFolder) {
    // In turn: nothing of that name, a file instead of a folder, an existing folder with a refused
    // character, a backslash at the end, a tilde followed by a name, and a wildcard that is not
    // expanded.
    const char* const names[] = {"nope", "plain.txt", "sub$", "sub/../sub\\", "~nobody-here", "sub*"};
    for (const char* name : names) {
        TempFolder folder;
        fs::create_directory("sub");
        fs::create_directory("sub$");  // exists, but "$" is not a character of folder names here
        WriteText("plain.txt", "");
        Script script;
        script.Enter().ClickButton("Path").Type(std::string(name) + "\r").Idle();
        const HeadlessResult r = RunVelmora(script);
        EXPECT_FALSE(r.Exited) << name;
        EXPECT_TRUE(ShownInGeneral("No such folder!")) << name;
        EXPECT_EQ(CurrentFolder(), folder.Path) << name;
    }
}

TEST(FileCommands, PathWithEnterAloneKeepsTheFolderAndTildeIsHome) {
    TempFolder folder;
    fs::create_directories("home/lib");
    const char* oldHome = std::getenv("HOME");
    // Copied because setenv may invalidate the pointer from getenv; afterwards oldHome only tells
    // whether HOME was set at all.
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", (folder.Path + "/home").c_str(), 1);

    Script keep;
    keep.Enter().ClickButton("Path").Enter().Idle();
    RunVelmora(keep);
    EXPECT_EQ(CurrentFolder(), folder.Path);
    EXPECT_FALSE(ShownInGeneral("No such folder!"));

    Script home;
    home.Enter().ClickButton("Path").Type("~/lib\r").Idle();
    RunVelmora(home);
    EXPECT_EQ(CurrentFolder(), folder.Path + "/home/lib");

    // The run before left the process in home/lib, so the next one is started from the original
    // folder again.
    ChangeFolder(folder.Path);
    Script tilde;
    tilde.Enter().ClickButton("Path").Type("~\r").Idle();
    RunVelmora(tilde);
    EXPECT_EQ(CurrentFolder(), folder.Path + "/home");

    // HOME belongs to the whole process and outlives the test, so it is put back, or removed if it
    // was not there before.
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST(FileCommands, PathShowsTheTailOfALongFolder) {
    TempFolder folder;
    const std::string deep = "a-rather-long-folder-name/another-rather-long-folder-name/and-one-more-to-be-sure";
    fs::create_directories(deep);
    ChangeFolder(deep);
    Script script;
    script.Enter().ClickButton("Path").Enter().Idle();
    RunVelmora(script);
    const std::string shown = TextsShownIn("General").front();
    const std::string full = CurrentFolder();
    ASSERT_EQ(shown.substr(0, 3), "...");
    const std::string tail = shown.substr(3);
    // Besides proving that something was cut, this keeps the index full.size() - tail.size() - 1
    // further down from going below zero.
    ASSERT_LT(tail.size(), full.size());
    EXPECT_EQ(full.substr(full.size() - tail.size()), tail);
    // TextWidth depends on the current text style, so the style is set before measuring.
    SetTextStyle(2, 0, 3);
    EXPECT_LE(TextWidth(shown), 279) << "fits the field at a readable size";
    // With one more character of the path in front of the tail, the text would be wider than 279,
    // so the cut is as short as it can be.
    EXPECT_GT(TextWidth("..." + full.substr(full.size() - tail.size() - 1)), 279) << "no more is cut than needed";
}

}  // namespace
