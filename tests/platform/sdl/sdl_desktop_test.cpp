// sdl_desktop_test.cpp — what the desktop hands the sdl backend: dropped files and text as SDL reports them, and the
// real X11 clipboard on a private Xvfb, read and filled by xclip as another program on the desktop would.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "editor/color_map.h"
#include "editor/history.h"
#include "editor/new_texture.h"
#include "editor/patterns.h"
#include "editor/texture_snapshot.h"
#include "output/clipboard_texture.h"
#include "output/include_reader.h"
#include "output/povray_judge.h"
#include "platform/desktop.h"
#include "platform/text.h"
#include "sdl_editor_screen.h"
#include "sdl_fixture.h"
#include "shell/desktop_commands.h"
#include "shell/dispatch.h"
#include "shell/event_loop.h"
#include "shell/layouts.h"
#include "shell/startup.h"
#include "toolkit/input.h"
#include "toolkit/drawing.h"
#include "toolkit/screens.h"
#include "x11_title.h"

namespace {

TEST_F(SdlBackendTest, DroppedFilesAndTextQueueInTheOrderDropped) {
    ResetDesktop();
    PushDrop(SDL_DROPFILE, "/home/me/stone.vtx");
    PushDrop(SDL_DROPTEXT, "#declare A = texture {}");
    PushDrop(SDL_DROPFILE, "/home/me/wood photo.jpg");
    ServeEvents();
    DroppedItem item;
    ASSERT_TRUE(TakeDroppedItem(item));
    EXPECT_EQ(item.Text, "/home/me/stone.vtx");
    EXPECT_TRUE(item.IsFile);
    ASSERT_TRUE(TakeDroppedItem(item));
    EXPECT_EQ(item.Text, "#declare A = texture {}");
    EXPECT_FALSE(item.IsFile);
    ASSERT_TRUE(TakeDroppedItem(item));
    EXPECT_EQ(item.Text, "/home/me/wood photo.jpg");
    EXPECT_FALSE(TakeDroppedItem(item));
}

// A program started in the background with its output in a file; waited for without blocking the editor's loop, which
// has to serve the clipboard meanwhile.
struct Helper {
    pid_t Pid = -1;
    std::string Out;
};

Helper StartHelper(const std::vector<std::string>& args, const std::string& input, const std::string& out) {
    Helper h{-1, out};
    std::vector<std::string> store = args;
    std::vector<char*> argv;
    for (std::string& a : store) argv.push_back(a.data());
    argv.push_back(nullptr);
    h.Pid = fork();
    if (h.Pid == 0) {
        const int in = open(input.empty() ? "/dev/null" : input.c_str(), O_RDONLY);
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int quiet = open((out + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, 0);
        dup2(o, 1);
        dup2(quiet, 2);  // kept apart: xclip left serving in the background says so when the display goes
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return h;
}

bool HelperDone(Helper& h, int& status) {
    if (h.Pid < 0) return true;
    if (waitpid(h.Pid, &status, WNOHANG) != h.Pid) return false;
    h.Pid = -1;
    return true;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One pointer cycle of the editor at a time runs the next step; the editor quits after the last. A step answering
// false runs again in the next cycle (a wait for the editor or a helper), at most a few thousand cycles.
std::vector<std::function<bool()>> Steps;
size_t NextStep = 0;
int Repeats = 0;
void RunNextStep() {
    if (NextStep >= Steps.size() || ++Repeats > 5000) QuitRequested = true;
    else if (Steps[NextStep]()) ++NextStep, Repeats = 0;
}

std::vector<std::string> Messages;

// The editor on a private Xvfb display through SDL's X11 driver.
class SdlClipboardTest : public ::testing::Test {
protected:
    std::string folder_;
    pid_t xvfb_ = -1;
    std::string savedDriver_;

    void SetUp() override {
        if (std::system("command -v Xvfb >/dev/null && command -v xclip >/dev/null") != 0)
            GTEST_SKIP() << "Xvfb and xclip are needed";
        char pattern[] = "/tmp/velmora-clip-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        xvfb_ = fork();
        if (xvfb_ == 0) {
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        if (const char* driver = std::getenv("SDL_VIDEODRIVER")) savedDriver_ = driver;
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("DISPLAY", (":" + number).c_str(), 1);

        ResetGraphics();
        ResetMouseDriver();
        ResetKeyboard();
        ResetDesktop();
        std::string error;
        ASSERT_TRUE(BackendOpenDisplay(error)) << error;
        ShowFreshEditor();
        Steps.clear();
        NextStep = 0;
        Repeats = 0;
        Messages.clear();
        FieldTextObserver = [](const std::string&, const std::string& field, const std::string& text, int16_t) {
            if (field == "General" && !text.empty()) Messages.push_back(text);
        };
    }
    void TearDown() override {
        FieldTextObserver = nullptr;
        SetIdleHook(nullptr);
        if (SdlWindow.Window) BackendCloseDisplay();
        if (xvfb_ > 0) {
            kill(xvfb_, SIGTERM);
            waitpid(xvfb_, nullptr, 0);
        }
        unsetenv("DISPLAY");
        if (!savedDriver_.empty()) setenv("SDL_VIDEODRIVER", savedDriver_.c_str(), 1);
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }
    static void RunEditor() {
        SetIdleHook(RunNextStep);
        EventLoop();
        SetIdleHook(nullptr);
    }
    static std::function<bool()> Once(std::function<void()> action) {
        return [action] {
            action();
            return true;
        };
    }
    // Waits (cycle after cycle) until the helper ends, at most about ten seconds.
    static std::function<bool()> Until(Helper& helper, int& status) {
        auto started = std::make_shared<std::chrono::steady_clock::time_point>();
        return [&helper, &status, started] {
            if (*started == std::chrono::steady_clock::time_point{}) *started = std::chrono::steady_clock::now();
            if (HelperDone(helper, status)) return true;
            if (std::chrono::steady_clock::now() - *started < std::chrono::seconds(10)) return false;
            kill(helper.Pid, SIGKILL);
            waitpid(helper.Pid, &status, 0);
            status = -1;
            return true;
        };
    }
    // Waits (cycle after cycle) until done holds, at most this many seconds.
    static std::function<bool()> Within(int seconds, std::function<bool()> done) {
        auto started = std::make_shared<std::chrono::steady_clock::time_point>();
        return [seconds, done, started] {
            if (*started == std::chrono::steady_clock::time_point{}) *started = std::chrono::steady_clock::now();
            return done() || std::chrono::steady_clock::now() - *started > std::chrono::seconds(seconds);
        };
    }
    static void PushCtrl(SDL_Keycode key, SDL_Scancode scan) { PushKeyDown(key, scan, KMOD_LCTRL); }
};

TEST_F(SdlClipboardTest, CtrlCGivesOtherProgramsWhatGenWrites) {
    Helper reader;
    int status = 0;
    const std::string out = folder_ + "/clipboard.txt";
    Steps = {Once([] { PushCtrl(SDLK_c, SDL_SCANCODE_C); }), Within(5, [] { return !Messages.empty(); }),
             Once([&] { reader = StartHelper({"xclip", "-o", "-selection", "clipboard"}, "", out); }),
             Until(reader, status)};
    RunEditor();
    ASSERT_EQ(status, 0) << "xclip could not read the clipboard: " << ReadAll(out + ".err");
    const std::string text = ReadAll(out);
    EXPECT_EQ(text, ClipboardDeclaration(ClipboardTextureName));
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(Messages, std::vector<std::string>{"Copied!"});

    // What a scene writer pastes is a texture POV-Ray reads.
    std::ofstream(folder_ + "/PASTED.INC") << text;
    std::vector<PovrayJob> jobs(1);
    jobs[0].Folder = folder_, jobs[0].IncludeName = "PASTED.INC", jobs[0].TextureNames = {ClipboardTextureName};
    RenderWithPovray(jobs);
    EXPECT_EQ(jobs[0].ExitCode, 0) << PovrayErrors(jobs[0].Log);
}

TEST_F(SdlClipboardTest, CtrlVOpensATextureAnotherProgramPutOnTheClipboard) {
    // Typed by hand into a scene in the writer's language, laid out freely, with a comment and a colour around it.
    const std::string handWritten =
        "// from my scene\n#declare Sand = color rgb <0.9, 0.8, 0.6>;\n#declare DUNE = texture { // dunes at noon\n"
        "  pigment { bozo color_map {\n"
        "    [0.10 color rgbf<0.80 0.70 0.50 0.00>] [0.20 color rgbf<0.78 0.68 0.48 0.00>]\n"
        "    [0.30 color rgbf<0.76 0.66 0.46 0.00>] [0.40 color rgbf<0.74 0.64 0.44 0.00>]\n"
        "    [0.50 color rgbf<0.72 0.62 0.42 0.00>] [0.60 color rgbf<0.70 0.60 0.40 0.00>]\n"
        "    [0.70 color rgbf<0.68 0.58 0.38 0.00>] [0.80 color rgbf<0.66 0.56 0.36 0.00>]\n"
        "    [0.90 color rgbf<0.64 0.54 0.34 0.00>] [1.00 color rgbf<0.50 0.40 0.20 0.00>] }\n"
        "  }\n  finish { diffuse 0.70 }\n}\n";
    std::vector<IncludeTexture> expected;
    ASSERT_TRUE(ParseIncludeFile(handWritten, expected)) << "the reader takes the hand-written texture";
    std::ofstream(folder_ + "/dune.inc") << handWritten;
    std::ofstream(folder_ + "/note.txt") << "a shopping list";
    Helper writer, second;
    int status = 0, secondStatus = 0;
    TextureSnapshot pasted;
    std::string title;
    Steps = {Once([&] { writer = StartHelper({"xclip", "-i", "-selection", "clipboard"}, folder_ + "/dune.inc",
                                             folder_ + "/xclip.out"); }),
             Until(writer, status),  // xclip goes on serving in the background once its first process ends
             Once([] { PushCtrl(SDLK_v, SDL_SCANCODE_V); }), [] { return !Messages.empty(); },
             Once([&] { pasted = CaptureTexture(); }),
             Within(5, [&] { return (title = ShownWindowTitle()) == "DUNE from the clipboard * \u2014 Velmora"; }),
             Once([&] { second = StartHelper({"xclip", "-i", "-selection", "clipboard"}, folder_ + "/note.txt",
                                             folder_ + "/xclip.out"); }),
             Until(second, secondStatus), Once([] { PushCtrl(SDLK_v, SDL_SCANCODE_V); }),
             [] { return Messages.size() > 1; }};
    RunEditor();
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(SameTexture(pasted, expected.front().Texture)) << "the pasted texture is the hand-written one";
    EXPECT_EQ(title, "DUNE from the clipboard * \u2014 Velmora") << "the title the window manager shows";
    EXPECT_EQ(Messages, (std::vector<std::string>{"Pasted!", "No texture on the clipboard!"}));
    EXPECT_TRUE(SameTexture(CaptureTexture(), pasted)) << "text without a texture changes nothing";
}

}  // namespace
