// generate_test.cpp — "Gen" and "Append" on the headless backend: their questions, the file and its failures.
#include "output/generate.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "output/declaration_writer.h"
#include "output/file_commands.h"
#include "output/texture_file.h"
#include "output/output_fixture.h"
#include "output/povray_judge.h"
#include "shell/layouts.h"
#include "support/fifo_guard.h"
#include "support/harness.h"

namespace {

// Builds the expected text from the texture globals as they are at the time of the call, so it
// must be called while they still hold what the command wrote.
std::string Declaration(const std::string& name) {
    std::string text;
    WriteTextureDeclaration(text, name);
    return text;
}

// Binary mode keeps CR LF as given. The stream is a temporary, so the file is flushed and closed
// at the end of the statement, before a command reads it.
void Put(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

// Pairs each text written to "General" with its hold value, in order, so a missing, extra or
// repeated message fails the comparison.
std::vector<std::pair<std::string, int>> GeneralTexts() {
    std::vector<std::pair<std::string, int>> texts;
    for (const FieldTextCall& call : FieldTexts)
        if (call.Screen == "Main" && call.Field == "General") texts.emplace_back(call.Text, call.Hold);
    return texts;
}

using Texts = std::vector<std::pair<std::string, int>>;

class GenerateTest : public ScratchFolderTest {
protected:
    void SetUp() override {
        // The base class goes first; then graphics and screens are made ready, because the
        // commands write to the fields of "Main".
        ScratchFolderTest::SetUp();
        StartGraphicsForTest();
        BuildScreens();
        SetDefaultTexture();
    }
    // Runs the command with the keys; every key must be read and the command must return by itself.
    void Run(void (*command)(), const std::string& keys) {
        // Calls the command directly, without the main program. Stopped would mean one question
        // more than there are keys, and keys left over mean one question fewer.
        const HeadlessResult result = RunWith(Script().Type(keys), command);
        EXPECT_FALSE(result.Exited) << "exit code " << result.ExitCode;
        EXPECT_FALSE(result.Stopped) << result.StopReason;
        EXPECT_TRUE(Headless.Script.empty()) << Headless.Script.size() << " keys left unread";
    }
    // The command is still asking once these keys are used up.
    void ExpectStillAsking(void (*command)(), const std::string& keys) {
        // The counterpart of Run: the keys end in a refused answer, so a command that accepted it
        // would go on and return instead of running out of input.
        const HeadlessResult result = RunWith(Script().Type(keys), command);
        EXPECT_TRUE(result.Stopped) << "no further question after " << keys;
    }
};

}  // namespace

TEST_F(GenerateTest, TwoNormalsAreRefusedWithoutAQuestion) {
    TextureParams.Bump = 0.5, TextureParams.Dent = 0.3;
    // With no keys at all, any question would stop the run and fail it.
    Run(GenerateTexture, "");
    EXPECT_EQ(GeneralTexts(), (Texts{{"Only one Normal allowed!", 1}}));
    Run(AppendTexture, "");
    EXPECT_EQ(GeneralTexts(), (Texts{{"Only one Normal allowed!", 1}}));
    EXPECT_EQ(Listing(), "");

    // Turbulence is only a modifier and does not count as a second normal. Having no normal is
    // allowed too, while 0.004 counts although it would be printed as 0.00.
    TextureParams.Dent = 0, TextureParams.NTurb = 0.3;
    EXPECT_TRUE(OnlyOneNormal());
    TextureParams.Bump = 0;
    EXPECT_TRUE(OnlyOneNormal());
    TextureParams.Wrin = 0.1, TextureParams.Wave = 0.004;
    EXPECT_FALSE(OnlyOneNormal());
}

TEST_F(GenerateTest, TypedNamesBecomeFileAndTexture) {
    Run(GenerateTexture, "stone\rstone\r");
    EXPECT_EQ(Listing(), "STONE.INC\n");
    EXPECT_EQ(ReadFileBytes("STONE.INC"), Declaration("STONE"));
    EXPECT_EQ(GeneralTexts(), (Texts{{"Finished!", 2}}));

}

// Enter alone at the file prompt names no file: the command ends there, nothing is written and "General" is empty.
TEST_F(GenerateTest, AnEmptyFileNameEndsTheCommand) {
    for (void (*command)() : {GenerateTexture, AppendTexture, SaveCommand, LoadCommand}) {
        TextureSnapshot hidden = CaptureTexture();
        hidden.Params.Diff = 0.99;
        // An empty name with the extension added would be ".INC" or ".VTX". Both exist here with
        // known content, so a command that went on regardless would change a file or load the
        // 0.99.
        WriteText(".INC", "hidden library\r\n");
        WriteText(".VTX", FormatTextureFile(hidden));
        Run(command, "\r");
        EXPECT_EQ(GeneralTexts(), (Texts{{"", 0}}));
        EXPECT_EQ(Listing(), ".INC\n.VTX\n");
        EXPECT_EQ(ReadFileBytes(".INC"), "hidden library\r\n");
        EXPECT_EQ(ReadFileBytes(".VTX"), FormatTextureFile(hidden));
        EXPECT_NE(TextureParams.Diff, 0.99) << "nothing was loaded";
    }
}

TEST_F(GenerateTest, TextureNamePovRayCannotUseIsAskedAgain) {
    // After the file name "a" the answers are empty, "9x", "007" and "x9"; only the last starts
    // with a letter, and it is stored in upper case.
    Run(GenerateTexture, "a\r\r9x\r007\rx9\r");
    EXPECT_EQ(ReadFileBytes("A.INC"), Declaration("X9"));
    ExpectStillAsking(GenerateTexture, "b\r\r");
    ExpectStillAsking(GenerateTexture, "b\r9\r");
}

TEST_F(GenerateTest, ReplaceQuestion) {
    const std::string old = "old library\r\n";
    Put("STONE.INC", old);
    // "n" ends the command with the file untouched, though "Finished!" is shown all the same.
    Run(GenerateTexture, "stone\rn\r");
    EXPECT_EQ(ReadFileBytes("STONE.INC"), old);
    EXPECT_EQ(GeneralTexts(), (Texts{{"Finished!", 2}}));

    Run(GenerateTexture, "stone\rx\r\r7\rn\r");
    EXPECT_EQ(ReadFileBytes("STONE.INC"), old);
    ExpectStillAsking(GenerateTexture, "stone\rx\r");

    Run(GenerateTexture, "stone\ry\rrock\r");
    EXPECT_EQ(ReadFileBytes("STONE.INC"), Declaration("ROCK"));
    EXPECT_EQ(Listing(), "STONE.INC\n");
}

TEST_F(GenerateTest, MandelValueIsAskedUntilItIsInRange) {
    PatternIndex = MandelPattern;
    MandelValue = 77;
    // 5, 300, 0, an empty answer and "ABC" are refused; "010" is read as decimal 10, not as octal
    // 8. The hint appears once, not once per refusal.
    Run(GenerateTexture, "m\rfractal\r5\r300\r0\r\rABC\r010\r");
    EXPECT_EQ(MandelValue, 10);
    EXPECT_EQ(GeneralTexts(), (Texts{{"Please choose a value", 1}, {"", 0}, {"Finished!", 2}}));
    EXPECT_NE(ReadFileBytes("M.INC").find("\r\n  {mandel\r\n         10\r\n  color_map {\r\n"), std::string::npos);

    // M.INC exists by now, hence the "y". 9 and 257 lie just outside the accepted range of 10 to
    // 256.
    for (const char* refused : {"9", "257", "ABC", "", "1A"})
        ExpectStillAsking(GenerateTexture, std::string("m\ry\rfractal\r") + refused + "\r");
    Run(GenerateTexture, "m\ry\rfractal\r256\r");
    EXPECT_EQ(MandelValue, 256);

    // The count is only asked for "mandel", and kept when another pattern is written.
    PatternIndex = 4;
    Run(GenerateTexture, "m\ry\rmarble\r");
    EXPECT_EQ(MandelValue, 256);
    EXPECT_EQ(GeneralTexts(), (Texts{{"Finished!", 2}}));
}

// A failed write leaves the program running, the texture as it was, the old file intact and no temporary file.
TEST_F(GenerateTest, FileFaultsChangeNothing) {
    struct Case {
        const char* what;
        bool oldFile;
        void (*arrange)();
    } cases[] = {
        {"read-only target", true, [] { chmod("T.INC", 0444); }},
        {"folder of that name", false, [] { std::filesystem::create_directory("T.INC"); }},
        {"write fails half way", true, [] { InjectedFileFaults.FailWriteAfterBytes = 100; }},
        {"rename fails", true, [] { InjectedFileFaults.FailRename = true; }},
    };
    const std::string old = "old library\r\n";
    // The keys below type 100 as the count, while 50 is set here. The mandel declaration contains
    // the count, so comparing it before and after shows whether a failed command put the 50 back.
    PatternIndex = MandelPattern;
    MandelValue = 50;
    const std::string textureBefore = Declaration("SAME");
    for (void (*command)() : {GenerateTexture, AppendTexture}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // The previous case may have left a file or a folder, and remove_all takes either. The
            // old file has to be there before arrange, which may change its mode.
            std::filesystem::remove_all("T.INC");
            if (c.oldFile) Put("T.INC", old);
            c.arrange();
            // Only Gen asks before replacing, and only if a file is there; a folder of that name
            // brings no question.
            const std::string replace = command == GenerateTexture && c.oldFile ? "y\r" : "";
            Run(command, "t\r" + replace + "name\r100\r");
            EXPECT_EQ(GeneralTexts().back(), (std::pair<std::string, int>{"Cannot write T.INC", 2}));
            EXPECT_EQ(Declaration("SAME"), textureBefore);
            if (c.oldFile) {
                EXPECT_EQ(ReadFileBytes("T.INC"), old);
            } else {
                EXPECT_TRUE(std::filesystem::is_empty("T.INC"));
            }
            EXPECT_EQ(Listing(), "T.INC\n");
            chmod("T.INC", 0755);
        }
    }
}

TEST_F(GenerateTest, AppendBuildsALibraryPovRayReads) {
    Run(AppendTexture, "lib\rfirst\r");
    EXPECT_EQ(GeneralTexts(), (Texts{{"Finished!", 2}}));
    // Kept in a variable because the texture changes before the second append, and the writer
    // would then describe the new one.
    const std::string first = Declaration("FIRST");
    EXPECT_EQ(ReadFileBytes("LIB.INC"), first);

    PatternIndex = CheckerPattern;
    TextureParams.Wave = 0.5, TextureParams.Spec = 0.4;
    Run(AppendTexture, "lib\rsecond\r");
    EXPECT_EQ(ReadFileBytes("LIB.INC"), first + Declaration("SECOND"));

    std::vector<PovrayJob> jobs = {{folder_, "LIB.INC", {"FIRST", "SECOND"}, -1, ""}};
    RenderWithPovray(jobs);
    EXPECT_EQ(jobs[0].ExitCode, 0) << PovrayErrors(jobs[0].Log);
}

TEST_F(GenerateTest, WholeProgramWritesTheDefaultTextureOnGen) {
    RunVelmora(Script().Enter().ClickButton("Gen").Type("sample\rsample\r").Idle());
    // Set after the run, so the expected text comes from the default texture and not from whatever
    // the program left; the program has to start with that texture by itself.
    SetDefaultTexture();
    EXPECT_EQ(ReadFileBytes("SAMPLE.INC"), Declaration("SAMPLE"));
    EXPECT_EQ(LastTextIn("General"), "Finished!");
}

// A FIFO, or a link to one, is never opened: the command says it cannot write and returns.
TEST_F(GenerateTest, AFifoNeverHangsAppendOrGen) {
    mkfifo("FIFO.INC", 0644);
    symlink("FIFO.INC", "LINK.INC");
    FifoGuard guard("FIFO.INC");
    for (void (*command)() : {AppendTexture, GenerateTexture}) {
        // Neither command asks whether to replace a FIFO, so the same two answers serve both. The
        // message names the link, not its target.
        Run(command, "fifo\rname\r");
        EXPECT_EQ(GeneralTexts().back(), (std::pair<std::string, int>{"Cannot write FIFO.INC", 2}));
        Run(command, "link\rname\r");
        EXPECT_EQ(GeneralTexts().back(), (std::pair<std::string, int>{"Cannot write LINK.INC", 2}));
    }
    EXPECT_FALSE(guard.Opened()) << "the FIFO was opened for reading";
    EXPECT_EQ(Listing(), "FIFO.INC\nLINK.INC\n");
}

// LIB.INC -> ../lib/LIB.INC: Gen, Append and Save reach the real library, and the link stays.
TEST_F(GenerateTest, LinkedLibraryIsWrittenWhereTheLinkPoints) {
    std::filesystem::create_directories("lib");
    std::filesystem::create_directories("work");
    Put("lib/LIB.INC", "old\r\n");
    Put("lib/LIB.VTX", "old");
    // A relative target is resolved from the folder of the link, so "../lib" is right from inside
    // "work".
    symlink("../lib/LIB.INC", "work/LIB.INC");
    symlink("../lib/LIB.VTX", "work/LIB.VTX");
    ASSERT_TRUE(ChangeFolder("work"));
    Run(GenerateTexture, "lib\ry\rfirst\r");
    Run(AppendTexture, "lib\rsecond\r");
    Run(SaveCommand, "lib\ry\r");
    ASSERT_TRUE(ChangeFolder(".."));
    // Gen replaced "old" and Append added to the result, both through the link. The paths are
    // relative again, which is why the folder was changed back first.
    EXPECT_EQ(ReadFileBytes("lib/LIB.INC"), Declaration("FIRST") + Declaration("SECOND"));
    TextureSnapshot saved;
    EXPECT_TRUE(ParseTextureFile(ReadFileBytes("lib/LIB.VTX"), saved));
    EXPECT_TRUE(std::filesystem::is_symlink("work/LIB.INC"));
    EXPECT_TRUE(std::filesystem::is_symlink("work/LIB.VTX"));
    EXPECT_EQ(Listing(), "lib\nwork\n");
    // Two entries are the library and the texture file; a temporary file left beside the real ones
    // would make three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("lib"), {}), 2);
}

// A dangling link is a name that exists: the replace question comes first, then the file is made where it points.
TEST_F(GenerateTest, DanglingLinkIsAskedAboutThenCreatedWhereItPoints) {
    std::filesystem::create_directories("lib");
    symlink("lib/NEW.INC", "NEW.INC");
    // With "n" nothing may be created at the target, so "lib" stays empty.
    Run(GenerateTexture, "new\rn\r");
    EXPECT_EQ(GeneralTexts(), (Texts{{"Finished!", 2}}));
    EXPECT_TRUE(std::filesystem::is_empty("lib"));
    Run(GenerateTexture, "new\ry\rrock\r");
    EXPECT_EQ(ReadFileBytes("lib/NEW.INC"), Declaration("ROCK"));
    EXPECT_TRUE(std::filesystem::is_symlink("NEW.INC"));
}

// Append only adds to the end, so a library of any size takes one more texture.
TEST_F(GenerateTest, AppendTakesALibraryOfAnySize) {
    std::string big;
    const std::string line = "// a comment line of a large library of textures\r\n";
    while (big.size() < 17 * 1024 * 1024) big += line;
    Put("BIG.INC", big);
    Run(AppendTexture, "big\rlast\r");
    EXPECT_EQ(GeneralTexts(), (Texts{{"Finished!", 2}}));
    const std::string after = ReadFileBytes("BIG.INC");
    // The size is asserted first, so the comparisons that follow work on complete data. The long
    // prefix is compared as a bool, which keeps megabytes of text out of a failure message.
    ASSERT_EQ(after.size(), big.size() + Declaration("LAST").size());
    EXPECT_TRUE(after.compare(0, big.size(), big) == 0);
    EXPECT_EQ(after.substr(big.size()), Declaration("LAST"));
}
