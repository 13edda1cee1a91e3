// include_load_test.cpp — "Load" of include files in whole runs: Gen or Append, New, Load, Gen again gives the
// same bytes; a library asks for the texture's name; a refused file changes nothing on screen or in the texture.
#include "output/include_load.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "editor/color_map.h"
#include "editor/history.h"
#include "editor/patterns.h"
#include "editor/texture_params.h"
#include "editor/undo_command.h"
#include "output/include_reader.h"
#include "output/texture_file.h"
#include "platform/graphics.h"
#include "support/harness.h"

namespace {

// Values, turbulence, a normal kind with its tails, colours and transparencies.
Script& EditTexture(Script& script, int variant) {
    // The parity of variant picks the diffuse value here and the normal kind below, so
    // neighbouring variants give clearly different textures: 1 gives 0.37 with Ripples, 4 gives 1
    // with Waves.
    script.ClickButton("Diffuse").Type(variant % 2 ? "0.37\r" : "1\r");
    script.ClickButton("Pigment Turbulence").Type("0.004\r");
    script.ClickButton("P_Turb Lambda").Type("123\r");
    // This line and the next must test the same parity, or the frequency would go to a normal kind
    // that is not in use.
    script.ClickButton(variant % 2 ? "Ripples" : "Waves").Type("0.5\r");
    script.ClickButton(variant % 2 ? "R_Freq" : "W_Freq").Type("3\r");
    script.ClickButton("Norm Phase").Type("0.25\r");
    script.ClickButton("Brilliance").Type("999\r");
    script.Click(148, 110).Type("100\r");  // transparency of entry 2
    script.Click(455, 90);                 // red level of entry 2
    script.Click(200, 70).Click(541, 70);  // entry 4, blue level
    script.ClickButton("Color1").Click(498, 100 - variant);
    return script;
}

// Answers the prompts in the order they appear: file name, then texture name. The caller passes
// the pattern on show, because the script is only recorded here and cannot ask the program.
Script& Generate(Script& script, const std::string& command, const std::string& file, const std::string& name,
                 int pattern) {
    script.ClickButton(command).Type(file + "\r" + name + "\r");
    // The Mandel pattern asks one more question, its count. For another pattern these keys would
    // reach no prompt.
    if (pattern == MandelPattern) script.Type("100\r");
    return script;
}

TEST(IncludeLoad, GenNewLoadThenGenWritesTheSameBytes) {
    for (int pattern : {1, 5, int{MandelPattern}, int{CheckerPattern}, int{HexagonPattern}, 15}) {
        TempFolder folder;
        Script script;
        script.Enter();
        ChoosePattern(script, pattern);
        EditTexture(script, pattern);
        Generate(script, "Gen", "before", "stone", pattern);
        // New and the click that steps the pattern undo what the first part set up, so equal files
        // at the end can only come from what Load restored.
        script.ClickButton("New").Click(50, 70);
        script.ClickButton("Load").Type("before\r");
        Generate(script, "Gen", "after", "stone", pattern).Idle();
        RunVelmora(script);

        SCOPED_TRACE(PatternNames[pattern]);
        const std::string before = ReadFileBytes("BEFORE.INC"), after = ReadFileBytes("AFTER.INC");
        // Without this check two empty strings would compare equal and the test would pass with
        // nothing written.
        ASSERT_FALSE(before.empty());
        EXPECT_EQ(after, before);
        EXPECT_TRUE(ShownInGeneral("Loaded!"));
        EXPECT_FALSE(ShownInGeneral("Texture name?")) << "one texture loads without a question";
        EXPECT_EQ(PatternIndex, pattern);
        EXPECT_EQ(TextureParams.ColorMap[2].Filter, 100);
    }
}

TEST(IncludeLoad, EachTextureOfALibraryOfFiveAppendsComesBackByName) {
    TempFolder folder;
    const char* const names[] = {"STONE", "MANDEL", "TILES", "SEA", "DUSK"};
    const int patterns[] = {1, MandelPattern, CheckerPattern, 4, HexagonPattern};
    Script script;
    script.Enter();
    int pattern = 1;
    for (int i = 0; i < 5; ++i) {
        script.ClickButton("New");
        // Steps from the pattern of the previous texture to the wanted one, going from
        // PatternCount back to 1. The count carries over between rounds, so it relies on New
        // leaving the pattern as it was.
        for (; pattern != patterns[i]; pattern = pattern % PatternCount + 1) script.Click(50, 70);
        EditTexture(script, i);
        Generate(script, "Append", "lib", names[i], patterns[i]);
    }
    for (int i = 0; i < 5; ++i) {
        script.ClickButton("New").Click(50, 70);  // the pattern moves on as well
        // The library holds several textures, so a second answer names the one wanted after the
        // file name.
        script.ClickButton("Load").Type("lib\r").Type(std::string(names[i]) + "\r");
        Generate(script, "Gen", "out" + std::to_string(i), names[i], patterns[i]);
    }
    RunVelmora(script.Idle());

    std::string again;
    for (int i = 0; i < 5; ++i) again += ReadFileBytes("OUT" + std::to_string(i) + ".INC");
    const std::string library = ReadFileBytes("LIB.INC");
    // A written declaration holds one '#', so five of them show that Append added to the file and
    // did not replace it.
    ASSERT_EQ(std::count(library.begin(), library.end(), '#'), 5);
    // Joined in the order of the appends, the five Gen files must equal the library, which also
    // shows that Append writes the same bytes as Gen and puts nothing in between.
    EXPECT_EQ(again, library);
    int loaded = 0;
    // Counts the calls, since a check that the message was shown at some time would pass after a
    // single good load.
    for (const FieldTextCall& call : FieldTexts) loaded += call.Text == "Loaded!";
    EXPECT_EQ(loaded, 5);
}

TEST(IncludeLoad, AnUnknownNameSaysSoAndChangesNothing) {
    TempFolder folder;
    Script script;
    script.Enter();
    // STONE is stored with the default diffuse 0.6 and SEA with 0.9. The ambient 0.5 typed later
    // is in neither, so it shows whether a load took place.
    Generate(script, "Append", "lib", "STONE", 1);
    script.ClickButton("Diffuse").Type("0.9\r");
    Generate(script, "Append", "lib", "SEA", 1);
    script.ClickButton("Ambient").Type("0.5\r");
    script.ClickButton("Load").Type("lib\r").Type("sky\r").Idle();
    RunVelmora(script);
    EXPECT_TRUE(ShownInGeneral("No such texture!"));
    EXPECT_FALSE(ShownInGeneral("Loaded!"));
    EXPECT_DOUBLE_EQ(TextureParams.Ambi, 0.5);
    EXPECT_EQ(LastTextIn("Ambi"), "0.5") << "the screen was not redrawn";

    Script lower = script;
    // Drops the Idle step first, so that the four key steps of the wrong name are the last ones
    // and can be cut off.
    lower.Steps.pop_back();
    lower.Steps.resize(lower.Steps.size() - 4);  // "sky" and Enter
    lower.Type("stone\r").Idle();
    // Replays the whole script, both Appends included, in the same folder, so it works on the
    // LIB.INC the first run left there.
    RunVelmora(lower);
    EXPECT_TRUE(ShownInGeneral("Loaded!"));
    // Diffuse 0.6 is the value from before 0.9 was typed, and ambient 0.1 replaces the 0.5, so
    // STONE was found by a name typed in lower case.
    EXPECT_DOUBLE_EQ(TextureParams.Diff, 0.6);
    EXPECT_DOUBLE_EQ(TextureParams.Ambi, 0.1);
}

// A library kept by hand holds more than textures; "Load" reads its textures as it reads a file "Append" wrote, and
// asks for a name only among them.
TEST(IncludeLoad, ALibraryKeptByHandLoadsItsTexturesByName) {
    TempFolder folder;
    Script make;
    make.Enter().ClickButton("Diffuse").Type("0.2\r");
    Generate(make, "Gen", "stone", "STONE", 1);
    make.ClickButton("Diffuse").Type("0.3\r");
    Generate(make, "Gen", "sea", "SEA", 1).Idle();
    // The run must come before the library is put together, because a script writes no file until
    // it is run.
    RunVelmora(make);
    WriteText("LIB.INC", "// kept by hand\r\n#version 3.7;\r\n#include \"colors.inc\"\r\n"
                         "#declare Shiny = finish { phong 0.9 }\r\n" + ReadFileBytes("STONE.INC") +
                         "#declare Odd = texture { pigment { color Red } }\r\n" + ReadFileBytes("SEA.INC") +
                         "camera { location <0, 1, -3> look_at 0 }\r\n");
    // The first element spells out the pair type, as the loop could not deduce it from bare
    // braces.
    for (const auto& [name, diffuse] : {std::pair<const char*, double>{"sea\r", 0.3}, {"stone\r", 0.2}}) {
        Script script;
        script.Enter().ClickButton("Load").Type("lib\r").Type(name).Idle();
        RunVelmora(script);
        EXPECT_TRUE(ShownInGeneral("Loaded!")) << name;
        EXPECT_DOUBLE_EQ(TextureParams.Diff, diffuse) << name;
    }
    Script odd;
    odd.Enter().ClickButton("Load").Type("lib\r").Type("odd\r").Idle();
    RunVelmora(odd);
    EXPECT_TRUE(ShownInGeneral("No such texture!")) << "a texture in another form is left out";
}

// Saved with 0.2 and generated with 0.3, both under the name stone. As 0.3 is also the value left
// in the editor, 0.2 at the end can only come from the saved file.
TEST(IncludeLoad, ATextureFileOfTheSameNameComesFirst) {
    TempFolder folder;
    Script script;
    script.Enter().ClickButton("Diffuse").Type("0.2\r").ClickButton("Save").Type("stone\r");
    script.ClickButton("Diffuse").Type("0.3\r");
    Generate(script, "Gen", "stone", "STONE", 1);
    script.ClickButton("Load").Type("stone\r").Idle();
    RunVelmora(script);
    EXPECT_DOUBLE_EQ(TextureParams.Diff, 0.2);
}

TEST(IncludeLoad, ARefusedFileChangesNeitherTextureNorScreen) {
    TempFolder folder;
    Script make;
    make.Enter();
    Generate(make, "Gen", "good", "GOOD", 1).Idle();
    RunVelmora(make);
    const std::string good = ReadFileBytes("GOOD.INC");
    // Apart from the image bytes and the scene, the cases start from a good file and spoil one
    // thing. The explicit length 10 keeps the two zero bytes, which would otherwise end the
    // string.
    const std::pair<const char*, std::string> cases[] = {
        {"cut short", good.substr(0, good.size() - 12)},
        {"level over 1", good.substr(0, good.find("1.00")) + "1.01" + good.substr(good.find("1.00") + 4)},
        {"binary data", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
        {"over the size limit", good + std::string(MaxIncludeFileBytes, ' ')},
        {"a scene", "camera { location <0, 1, -3> look_at 0 }\r\n"},
    };
    auto edits = [](Script& s) -> Script& {
        s.Enter().Click(50, 70).ClickButton("Diffuse").Type("0.37\r").Click(148, 110).Type("40\r");
        return s;
    };
    std::string expectedTexture;
    // Static, so that a whole screen of bytes does not lie on the stack.
    static uint8_t expectedPixels[ScreenHeight][ScreenWidth];
    {
        Script script;
        // The reference run goes through Load as well, with a file that does not exist, so it
        // passes the same prompt as the runs it is compared with.
        edits(script).ClickButton("Load").Type("none\r").Idle();
        RunVelmora(script);
        expectedTexture = FormatTextureFile(CaptureTexture());
        // Copied, because the later runs draw into Pixels again.
        std::memcpy(expectedPixels, Pixels, sizeof Pixels);
    }
    for (const auto& [name, content] : cases) {
        WriteText("BAD.INC", content);
        Script script;
        edits(script).ClickButton("Load").Type("bad\r").TypeAhead(std::string(1, static_cast<char>(UndoKey))).Idle();
        const HeadlessResult r = RunVelmora(script);
        EXPECT_FALSE(r.Exited) << name;
        EXPECT_TRUE(ShownInGeneral("Not a texture file!")) << name;
        EXPECT_FALSE(ShownInGeneral("Loaded!")) << name;
        EXPECT_EQ(LastTextIn("General"), "Undone") << name << ": the refused load left no step of its own";
        // Runs again from a fresh script without the undo key, since the undo takes back an edit
        // and the result would no longer match the reference.
        RunVelmora(edits(script = Script()).ClickButton("Load").Type("bad\r").Idle());
        EXPECT_EQ(FormatTextureFile(CaptureTexture()), expectedTexture) << name;
        EXPECT_EQ(std::memcmp(Pixels, expectedPixels, sizeof Pixels), 0) << name << ": the screen changed";
    }
}

TEST(IncludeLoad, ALoadIsOneStepToUndo) {
    TempFolder folder;
    Script script;
    script.Enter().ClickButton("Diffuse").Type("0.9\r");
    Generate(script, "Gen", "stone", "STONE", 1);
    script.ClickButton("New").ClickButton("Load").Type("stone\r");
    script.TypeAhead(std::string(1, static_cast<char>(UndoKey))).Idle();
    RunVelmora(script);
    EXPECT_DOUBLE_EQ(TextureParams.Diff, 0.6) << "back to the texture New made";
    EXPECT_EQ(CurrentEntry, 10);
    // The two steps left are the typed diffuse and New. Gen adds none, and the undone load was the
    // third.
    EXPECT_EQ(UndoSteps(), 2u);
}

}  // namespace
