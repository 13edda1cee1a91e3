// export_test.cpp — velmora --export run as a user runs it: the bytes "Gen" writes, files, failures.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "cli/run_program.h"
#include "editor/patterns.h"
#include "support/child_run.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

// The bytes come back as they are in the corpus, so a test can also use them to show that an input
// file was left unchanged.
std::string Corpus(const std::string& name) { return ReadFileBytes(VELMORA_SOURCE_DIR "/fuzz/corpus/" + name); }

// The include file a user gets by loading NAME.VTX in the editor and pressing "Gen" (file and texture NAME).
std::string GeneratedByTheEditor(const std::string& name, bool mandel) {
    Script script;
    // Each "\r" is the Enter key that ends a field. "Gen" asks for the file and then for the
    // texture, hence the name typed twice.
    script.Enter().ClickButton("Load").Type(name + "\r");
    script.ClickButton("Gen").Type(name + "\r").Type(name + "\r");
    // A mandel texture brings up one more question, the iteration count. The answer is the 100
    // that mandel.vtx itself holds, so an export without --mandel has the same number to write.
    if (mandel) script.Type("100\r");
    script.Idle();
    const HeadlessResult r = RunVelmora(script);
    EXPECT_TRUE(r.Stopped) << r.StopReason;
    return ReadFileBytes(name + ".INC");
}

// Each texture takes both ways, through the editor's buttons and through --export, and the two
// results must agree byte for byte.
TEST(Export, WritesTheBytesGenWritesToStandardOutput) {
    TempFolder folder;
    const std::pair<const char*, bool> textures[] = {
        {"default.vtx", false}, {"checker.vtx", false}, {"hexagon.vtx", false}, {"mandel.vtx", true},
        {"compact.vtx", false}};
    for (const auto& [file, mandel] : textures) {
        std::string name = fs::path(file).stem().string();
        // default.vtx becomes DEFAULT.VTX, so the name typed in the editor and the one --export
        // takes from the file are both DEFAULT. The cast to unsigned char is needed because
        // toupper is undefined for negative values.
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        WriteText(name + ".VTX", Corpus(file));
        const std::string expected = GeneratedByTheEditor(name, mandel);
        // Stops here if the editor wrote nothing, or two empty results would pass as equal.
        ASSERT_NE(expected, "") << file;

        const ProgramRun run = RunProgram({"--export", name + ".VTX"});
        EXPECT_EQ(run.ExitCode, 0) << file << ": " << run.Err;
        EXPECT_EQ(run.Out, expected) << file;
        EXPECT_EQ(run.Err, "");
    }
}

TEST(Export, NameAndOutputFileAndAppend) {
    TempFolder folder;
    WriteText("stone.vtx", Corpus("checker.vtx"));
    const ProgramRun one = RunProgram({"--export", "stone.vtx"});
    ASSERT_EQ(one.ExitCode, 0) << one.Err;
    // 22 bytes are the two line ends (4), "#declare STONE =" (16) and its own line end (2). With
    // no --name the texture is called after its file, in capitals.
    EXPECT_EQ(one.Out.substr(0, 22), "\r\n\r\n#declare STONE =\r\n");

    // --name is taken in capitals, as the field turns typed letters.
    const ProgramRun named = RunProgram({"--export", "stone.vtx", "--name", "rock2", "-o", "LIB.INC"});
    ASSERT_EQ(named.ExitCode, 0) << named.Err;
    EXPECT_EQ(named.Out, "");
    const std::string rock = ReadFileBytes("LIB.INC");
    EXPECT_EQ(rock.substr(0, 22), "\r\n\r\n#declare ROCK2 =\r\n");

    // The same options in their --option=value form, with --append ahead of the output it applies
    // to.
    const ProgramRun appended = RunProgram({"--export=stone.vtx", "--append", "--output=LIB.INC"});
    ASSERT_EQ(appended.ExitCode, 0) << appended.Err;
    // The old bytes followed by exactly what standard output got: appending adds no separator and
    // changes nothing before it.
    EXPECT_EQ(ReadFileBytes("LIB.INC"), rock + one.Out);

    // Without --append the file is replaced whole; an absent file is simply created by --append.
    ASSERT_EQ(RunProgram({"--export", "stone.vtx", "-o", "LIB.INC"}).ExitCode, 0);
    // LIB.INC held two declarations before this write, so writing over it without cutting it would
    // leave a tail of the old text.
    EXPECT_EQ(ReadFileBytes("LIB.INC"), one.Out);
    ASSERT_EQ(RunProgram({"--export", "stone.vtx", "-o", "NEW.INC", "--append"}).ExitCode, 0);
    EXPECT_EQ(ReadFileBytes("NEW.INC"), one.Out);
}

TEST(Export, MandelCountFromTheFileOrTheCommandLine) {
    TempFolder folder;
    std::string mandel = Corpus("mandel.vtx");
    // The position is kept for the replacement further down, which takes out these 18 characters;
    // mandel must not change in between.
    const size_t at = mandel.find("\"MandelValue\": 100");
    ASSERT_NE(at, std::string::npos);
    WriteText("M.VTX", mandel);
    // The count is right-aligned in 11 columns: eight spaces before 100, nine before 10.
    EXPECT_NE(RunProgram({"--export", "M.VTX"}).Out.find("  {mandel\r\n        100\r\n"), std::string::npos);
    // --mandel wins over the file's 100, and "010" is read as decimal ten, not as octal eight.
    EXPECT_NE(RunProgram({"--export", "M.VTX", "--mandel", "010"}).Out.find("  {mandel\r\n         10\r\n"),
              std::string::npos);

    // A mandel texture never generated has no count; "Gen" would ask, the batch says how to give one.
    mandel.replace(at, 18, "\"MandelValue\": 0");
    WriteText("M0.VTX", mandel);
    const ProgramRun none = RunProgram({"--export", "M0.VTX"});
    // Exit code 1, not the 2 of a wrong command line: the arguments are well formed and it is the
    // texture that lacks something.
    EXPECT_EQ(none.ExitCode, 1);
    EXPECT_EQ(none.Err, "velmora: M0.VTX: the mandel pattern needs an iteration count: add --mandel N (10-256)\n");
    EXPECT_EQ(none.Out, "");
    // 256 is the top of the allowed range and must be accepted, and a count on the command line is
    // enough for a file that has none.
    EXPECT_NE(RunProgram({"--export", "M0.VTX", "--mandel", "256"}).Out.find("        256\r\n"), std::string::npos);
}

TEST(Export, FailuresSayWhyAndLeaveNothingBehind) {
    TempFolder folder;
    WriteText("stone.vtx", Corpus("checker.vtx"));
    WriteText("my-stone.vtx", Corpus("checker.vtx"));
    WriteText("JUNK.VTX", "not json");
    std::string two = Corpus("compact.vtx");  // ripples 1.0; bumps too makes two normals
    // Ten characters give way to ten. Should the corpus file lose this text, find returns npos and
    // replace throws, which fails the test instead of exporting an unchanged texture.
    two.replace(two.find("\"Bump\":0.0"), 10, "\"Bump\":0.5");
    WriteText("TWO.VTX", two);
    // Two of the failing exports name this file as their output; its old bytes show that a failure
    // comes before the output is touched.
    WriteText("KEEP.INC", "old\r\n");
    fs::create_directory("folder.inc");
    fs::create_directory("shelf");

    // 'my-stone' fails through the name taken from its file, '1bad' through --name, and 41 letters
    // are one over the limit. In the last case ./stone.vtx is another spelling of the input, so
    // comparing the two arguments as text would not catch it, and --append is no way round the
    // refusal.
    ExpectEachFails({
        {{"--export", "NONE.VTX"}, "velmora: NONE.VTX: no such file\n"},
        {{"--export", "JUNK.VTX", "-o", "KEEP.INC"}, "velmora: JUNK.VTX: not a Velmora texture file\n"},
        {{"--export", "shelf"}, "velmora: shelf: is a folder, not a texture file\n"},
        {{"--export", "TWO.VTX", "-o", "KEEP.INC"}, "velmora: TWO.VTX: Only one Normal allowed!\n"},
        {{"--export", "my-stone.vtx"},
         "velmora: 'my-stone' is not a texture name: letters and digits, up to 40, not starting with a digit; "
         "small letters are taken as capitals (choose one with --name)\n"},
        {{"--export", "stone.vtx", "--name", "1bad"},
         "velmora: '1bad' is not a texture name: letters and digits, up to 40, not starting with a digit; "
         "small letters are taken as capitals (choose one with --name)\n"},
        {{"--export", "stone.vtx", "--name", std::string(41, 'A')},
         "velmora: '" + std::string(41, 'A') +
             "' is not a texture name: letters and digits, up to 40, not starting with a digit; small letters are "
             "taken as capitals (choose one with --name)\n"},
        {{"--export", "stone.vtx", "-o", "folder.inc"}, "velmora: cannot write folder.inc: is a folder\n"},
        {{"--export", "stone.vtx", "-o", "no/such/OUT.INC"}, "velmora: cannot write no/such/OUT.INC: no such folder\n"},
        {{"--export", "stone.vtx", "-o", "./stone.vtx", "--append"},
         "velmora: ./stone.vtx: is the texture file itself; choose another output\n"},
    });
    EXPECT_EQ(ReadFileBytes("KEEP.INC"), "old\r\n");
    EXPECT_EQ(ReadFileBytes("stone.vtx"), Corpus("checker.vtx"));
    std::vector<std::string> left;
    // Goes into shelf and folder.inc as well, so a temporary file left inside either would show up
    // in the list.
    for (const auto& entry : fs::recursive_directory_iterator(".")) left.push_back(entry.path().filename().string());
    // Directory order is unspecified. Sorting by byte puts capitals before small letters, as the
    // expected list has them.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"JUNK.VTX", "KEEP.INC", "TWO.VTX", "folder.inc", "my-stone.vtx",
                                              "shelf", "stone.vtx"}));
}

// A texture of a library takes the name it is declared under, and goes back out byte for byte as "Gen" wrote it.
TEST(Export, TakesATextureOfAnIncludeFile) {
    TempFolder folder;
    WriteText("stone.vtx", Corpus("checker.vtx"));
    WriteText("glow.vtx", Corpus("default.vtx"));
    ASSERT_EQ(RunProgram({"--export", "stone.vtx", "--name", "ROCK", "-o", "LIB.INC"}).ExitCode, 0);
    const std::string rock = ReadFileBytes("LIB.INC");
    ASSERT_EQ(RunProgram({"--export", "glow.vtx", "-o", "LIB.INC", "--append"}).ExitCode, 0);
    const std::string library = ReadFileBytes("LIB.INC");

    // The name after the colon is matched without regard to case: rock finds ROCK.
    const ProgramRun named = RunProgram({"--export", "LIB.INC:rock"});
    EXPECT_EQ(named.ExitCode, 0) << named.Err;
    EXPECT_EQ(named.Out, rock);
    ASSERT_EQ(RunProgram({"--export", "LIB.INC:GLOW", "--name", "lamp", "-o", "ONE.INC"}).ExitCode, 0);
    // ONE.INC holds a single texture, so no :NAME is needed, and the texture keeps the LAMP it was
    // declared as instead of becoming ONE.
    const ProgramRun only = RunProgram({"--export", "ONE.INC"});
    EXPECT_EQ(only.ExitCode, 0) << only.Err;
    EXPECT_EQ(only.Out.substr(0, 21), "\r\n\r\n#declare LAMP =\r\n");

    // Appending to the library the texture came from keeps it; replacing it would not.
    ASSERT_EQ(RunProgram({"--export", "LIB.INC:ROCK", "--name", "ROCK2", "-o", "LIB.INC", "--append"}).ExitCode, 0);
    std::string rock2 = rock;
    // Changes the first ROCK, the one in the declaration at the start; the rest of the text must
    // be the same under the new name.
    rock2.replace(rock2.find("ROCK"), 4, "ROCK2");
    EXPECT_EQ(ReadFileBytes("LIB.INC"), library + rock2);
    // The library now holds ROCK, GLOW and ROCK2. Exporting ROCK over it without --append is
    // refused because the other two would be lost.
    ExpectEachFails({
        {{"--export", "LIB.INC"}, "velmora: LIB.INC: holds 3 textures; name one as LIB.INC:NAME\n"},
        {{"--export", "LIB.INC:NONE"}, "velmora: LIB.INC:NONE: no texture of that name\n"},
        {{"--export", "LIB.INC:ROCK", "-o", "LIB.INC"}, "velmora: LIB.INC: is the texture file itself; choose another output\n"},
        {{"--export", "NO.INC:ROCK"}, "velmora: NO.INC: no such file\n"},
    });
    EXPECT_EQ(ReadFileBytes("LIB.INC"), library + rock2);
}

TEST(Export, AFullStandardOutputIsAFailure) {
    TempFolder folder;
    WriteText("stone.vtx", Corpus("checker.vtx"));
    // /dev/full opens normally and then refuses each write with "no space left". A program that
    // looked only at the open, or left its buffer to be flushed at exit unchecked, would end with
    // 0 here.
    const ProgramRun run = RunProgramToFile({"--export", "stone.vtx"}, "/dev/full");
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "velmora: cannot write to standard output\n");
}

// The output the user names is written as asked: a device or a pipe directly, a name near the length limit
// like any other; what cannot be written says why.
TEST(Export, OutputsAreWrittenAsNamedOrSayWhyNot) {
    TempFolder folder;
    WriteText("stone.vtx", Corpus("checker.vtx"));
    const std::string declaration = RunProgram({"--export", "stone.vtx"}).Out;
    ASSERT_NE(declaration, "");
    // --append on a device: there is no old content to keep, and the write must still succeed
    // without a word.
    const ProgramRun null = RunProgram({"--export", "stone.vtx", "-o", "/dev/null", "--append"});
    EXPECT_EQ(null.ExitCode, 0) << null.Err;
    EXPECT_EQ(null.Err, "");

    // Standard output on a pipe, named as the output file.
    ASSERT_EQ(mkfifo("out.pipe", 0600), 0);
    std::string piped;
    // Opening a FIFO waits for the other end, so the reader needs its own thread; reading after
    // the run instead would leave the writer waiting for a reader that never comes.
    std::thread reader([&] { piped = ReadFileBytes("out.pipe"); });
    const ProgramRun toPipe = RunProgramToFile({"--export", "stone.vtx", "-o", "/dev/stdout"}, "out.pipe");
    // Joining first makes sure that the pipe has been read to its end and that piped is no longer
    // being written when it is compared.
    reader.join();
    EXPECT_EQ(toPipe.ExitCode, 0) << toPipe.Err;
    EXPECT_EQ(piped, declaration);

    // 251 + 4 = 255 bytes, the longest file name Linux file systems usually take. A temporary file
    // named by adding an ending to this one would be too long.
    const std::string longest = std::string(251, 'L') + ".INC";
    const ProgramRun near = RunProgram({"--export", "stone.vtx", "-o", longest});
    EXPECT_EQ(near.ExitCode, 0) << near.Err;
    EXPECT_EQ(ReadFileBytes(longest), declaration);
    fs::remove(longest);

    WriteText("RO.INC", "old");
    chmod("RO.INC", 0444);
    // One byte over that limit, so the name itself is refused.
    const std::string tooLong = std::string(256, 'L');
    ExpectEachFails({
        {{"--export", "stone.vtx", "-o", "/dev/full"}, "velmora: cannot write /dev/full: disk full\n"},
        {{"--export", "stone.vtx", "-o", "RO.INC", "--append"}, "velmora: cannot write RO.INC: permission denied\n"},
        {{"--export", "stone.vtx", "-o", tooLong}, "velmora: cannot write " + tooLong + ": name too long\n"},
    });
    EXPECT_EQ(ReadFileBytes("RO.INC"), "old");
    // out.pipe stays because the test made it; anything else beyond the two files would be a
    // leftover of a write.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(".")) left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"RO.INC", "out.pipe", "stone.vtx"}));
}

// Under a file-size limit the write fails with a line of ours instead of the signal ending the program, and leaves
// nothing behind.
TEST(Export, AFileSizeLimitIsAFailureThatSaysSo) {
    TempFolder folder;
    WriteText("stone.vtx", Corpus("checker.vtx"));
    WriteText("LIB.INC", "// the library\r\n");
    // The limit holds for the process that sets it and is passed on to the programs it starts, so
    // it is set in a child: the exporter gets it and the tests that follow do not.
    const ChildOutcome child = RunInChild([] {
        // LIB.INC already has 16 bytes, which leaves 84 for the declaration before the limit of
        // 100 is reached.
        const struct rlimit limit = {100, RLIM_INFINITY};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
        const ProgramRun run = RunProgram({"--export", "stone.vtx", "-o", "LIB.INC", "--append"});
        if (run.ExitCode != 1) return 1;
        return run.Err == "velmora: cannot write LIB.INC: over the file-size limit\n" ? 0 : 2;
    });
    EXPECT_EQ(child.Code, 0) << child.Describe() << " (1: not exit code 1, 2: another message)";
    // Not even the part that would have fitted may stay: the library is back to its own 16 bytes.
    EXPECT_EQ(ReadFileBytes("LIB.INC"), "// the library\r\n");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(".")) left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"LIB.INC", "stone.vtx"}));
}

// A texture argument that is no file to read says why: no FIFO or device is opened.
TEST(Export, AnInputThatCannotBeReadSaysWhy) {
    TempFolder folder;
    // Nobody writes to this FIFO, so a program that opened it to read would hang; /dev/zero below
    // would never come to an end.
    ASSERT_EQ(mkfifo("PIPE.VTX", 0644), 0);
    const std::string tooLong = std::string(300, 'L') + ".VTX";
    ExpectEachFails({
        {{"--export", "PIPE.VTX"}, "velmora: PIPE.VTX: not a regular file\n"},
        {{"--export", "/dev/zero"}, "velmora: /dev/zero: not a regular file\n"},
        {{"--render", "/dev/zero", "-o", "OUT.PNG"}, "velmora: /dev/zero: not a regular file\n"},
        {{"--export", tooLong}, "velmora: " + tooLong + ": name too long\n"},
    });

    // Another user, for whom a folder cannot be searched and a file cannot be read.
    if (geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
    // The working folder must let the other user through, or both paths would already fail there
    // and the checks below would prove nothing about the folder and the file.
    ASSERT_EQ(chmod(".", 0755), 0);
    fs::create_directory("locked");
    WriteText("locked/STONE.VTX", Corpus("checker.vtx"));
    WriteText("SECRET.VTX", Corpus("checker.vtx"));
    // Closed after its file is written. With 0700 the other user cannot look inside the folder at
    // all, while SECRET.VTX can be seen but not opened: two different places for the same error to
    // arise.
    chmod("locked", 0700);
    chmod("SECRET.VTX", 0600);
    // Giving up root cannot be undone, so it happens in a child. The user id goes last, because
    // changing the groups still needs root.
    const ChildOutcome child = RunInChild([] {
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) return 10;
        // One bit for each check, so the exit code tells which of them failed: 3 means both.
        int faults = 0;
        if (RunProgram({"--export", "locked/STONE.VTX"}).Err != "velmora: locked/STONE.VTX: permission denied\n") faults |= 1;
        if (RunProgram({"--export", "SECRET.VTX"}).Err != "velmora: SECRET.VTX: permission denied\n") faults |= 2;
        return faults;
    });
    EXPECT_EQ(child.Code, 0) << child.Describe() << " (1: the folder, 2: the file, 10: no setuid)";
}

}  // namespace
