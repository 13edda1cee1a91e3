// render_test.cpp — velmora --render run as a user runs it: a PNG of the asked size from the real POV-Ray, and
// failures that say why and leave nothing behind.
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "cli/run_program.h"
#include "render/scene_fixture.h"
#include "support/child_run.h"
#include "support/harness.h"
#include "support/private_mount.h"

namespace {

namespace fs = std::filesystem;

std::string Corpus(const std::string& name) { return ReadFileBytes(VELMORA_SOURCE_DIR "/fuzz/corpus/" + name); }

// Ok becomes true only when both the header and the pixels were read. Rgb holds three bytes a
// pixel, row after row from the top.
struct Decoded {
    bool Ok = false;
    int Width = 0, Height = 0;
    std::vector<uint8_t> Rgb;
};

// libpng's simplified reader works in two steps: the first reads the header and fills in width and
// height, the second writes pixels into a buffer the caller has sized. Bytes that are no PNG fail
// in the first step and come back with Ok false and a size of 0 x 0.
Decoded DecodePng(const std::string& bytes) {
    Decoded d;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return d;
    image.format = PNG_FORMAT_RGB;
    // PNG_IMAGE_SIZE counts with the format as well as the width and height, so the format must be
    // set before this line: 64x48 in RGB needs 64 * 48 * 3 = 9216 bytes.
    d.Rgb.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for rows packed without padding, which the pixel arithmetic in the
    // tests relies on.
    d.Ok = png_image_finish_read(&image, nullptr, d.Rgb.data(), 0, nullptr) != 0;
    d.Width = static_cast<int>(image.width);
    d.Height = static_cast<int>(image.height);
    return d;
}

TEST(Render, WritesThePictureOfTheTextureAtTheAskedSize) {
    TempFolder folder;
    WriteText("stone.vtx", Corpus("checker.vtx"));
    struct Case {
        std::vector<std::string> Options;
        int Width, Height;
    };
    // The two cases also cover both ways to write an option: the value as the next argument and
    // the value after an equals sign.
    const Case cases[] = {
        {{"--size", "64x48", "--shape", "cube", "--backdrop", "sky"}, 64, 48},
        {{"--size=40x40", "--shape=both"}, 40, 40},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--render", "stone.vtx", "-o", "OUT.PNG"};
        args.insert(args.end(), c.Options.begin(), c.Options.end());
        const ProgramRun run = RunProgram(args);
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(run.Out, "");
        // Both cases write the same OUT.PNG, so the second also shows that an existing picture is
        // replaced: its size must now be 40x40.
        const Decoded png = DecodePng(ReadFileBytes("OUT.PNG"));
        ASSERT_TRUE(png.Ok);
        EXPECT_EQ(png.Width, c.Width);
        EXPECT_EQ(png.Height, c.Height);
        std::set<uint32_t> colours;
        // The bound i + 2 keeps the three reads inside the buffer. Each pixel is packed into one
        // number, so the set counts distinct colours: red 1, green 2, blue 3 becomes 0x010203.
        for (size_t i = 0; i + 2 < png.Rgb.size(); i += 3)
            colours.insert(png.Rgb[i] << 16 | png.Rgb[i + 1] << 8 | png.Rgb[i + 2]);
        EXPECT_GT(colours.size(), 20u) << "a rendered scene, not a flat picture";
    }
    // A texture of an include file renders as the same texture saved on its own does.
    ASSERT_EQ(RunProgram({"--export", "stone.vtx", "-o", "LIB.INC"}).ExitCode, 0);
    // A.PNG and B.PNG need the same size and the same default shape and backdrop, so that the
    // source of the texture is the one difference between the two runs.
    ASSERT_EQ(RunProgram({"--render", "stone.vtx", "-o", "A.PNG", "--size", "32x24"}).ExitCode, 0);
    const ProgramRun fromLibrary = RunProgram({"--render", "LIB.INC:STONE", "-o", "B.PNG", "--size", "32x24"});
    ASSERT_EQ(fromLibrary.ExitCode, 0) << fromLibrary.Err;
    // Decoded pixels are compared instead of file bytes, so a difference in how the PNG is packed
    // or labelled does not count.
    EXPECT_EQ(DecodePng(ReadFileBytes("A.PNG")).Rgb, DecodePng(ReadFileBytes("B.PNG")).Rgb);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(".")) left.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    // The full list also catches temporary files left beside the pictures.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"A.PNG", "B.PNG", "LIB.INC", "OUT.PNG", "stone.vtx"}));
}

TEST(Render, FailuresSayWhyAndLeaveTheOldPictureAlone) {
    TempFolder folder;
    WriteText("stone.vtx", Corpus("checker.vtx"));
    std::string two = Corpus("compact.vtx");  // ripples 1.0; bumps too makes two normals
    // The replaced text is exactly 10 characters long. If the corpus file no longer held it, find
    // would give npos and replace would throw, so the test cannot go on with an unchanged texture.
    two.replace(two.find("\"Bump\":0.0"), 10, "\"Bump\":0.5");
    WriteText("TWO.VTX", two);
    WriteText("KEEP.PNG", "old picture");
    ASSERT_EQ(RunProgram({"--export", "stone.vtx", "-o", "LIB.INC"}).ExitCode, 0);
    // This renderer ignores its arguments and fails at once, so the expected message depends on
    // nothing but the line it prints on standard error.
    WriteText("broken-povray", "#!/bin/sh\necho 'Parse Error: No matching } in texture' >&2\nexit 1\n");
    chmod("broken-povray", 0755);
    const std::string broken = fs::absolute("broken-povray").string();

    // Five of the six cases aim at KEEP.PNG, which already exists: a run that emptied or replaced
    // its output before failing would show in the check after them.
    ExpectEachFails({
        {{"--render", "NONE.VTX", "-o", "KEEP.PNG"}, "velmora: NONE.VTX: no such file\n"},
        {{"--render", "TWO.VTX", "-o", "KEEP.PNG"}, "velmora: TWO.VTX: Only one Normal allowed!\n"},
        {{"--render", "stone.vtx", "-o", "KEEP.PNG", "--povray", "/no/such/povray"},
         "velmora: stone.vtx: POV-Ray not found\n"},
        {{"--render", "stone.vtx", "-o", "KEEP.PNG", "--povray", broken},
         "velmora: stone.vtx: Render failed: Parse Error: No matching } in texture\n"},
        {{"--render", "stone.vtx", "-o", "no/such/OUT.PNG", "--size", "16x16"},
         "velmora: cannot write no/such/OUT.PNG: no such folder\n"},
        {{"--render", "LIB.INC:NONE", "-o", "KEEP.PNG"}, "velmora: LIB.INC:NONE: no texture of that name\n"},
    });
    EXPECT_EQ(ReadFileBytes("KEEP.PNG"), "old picture");
    std::vector<std::string> left;
    // The listing goes into subfolders too, so a folder made for no/such/OUT.PNG would be seen as
    // well.
    for (const auto& entry : fs::recursive_directory_iterator(".")) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"KEEP.PNG", "LIB.INC", "TWO.VTX", "broken-povray", "stone.vtx"}));
}

// --render with --scene: the user's scene with the texture in it, at its camera's shape unless --size says; the user's
// files as they were; what is wrong with the scene said with its file and line.
TEST(Render, TheUsersSceneWithTheTextureInIt) {
    TempFolder folder;
    const SceneFixture f = MakeSceneFixture(folder.Path);
    std::string red;
    // The component 63 has to come out as 255 in the middle pixel checked below.
    WriteTextureDeclaration(red, "RED", FlatTexture(63, 0, 0));
    WriteText("RED.INC", red);
    WriteText("plain.pov", "sphere { 0, 1 pigment { rgb 1 } }\n");
    WriteText(f.Folder + "/broken.pov", "#include \"STONE.INC\"\n#include \"more.inc\"\n");
    WriteText(f.Folder + "/more.inc", "// more\n#include \"wood.inc\"\n");
    WriteText("KEEP.PNG", "old picture");
    struct Case {
        std::vector<std::string> Size;
        // With no --size the picture is expected at 640x480. The second case asks for 64x32, twice
        // as wide as high, and must get just that.
        int Width, Height;
    } cases[] = {{{}, 640, 480}, {{"--size", "64x32"}, 64, 32}};
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--render", "RED.INC", "--scene", "my scenes/column.pov", "-o", "OUT.PNG"};
        args.insert(args.end(), c.Size.begin(), c.Size.end());
        const ProgramRun run = RunProgram(args);
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        const Decoded png = DecodePng(ReadFileBytes("OUT.PNG"));
        ASSERT_TRUE(png.Ok);
        EXPECT_EQ(png.Width, c.Width);
        EXPECT_EQ(png.Height, c.Height);
        // Offset of the middle pixel: rows above it times the width, plus the column, times three
        // bytes. For 64x32 that is (16 * 64 + 32) * 3 = 3168. The ASSERT on Ok above must come
        // first, as an unread picture may have no such byte.
        const uint8_t* middle = &png.Rgb[(size_t(c.Height / 2) * c.Width + c.Width / 2) * 3];
        // The bytes are widened to int so that a failure prints numbers instead of characters.
        EXPECT_EQ(std::vector<int>(middle, middle + 3), (std::vector<int>{255, 0, 0})) << "the ball has the texture";
    }
    EXPECT_EQ(ReadFileBytes(f.Stone), f.StoneBytes);
    ExpectEachFails({
        {{"--render", "RED.INC", "--scene", "nothing.pov", "-o", "KEEP.PNG"}, "velmora: nothing.pov: no such file\n"},
        {{"--render", "RED.INC", "--scene", "plain.pov", "-o", "KEEP.PNG"},
         "velmora: plain.pov: includes no texture file Velmora reads\n"},
        {{"--render", "RED.INC", "--scene", "my scenes/broken.pov", "-o", "KEEP.PNG"},
         "velmora: my scenes/broken.pov: Render failed: more.inc line 2: Cannot open include file wood.inc\n"},
    });
    EXPECT_EQ(ReadFileBytes("KEEP.PNG"), "old picture");
}

// A stand-in renderer that says its process number and then renders forever, as a huge picture would.
std::string WriteEndlessRenderer(const std::string& pidFile) {
    // exec puts sleep in the place of the shell under the same process number, so the number
    // written is that of the process that goes on running. 600 seconds is longer than
    // FinishProgram waits, so the renderer never ends by itself within a test.
    WriteText("endless-povray", "#!/bin/sh\necho $$ > " + pidFile + "\nexec sleep 600\n");
    chmod("endless-povray", 0755);
    return fs::absolute("endless-povray").string();
}

// The first three fields of /proc/PID/stat are the number, the name in brackets and the state. A
// process that is gone has no such file and the read fails; one in state Z has exited and merely
// waits to be collected, so it counts as ended too.
bool Alive(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string number, name, state;
    return static_cast<bool>(stat >> number >> name >> state) && state != "Z";
}

// Ctrl+C, SIGTERM and a closed terminal end the renderer and remove its folder; the program then ends by the signal.
TEST(Render, ASignalEndsTheRendererAndRemovesItsFolder) {
    TempFolder folder;
    WriteText("stone.vtx", Corpus("checker.vtx"));
    // A temporary folder of the test's own: whatever is in it was put there by the render, so
    // empty or not empty answers whether the render's folder exists.
    fs::create_directory("tmp");
    const std::string pidFile = folder.Path + "/renderer.pid";
    const std::string renderer = WriteEndlessRenderer(pidFile);
    std::vector<std::string> env = PlainEnvironment();
    env.push_back("TMPDIR=" + folder.Path + "/tmp");
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        // Without this the second round would find the number of the first round's renderer and
        // send its signal too early.
        fs::remove(pidFile);
        const StartedProgram started =
            StartProgram({"--render", "stone.vtx", "-o", "OUT.PNG", "--povray", renderer}, "", env);
        // Waits about 20 seconds at the least before giving up. It looks for content and not just
        // for the file, because the shell creates the file before echo writes the number into it.
        for (int i = 0; i < 20000 && ReadFileBytes(pidFile).empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const std::string said = ReadFileBytes(pidFile);
        ASSERT_FALSE(said.empty()) << "the renderer never started";
        EXPECT_FALSE(fs::is_empty("tmp")) << "the render's folder is there while it runs";
        // The signal goes to the program alone, so if the renderer ends, it is the program that
        // ended it.
        kill(started.Pid, sig);
        const ProgramRun run = FinishProgram(started);
        // Signal is set only when the program died by a signal. A program that cleaned up and then
        // left with an exit code would fail here.
        EXPECT_EQ(run.Signal, sig) << "exit code " << run.ExitCode << ": " << run.Err;
        const pid_t child = static_cast<pid_t>(std::stol(said));
        bool ended = false;
        // The renderer is a child of the program and not of this test, so waitpid cannot wait for
        // it and its state is polled for about 5 seconds.
        for (int i = 0; i < 5000 && !(ended = !Alive(child)); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(ended) << "the renderer outlived the program";
        // Keeps a failed test from leaving a process asleep for the rest of its 600 seconds.
        if (!ended) kill(child, SIGKILL);
        EXPECT_TRUE(fs::is_empty("tmp")) << "the render's folder was left behind";
        EXPECT_FALSE(fs::exists("OUT.PNG"));
    }
}

// An output that could never be written is said before anything is rendered.
TEST(Render, TheOutputIsCheckedBeforeTheRender) {
    TempFolder folder;
    WriteText("stone.vtx", Corpus("checker.vtx"));
    // Were this renderer started, it would leave its pid file behind and the run would hang until
    // the limit, so a late check of the output cannot pass unnoticed.
    const std::string renderer = WriteEndlessRenderer(folder.Path + "/renderer.pid");
    ExpectEachFails({
        {{"--render", "stone.vtx", "-o", "no/such/OUT.PNG", "--povray", renderer},
         "velmora: cannot write no/such/OUT.PNG: no such folder\n"},
        {{"--render", "stone.vtx", "-o", ".", "--povray", renderer}, "velmora: cannot write .: is a folder\n"},
    });
    EXPECT_FALSE(fs::exists("renderer.pid")) << "the renderer was started";
}

// POV-Ray gives up on a full temporary folder without saying why; the message does.
TEST(Render, AFullTemporaryFolderIsSaidAsSuch) {
    TempFolder folder;
    WriteText("stone.vtx", Corpus("checker.vtx"));
    fs::create_directory("tmp");
    // The small file system is mounted in a child process. The code 10 stands for a mount that
    // failed and is distinct from the program's 0 for success and 1 for failure.
    const ChildOutcome child = RunInChild([] {
        if (!MountPrivateTmpfs("tmp", "size=64k")) return 10;
        std::vector<std::string> env = PlainEnvironment();
        env.push_back("TMPDIR=" + fs::absolute("tmp").string());
        // The folder holds 64 KiB, while the raw pixels of a 320x240 picture alone take 320 * 240
        // * 3 = 230400 bytes.
        const ProgramRun run = RunProgram({"--render", "stone.vtx", "-o", "OUT.PNG", "--size", "320x240"}, "", env);
        // The child's variables are lost when it ends, so the message travels in a file. It lies
        // outside tmp, where there is still room to write.
        WriteText("said", run.Err);
        return run.ExitCode;
    });
    if (child.Code == 10) GTEST_SKIP() << "no private mounts here";
    EXPECT_EQ(child.Code, 1);
    EXPECT_EQ(ReadFileBytes("said"), "velmora: stone.vtx: Render failed: the disk of the temporary folder is full\n");
    EXPECT_FALSE(fs::exists("OUT.PNG"));
}

}  // namespace
