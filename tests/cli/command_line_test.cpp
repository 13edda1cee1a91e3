// command_line_test.cpp — the built program started as a user starts it: help, version, wrong command lines,
// wrong arguments and a machine without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

#include "cli/run_program.h"
#include "support/harness.h"
#include "version.h"

namespace {

// Runs the built program as a separate process and judges it by exit code, standard output and
// standard error. Help and version exit with 0, a malformed command line with 2, and an unusable
// file argument or a missing display with 1. Since no display is available, the complaint about it
// also serves as proof that the arguments before it were accepted. The cases compare exact text
// where wording matters, so a changed message must be changed here too.
int LineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST(CommandLine, HelpAndVersionGoToStandardOutputAndExitZero) {
    const ProgramRun help = RunProgram({"--help"});
    EXPECT_EQ(help.ExitCode, 0);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // output begins with the usage line.
    EXPECT_EQ(help.Out.rfind("Usage: velmora [OPTION]... [FOLDER | FILE.VTX | FILE.INC[:TEXTURE]]\n", 0), 0u) << help.Out;
    // Only the presence of each option is checked, not its order or description; the option name
    // is printed when it is missing.
    for (const char* option : {"--fullscreen", "--scale N", "--povray PATH", "--export FILE.VTX", "--name NAME",
                               "-o, --output OUT.INC", "--append", "--mandel N", "--render FILE.VTX", "--size WxH",
                               "--shape SHAPE", "--backdrop KIND", "--version"})
        EXPECT_NE(help.Out.find(option), std::string::npos) << option;
    EXPECT_EQ(help.Err, "");
    EXPECT_EQ(RunProgram({"-h"}).Out, help.Out);
    // Help takes effect where it stands, before a later mistake is seen.
    EXPECT_EQ(RunProgram({"--help", "--no-such"}).ExitCode, 0);

    const ProgramRun version = RunProgram({"--version"});
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_EQ(version.Out, std::string("velmora ") + VelmoraVersion + "\n");
    // The comparison above ties the output to the constant, while this one checks the constant's
    // own form: three numbers, so "1.2" would fail.
    EXPECT_TRUE(std::regex_match(version.Out, std::regex("velmora [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << version.Out;
    EXPECT_EQ(version.Err, "");
}

// Line holds neither the newline nor the hint that follows; the loop adds both, so each case
// states only what is particular to it.
struct UsageCase {
    std::vector<std::string> Args;
    std::string Line;  // the first line on standard error
};

TEST(CommandLine, AMistakeInTheCommandLineGivesOneLineAHintAndExitTwo) {
    // Limits are tried just outside the range: 0 and 17 for 1 to 16, 0 and 1000 for 1 to 999, and
    // 4294967296, one more than 32 bits hold. Values come both as a separate word and after "=",
    // and "-1" must be read as a value, not as an option. The case with strength "wild" also lacks
    // --count and -o, so it fixes the order: a bad value is reported before a missing option. This
    // test creates none of the named files, so each mistake must be found without them.
    const UsageCase cases[] = {
        {{"--frobnicate"}, "velmora: unknown option '--frobnicate'"},
        {{"-x"}, "velmora: unknown option '-x'"},
        {{"--scale"}, "velmora: option '--scale' needs a value"},
        {{"--scale", "0"}, "velmora: --scale wants a whole number from 1 to 16, not '0'"},
        {{"--scale=2.5"}, "velmora: --scale wants a whole number from 1 to 16, not '2.5'"},
        {{"--scale", "17"}, "velmora: --scale wants a whole number from 1 to 16, not '17'"},
        {{"--scale", "-1"}, "velmora: --scale wants a whole number from 1 to 16, not '-1'"},
        {{"--fullscreen=yes"}, "velmora: option '--fullscreen' takes no value"},
        {{"--povray="}, "velmora: option '--povray' needs a value"},
        {{"a", "b"}, "velmora: one FOLDER or FILE at most, and 'b' is a second"},
        {{"--name", "STONE"}, "velmora: --name works only with --export"},
        {{"-o", "OUT.INC"}, "velmora: -o works only with --export, --render or --vary"},
        {{"--render", "A.VTX"}, "velmora: --render needs -o OUT.PNG"},
        {{"--render", "A.VTX", "-o", "A.PNG", "--size", "640"}, "velmora: --size wants WIDTHxHEIGHT, each from 1 to 4096, not '640'"},
        {{"--render", "A.VTX", "-o", "A.PNG", "--shape", "cone"}, "velmora: --shape wants sphere, cube, tile or both, not 'cone'"},
        {{"--render", "A.VTX", "-o", "A.PNG", "--backdrop", "sea"}, "velmora: --backdrop wants wall or sky, not 'sea'"},
        {{"--shape", "cube"}, "velmora: --size, --shape and --backdrop work only with --render"},
        {{"--render", "A.VTX", "--export", "B.VTX"}, "velmora: --export and --render do not go together"},
        {{"--export", "A.VTX", "--append"}, "velmora: --append needs -o OUT.INC"},
        {{"--export", "A.VTX", "B.VTX"}, "velmora: --export takes no FOLDER or FILE argument"},
        {{"--export", "A.VTX", "--mandel", "300"}, "velmora: --mandel wants a whole number from 10 to 256, not '300'"},
        {{"--vary", "A.VTX", "-o", "OUT"}, "velmora: --vary needs --count N"},
        {{"--vary", "A.VTX", "--count", "5"}, "velmora: --vary needs -o FOLDER"},
        {{"--vary", "A.VTX", "--count", "0", "-o", "OUT"}, "velmora: --count wants a whole number from 1 to 999, not '0'"},
        {{"--vary", "A.VTX", "--count=1000", "-o", "OUT"}, "velmora: --count wants a whole number from 1 to 999, not '1000'"},
        {{"--vary", "A.VTX", "--strength", "wild"}, "velmora: --strength wants slight, medium or strong, not 'wild'"},
        {{"--vary", "A.VTX", "--lock", "p,x"}, "velmora: --lock wants letters p, c, n and f (pattern, colours, normal, finish), not 'p,x'"},
        {{"--vary", "A.VTX", "--seed", "4294967296"}, "velmora: --seed wants a whole number from 0 to 4294967295, not '4294967296'"},
        {{"--vary", "A.VTX", "--seed", "-1"}, "velmora: --seed wants a whole number from 0 to 4294967295, not '-1'"},
        {{"--seed", "5"}, "velmora: --count, --strength, --lock and --seed work only with --vary"},
        {{"--vary", "A.VTX", "--render", "B.VTX"}, "velmora: --vary goes neither with --export nor with --render"},
        {{"--vary", "A.VTX", "--count", "3", "-o", "OUT", "--name", "X"}, "velmora: --vary takes only --count, --strength, --lock, --seed and -o"},
        {{"--scene"}, "velmora: option '--scene' needs a value"},
        {{"--render", "A.VTX", "-o", "A.PNG", "--scene", "S.POV", "--shape", "cube"},
         "velmora: --shape and --backdrop do not go with --scene"},
        {{"--export", "A.VTX", "--scene", "S.POV"}, "velmora: --scene works only with the editor or --render"},
        {{"--vary", "A.VTX", "--count", "3", "-o", "OUT", "--scene", "S.POV"},
         "velmora: --vary takes only --count, --strength, --lock, --seed and -o"},
        {{"--thumbnail", "128", "A.VTX", "A.PNG", "--scene", "S.POV"}, "velmora: --thumbnail takes no other option but --povray"},
    };
    for (const UsageCase& c : cases) {
        const ProgramRun run = RunProgram(c.Args);
        EXPECT_EQ(run.ExitCode, 2) << c.Line;
        // The whole of standard error is compared, so a second complaint or any stray output fails
        // the case.
        EXPECT_EQ(run.Err, c.Line + "\nTry 'velmora --help' for more information.\n");
        EXPECT_EQ(run.Out, "");
    }
}

// Started where there is no display (no DISPLAY, no SDL variable): one line and exit 1, never a wait unseen.
TEST(CommandLine, WithoutADisplayTheEditorSaysSoAndExitsOne) {
    const ProgramRun run = RunProgram({});
    // A program stopped for running too long has no meaningful exit code, so the test ends here
    // instead of checking further.
    ASSERT_FALSE(run.TimedOut) << "the program waited with no window";
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(LineCount(run.Err), 1) << run.Err;
    EXPECT_NE(run.Err.find("needs a graphical display"), std::string::npos) << run.Err;
    EXPECT_EQ(run.Out, "");
}

// Not even XDG_RUNTIME_DIR, as in a root shell or a container: still our line alone, nothing a display library says.
TEST(CommandLine, WithoutAnyDisplayVariableOnlyOurLineComes) {
    // Copies the plain environment without the one entry that starts with XDG_RUNTIME_DIR=; the
    // prefix test includes the equals sign, so a longer variable name would be kept.
    std::vector<std::string> env;
    for (const std::string& entry : PlainEnvironment())
        if (entry.rfind("XDG_RUNTIME_DIR=", 0) != 0) env.push_back(entry);
    const ProgramRun run = RunProgram({}, "", env);
    ASSERT_FALSE(run.TimedOut);
    EXPECT_EQ(run.ExitCode, 1);
    // An exact match, where the test above only looks for a phrase: one extra warning from a
    // library would fail it.
    EXPECT_EQ(run.Err, "Velmora needs a graphical display and found none (is DISPLAY or WAYLAND_DISPLAY set?)\n");
    EXPECT_EQ(run.Out, "");
}

// A good argument gets as far as the display, a bad one stops before it with its own line.
TEST(CommandLine, TheArgumentIsCheckedBeforeAnyWindow) {
    // The relative names below depend on this folder being the working directory, so it has to
    // live until the end of the test.
    TempFolder folder;
    // Well-formed JSON with the wrong Format value, so the refusal must come from the content and
    // not from a parse error. Each temporary stream closes at the end of its statement, so the
    // file is complete before the program starts.
    std::ofstream("NOTE.VTX") << "{\"Format\": \"something else\"}";
    std::ofstream("GOOD.VTX") << ReadFileBytes(VELMORA_SOURCE_DIR "/fuzz/corpus/checker.vtx");
    std::filesystem::create_directory("textures");
    // It declares a texture, yet the program must refuse it: a declaration alone does not make an
    // include file acceptable.
    std::ofstream("NOTE.INC") << "#declare ROCK = texture { pigment { rgb 1 } }\n";
    // ONE.INC gets a single texture and LIB.INC gets two, ROCK and then SAND through --append.
    // These are assertions because the cases below mean nothing without both files.
    ASSERT_EQ(RunProgram({"--export", "GOOD.VTX", "--name", "ROCK", "-o", "ONE.INC"}).ExitCode, 0);
    ASSERT_EQ(RunProgram({"--export", "GOOD.VTX", "--name", "ROCK", "-o", "LIB.INC"}).ExitCode, 0);
    ASSERT_EQ(RunProgram({"--export", "GOOD.VTX", "--name", "SAND", "-o", "LIB.INC", "--append"}).ExitCode, 0);
    // An empty Err marks an argument that should be accepted. Exit is 1 either way, so only the
    // message tells acceptance from refusal.
    struct Case {
        std::string Arg;
        int Exit;
        std::string Err;
    };
    // An include file with one texture needs no name, one with two does. "LIB.INC:sand" finds
    // SAND, so names match regardless of case. A missing file is reported without the texture
    // name, and a missing texture with it. GOOD.VTX exists but is still refused as a scene because
    // of its type.
    const Case cases[] = {
        {"MISSING.VTX", 1, "velmora: MISSING.VTX: no such file\n"},
        {"NOTE.VTX", 1, "velmora: NOTE.VTX: not a Velmora texture file\n"},
        {"no/such/folder", 1, "velmora: no/such/folder: no such file\n"},
        {"STONE.INC:ROCK", 1, "velmora: STONE.INC: no such file\n"},
        {"NOTE.INC", 1, "velmora: NOTE.INC: not a texture include file\n"},
        {"LIB.INC", 1, "velmora: LIB.INC: holds 2 textures; name one as LIB.INC:NAME\n"},
        {"LIB.INC:GRAVEL", 1, "velmora: LIB.INC:GRAVEL: no texture of that name\n"},
        {"LIB.INC:sand", 1, ""},
        {"ONE.INC", 1, ""},
        {"GOOD.VTX", 1, ""},
        {"textures", 1, ""},
        {"--scene=MISSING.POV", 1, "velmora: MISSING.POV: no such file\n"},
        {"--scene=GOOD.VTX", 1, "velmora: GOOD.VTX: not a .pov file\n"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = RunProgram({c.Arg});
        ASSERT_FALSE(run.TimedOut) << c.Arg;
        EXPECT_EQ(run.ExitCode, c.Exit) << c.Arg;
        if (!c.Err.empty())
            EXPECT_EQ(run.Err, c.Err);
        else
            EXPECT_NE(run.Err.find("needs a graphical display"), std::string::npos) << c.Arg << ": " << run.Err;
    }
    // A good scene is kept for the editor's large view.
    std::ofstream("scene.pov") << "#include \"STONE.INC\"\n";
    std::vector<std::string> env = PlainEnvironment();
    // Sends the settings into the temporary folder, so the run neither reads nor overwrites the
    // user's own.
    env.push_back("XDG_CONFIG_HOME=" + folder.Path + "/config");
    const ProgramRun kept = RunProgram({"--scene", "scene.pov"}, "", env);
    EXPECT_NE(kept.Err.find("needs a graphical display"), std::string::npos) << kept.Err;
    // The settings are written although the run ends without a display, so saving comes before the
    // window is opened. The scene was given as a relative name but is stored with its full path,
    // which keeps it valid when a later run starts in another folder.
    EXPECT_EQ(ReadFileBytes("config/velmora/view.conf"), "# Velmora's large view, kept between runs\nshape=scene\n"
                                                         "backdrop=wall\nscene=" + folder.Path + "/scene.pov\n");
}

}  // namespace
