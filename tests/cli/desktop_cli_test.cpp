// desktop_cli_test.cpp — the command line's desktop options as a user runs them: --colors-from for the editor and
// --export, --thumbnail's and --render's wrong command lines, and a display that does not answer.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "cli/run_program.h"
#include "output/include_reader.h"
#include "platform/png_image.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

// The folder comes from VELMORA_SOURCE_DIR, which must be a string literal so that it joins the
// text after it at compile time. The texture is therefore found in the source tree, whichever
// folder a test works in.
std::string Corpus(const std::string& name) { return ReadFileBytes(VELMORA_SOURCE_DIR "/fuzz/corpus/" + name); }

// No input file is written here, so each message has to come from looking at the arguments, before
// the texture is opened.
TEST(DesktopCommandLine, WrongThumbnailAndRenderCommandLinesGiveOneLineAndExitTwo) {
    struct Case {
        std::vector<std::string> Args;
        std::string Line;
    };
    // The size is tried below its range (8) and as no number (big), then a good 128 with the
    // output missing or with a stray option. The last case has .PNG in the middle of the name: the
    // ending decides, and the message drops the folder.
    const Case cases[] = {
        {{"--thumbnail", "8", "in.vtx", "out.png"}, "velmora: --thumbnail wants a size from 16 to 1024, not '8'"},
        {{"--thumbnail", "big", "in.vtx", "out.png"}, "velmora: --thumbnail wants a size from 16 to 1024, not 'big'"},
        {{"--thumbnail", "128", "in.vtx"}, "velmora: --thumbnail needs SIZE INPUT OUTPUT"},
        {{"--thumbnail", "128", "in.vtx", "out.png", "--scale", "2"}, "velmora: --thumbnail takes no other option but --povray"},
        {{"--render", "A.VTX", "-o", "stone.jpg"},
         "velmora: --render writes PNG pictures only: name the output NAME.png, not 'stone.jpg'"},
        {{"--render", "A.VTX", "-o", "pictures/stone.PNG.bmp"},
         "velmora: --render writes PNG pictures only: name the output NAME.png, not 'stone.PNG.bmp'"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = RunProgram(c.Args);
        EXPECT_EQ(run.ExitCode, 2) << c.Line;
        // The whole of standard error is compared, so a second complaint about the same command
        // line would fail here too.
        EXPECT_EQ(run.Err, c.Line + "\nTry 'velmora --help' for more information.\n");
    }
    const std::string help = RunProgram({"--help"}).Out;
    for (const char* option : {"--colors-from PICTURE", "--thumbnail SIZE INPUT OUTPUT"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

// Ten bands, dark to light, each a level of the colour map.
std::string BandsPng() {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 40; ++x) {
            // Four columns make a band, so x from 0 to 39 gives n from 0 to 9.
            const int n = x / 4;
            // Scales levels of 0-63 to bytes, rounding down: band 1 is (6, 5, 3) and becomes (24,
            // 20, 12), band 9 has red 54, which becomes 218.
            rgb.insert(rgb.end(), {uint8_t(n * 6 * 255 / 63), uint8_t(n * 5 * 255 / 63), uint8_t(n * 3 * 255 / 63)});
        }
    std::string png;
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function returning a
    // string cannot do.
    EXPECT_TRUE(EncodePng(40, 4, rgb, png));
    return png;
}

TEST(DesktopCommandLine, ExportTakesTheColoursOfAPicture) {
    TempFolder folder;
    WriteText("stone.vtx", Corpus("default.vtx"));
    WriteText("bands.png", BandsPng());
    // Sixty bytes keep the PNG signature (8) and the header chunk (25), so the file still counts
    // as a PNG and must fail as cut short, not as another kind of file.
    WriteText("cut.png", BandsPng().substr(0, 60));
    const ProgramRun run = RunProgram({"--export", "stone.vtx", "--colors-from", "bands.png"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    std::vector<IncludeTexture> read;
    ASSERT_TRUE(ParseIncludeFile(run.Out, read));
    // Entry n holds band n - 1, so entry 10 must read (54, 45, 27). Red 218 has to come back as
    // 54, although 218 * 63 / 255 rounded down would be 53.
    for (int n = 1; n <= 10; ++n) {
        const ColorMapEntry& e = read.front().Texture.Params.ColorMap[n];
        EXPECT_EQ((std::vector<int>{e.R, e.G, e.B, e.Filter}), (std::vector<int>{(n - 1) * 6, (n - 1) * 5, (n - 1) * 3, 0}))
            << "entry " << n;
    }
    // The last command line has no --export: there the editor's start has to refuse the picture
    // with the same line.
    ExpectEachFails({
        {{"--export", "stone.vtx", "--colors-from", "gone.png"}, "velmora: gone.png: no such file\n"},
        {{"--export", "stone.vtx", "--colors-from", "cut.png"}, "velmora: cut.png: the picture is damaged or cut short\n"},
        {{"--export", "stone.vtx", "--colors-from", "stone.vtx"}, "velmora: stone.vtx: not a PNG or JPEG picture\n"},
        {{"--colors-from", "cut.png"}, "velmora: cut.png: the picture is damaged or cut short\n"},
    });
}

// Listens on the X port of a display number and never answers, as a display behind a dead link does.
struct SilentDisplay {
    // -1 stands for none in both. They are set together once a port is listening, and the
    // destructor closes Socket.
    int Socket = -1, Number = -1;
    SilentDisplay() {
        // Tries displays 40 to 99, ports 6040 to 6099, until one is free. If none is, Number stays
        // -1, which the test checks first.
        for (int n = 40; n < 100 && Number < 0; ++n) {
            const int s = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<uint16_t>(6000 + n));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            // Nothing calls accept: the kernel completes the connection from the listen queue, so
            // the client connects and then waits for a reply that never comes.
            if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(s, 4) == 0) {
                Socket = s, Number = n;
            } else {
                close(s);
            }
        }
    }
    ~SilentDisplay() {
        if (Socket >= 0) close(Socket);
    }
};

// Not answering and not there at all (where Wayland's library would add its own line): one line each, ours.
TEST(DesktopCommandLine, ADisplayThatDoesNotAnswerGivesOneLineOfOurs) {
    SilentDisplay silent;
    ASSERT_GE(silent.Number, 0) << "no free port for a silent display";
    // Wayland's library looks for its socket in XDG_RUNTIME_DIR; without it the program is left
    // with DISPLAY.
    std::vector<std::string> withoutRuntime;
    for (const std::string& entry : PlainEnvironment())
        if (entry.rfind("XDG_RUNTIME_DIR=", 0) != 0) withoutRuntime.push_back(entry);
    struct Case {
        std::string Display;
        std::string Line;
    };
    const std::string silentName = "127.0.0.1:" + std::to_string(silent.Number);
    // A host before the colon means TCP, which reaches the silent socket. The second number is 140
    // to 199, outside the range searched above; its empty Line means that the exact wording is not
    // compared.
    const Case cases[] = {
        {silentName, "Velmora cannot open its window: the display " + silentName + " does not answer\n"},
        {":" + std::to_string(silent.Number + 100), ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> env = withoutRuntime;
        env.push_back("DISPLAY=" + c.Display);
        const auto started = std::chrono::steady_clock::now();
        const ProgramRun run = RunProgram({}, "", env);
        ASSERT_FALSE(run.TimedOut) << c.Display;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60)) << "given up, not waited for";
        EXPECT_EQ(run.ExitCode, 1) << c.Display;
        EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
        // rfind from position 0 tests the start of the text: the one line counted above must be
        // the program's own, not a library's.
        EXPECT_EQ(run.Err.rfind("Velmora ", 0), 0u) << run.Err;
        if (!c.Line.empty()) EXPECT_EQ(run.Err, c.Line);
        EXPECT_EQ(run.Out, "");
    }
}

}  // namespace
