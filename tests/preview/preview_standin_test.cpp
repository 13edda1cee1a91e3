// preview_standin_test.cpp — a stand-in renderer (a small shell script) stages what a real POV-Ray cannot on
// demand: missing, slow, failing, a truncated image, never exiting, lingering after its image; and the sizes asked. Each time the
// editor goes on, the status line says what happened, and no child or folder is left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>
#include <sstream>

#include "editor/hand_motion.h"
#include "platform/system.h"
#include "platform/text.h"
#include "preview/preview_fixture.h"

namespace {

// Renders a flat grey picture, or misbehaves as the file "mode" in its folder says. Each run notes its process
// id (its group's too) and keeps the texture it was given; a run that finishes its picture notes that too. It
// cannot wait for a scene as a warm renderer does, so the preview renders with runs of their own; the runs started
// as warm renderers note their ids apart and nothing else.
const char* const StandIn = R"SH(#!/bin/sh
dir="$VELMORA_STANDIN_DIR"
case "$*" in
  *+KFF*) echo $$ >> "$dir/warm-pids"; finished=/dev/null ;;
  *) echo $$ >> "$dir/pids"; finished="$dir/finished"; cp texture.inc "$dir/last.inc" ;;
esac
for a; do case "$a" in +WT*) ;; +O*) out="${a#+O}";; +W*) w="${a#+W}";; +H*) h="${a#+H}";; esac; done
for a; do case "$a" in +I*) [ -e "${a#+I}" ] || { echo "Parse Error: Cannot open input file." >&2; exit 1; };;
esac; done
[ "$finished" = /dev/null ] || echo "$w" >> "$dir/sizes"
image() { printf 'P6\n%s %s\n255\n' "$w" "$h" > "$out.part"; head -c $(( $1 )) /dev/zero | tr '\0' "$2" >> "$out.part"
          echo "$out" >> "$finished"; mv "$out.part" "$out"; }
case "$(cat "$dir/mode")" in
  slowish) sleep 0.3; image 'w*h*3' '\200' ;;
  dark) image 'w*h*3' '\100' ;;
  linger) image 'w*h*3' '\200'; sleep 60 ;;
  fail) echo "File 'texture.inc' line 7: Parse Error: Expected 'texture', undeclared identifier 'BAD' found" >&2
        echo " instead" >&2; echo "Fatal error in parser: Cannot parse input." >&2; exit 1 ;;
  truncated) image 'w*h' '\200' ;;
  nostart) echo "Timed out waiting for worker thread startup" >&2; exit 1 ;;
  nostart-once) if [ ! -e "$dir/tried-$out" ]; then touch "$dir/tried-$out"
                  echo "Timed out waiting for worker thread startup" >&2; exit 1; fi
                image 'w*h*3' '\200' ;;
  slow) sleep 60; image 'w*h*3' '\200' ;;
  hang) trap '' TERM INT HUP; while :; do sleep 1; done ;;
  *) image 'w*h*3' '\200' ;;
esac
)SH";

class PreviewStandInTest : public PreviewTest {
protected:
    void SetUp() override {
        PreviewTest::SetUp();
        standIn_ = folder_ + "/povray-standin";
        std::ofstream(standIn_) << StandIn;
        chmod(standIn_.c_str(), 0755);
        RendererPath = standIn_;
        setenv("VELMORA_STANDIN_DIR", folder_.c_str(), 1);
        SetMode("grey");
    }
    void TearDown() override {
        unsetenv("VELMORA_STANDIN_DIR");
        PreviewTest::TearDown();
        // Every stand-in ran in a group of its own; none of those groups has a member left.
        for (const char* file : {"pids", "warm-pids"})
            for (int pid : StandInPids(file)) EXPECT_TRUE(kill(-pid, 0) == -1 && errno == ESRCH) << pid;
    }
    // Opens "Main" and waits for the preview: one render shown, no status.
    static void ExpectTheFirstPicturesShown() {
        Script s;
        s.Enter().WaitForPreview().Idle();
        const HeadlessResult r = RunVelmora(s);
        ASSERT_TRUE(r.Stopped) << r.StopReason;
        EXPECT_EQ(Preview.DrawnStatus, "");
        EXPECT_EQ(Preview.RendersShown, 1u);
    }
    void SetMode(const std::string& mode) const { std::ofstream(folder_ + "/mode") << mode << "\n"; }
    // The runs that rendered a picture of their own ("pids"), or the runs started as warm renderers ("warm-pids").
    std::set<int> StandInPids(const char* file = "pids") const {
        std::ifstream in(folder_ + "/" + file);
        std::set<int> pids;
        for (int pid; in >> pid;) pids.insert(pid);
        return pids;
    }
    std::string standIn_;
};

// The thumbnails' pixels, to see that they stay after a failure.
std::vector<uint8_t> ThumbnailPixels() {
    std::vector<uint8_t> pixels;
    for (int k = 0; k < 2; ++k)
        for (int y = 0; y < ThumbnailSize; ++y)
            pixels.insert(pixels.end(), &Pixels[ThumbnailY + y][ThumbnailX[k]],
                          &Pixels[ThumbnailY + y][ThumbnailX[k]] + ThumbnailSize);
    return pixels;
}

struct Misbehaviour {
    const char* Mode;  // nullptr: the renderer is missing
    uint32_t TimeoutMs;
    const char* Status;
};

class PreviewFailureTest : public PreviewStandInTest, public ::testing::WithParamInterface<Misbehaviour> {};

TEST_P(PreviewFailureTest, EditorGoesOnSaysWhyAndKeepsTheLastGoodPictures) {
    const Misbehaviour m = GetParam();
    std::vector<uint8_t> good, afterFailure;
    std::string grey, status;
    int children = -1;
    Script s;
    s.Enter().WaitForPreview().Do([&] {
        good = ThumbnailPixels();
        grey = Preview.DrawnStatus;
        Preview.TimeoutMs = m.TimeoutMs;
        if (m.Mode) SetMode(m.Mode);
        else RendererPath = "/nonexistent/povray";
        TextureParams.Diff = 0.9;
    });
    s.WaitForPreview().Idle().Do([&] {
        afterFailure = ThumbnailPixels();
        status = Preview.DrawnStatus;
        children = RenderProcesses();
        SaveScreen(std::string("preview-status-") + (m.Mode ? m.Mode : "missing"));
    });
    // Editing goes on: a value typed after the failure reaches its field.
    s.ClickButton("Ambient").Type("0.3\r").Idle();
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    EXPECT_EQ(grey, "");
    EXPECT_EQ(status, m.Status);
    EXPECT_EQ(afterFailure, good) << "the last good thumbnails must stay";
    EXPECT_EQ(children, 0) << "a failed render leaves no child running";
    EXPECT_EQ(TextureParams.Ambi, 0.3);
}

INSTANTIATE_TEST_SUITE_P(
    StandIn, PreviewFailureTest,
    ::testing::Values(Misbehaviour{nullptr, 5000, "POV-Ray not found"},
                      Misbehaviour{"slow", 300, "Too slow to preview"},
                      Misbehaviour{"hang", 300, "Too slow to preview"},
                      Misbehaviour{"fail", 5000,
                                   "Render failed: Parse Error: Expected 'texture', undeclared identifier 'BAD' found "
                                   "instead"},
                      Misbehaviour{"truncated", 5000, "Render failed: incomplete image"},
                      Misbehaviour{"nostart", 5000, "Render failed: Timed out waiting for worker thread startup"}),
    [](const auto& info) { return std::string(info.param.Mode ? info.param.Mode : "missing"); });

// A temporary-file cleaner that removes the private folder, or the old files in it, while the editor runs does not
// end the preview: the next change makes what is missing again and is rendered.
TEST_F(PreviewStandInTest, ThePreviewSurvivesItsFolderBeingCleanedAway) {
    for (bool wholeFolder : {true, false}) {
        SCOPED_TRACE(wholeFolder ? "the folder removed" : "its old files removed");
        std::string status;
        uint32_t before = 0, shown = 0;
        bool owned = false;
        Script s;
        s.Enter().WaitForPreview().Do([&] {
            before = Preview.RendersShown;
            if (wholeFolder) {
                std::filesystem::remove_all(Preview.Folder);
            } else {
                for (const auto& entry : std::filesystem::directory_iterator(Preview.Folder))
                    if (entry.path().filename() != "texture.inc") std::filesystem::remove(entry.path());
            }
            TextureParams.Diff = 0.9;
        });
        s.WaitForPreview().Idle().Do([&] {
            status = Preview.DrawnStatus;
            shown = Preview.RendersShown;
            owned = std::filesystem::exists(Preview.Folder + "/.velmora-owner");
        });
        const HeadlessResult r = RunVelmora(s);
        ASSERT_TRUE(r.Stopped) << r.StopReason;
        EXPECT_EQ(status, "");
        EXPECT_EQ(shown, before + 1);
        EXPECT_TRUE(owned) << "a folder the next start could not tell from another program's";
    }
}

// Like POV-Ray, the stand-in writes its image long before it exits: the picture is taken at once and the
// process ended, well within the time limit.
TEST_F(PreviewStandInTest, ImageIsTakenAsSoonAsCompleteAndTheLingeringProcessEnded) {
    SetMode("linger");
    Preview.TimeoutMs = 20000;
    ExpectTheFirstPicturesShown();
    EXPECT_EQ(RenderProcesses(), 0);
    // Ended and reaped: not even a zombie answers.
    for (int pid : StandInPids()) EXPECT_TRUE(kill(pid, 0) == -1 && errno == ESRCH) << pid;
}

// On a busy machine POV-Ray may give up before it reads the scene; that run is started once more.
TEST_F(PreviewStandInTest, ARendererThatDidNotStartIsRunOnceMore) {
    SetMode("nostart-once");
    ExpectTheFirstPicturesShown();
    EXPECT_EQ(StandInPids().size(), 4u) << "each thumbnail's renderer ran twice";
}

TEST_F(PreviewStandInTest, TwoNormalsAreNotRenderedAndTheStatusSaysSo) {
    uint32_t started = 0;
    Script s;
    s.Enter().WaitForPreview().Do([&] {
        started = Preview.RendersStarted;
        TextureParams.Bump = 0.5, TextureParams.Dent = 0.5;
    });
    s.WaitForPreview().Idle();
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    EXPECT_EQ(Preview.DrawnStatus, "Only one Normal allowed!");
    EXPECT_EQ(Preview.RendersStarted, started);
}

// The texture reaches the renderer through the declaration writer under the preview's name; an out-of-range
// mandel count is rendered as 50 and left as it is.
TEST_F(PreviewStandInTest, RendererGetsTheWritersTextWithAUsableMandelCount) {
    Script s;
    s.Enter().Do([] { PatternIndex = MandelPattern; MandelValue = 7; }).WaitForPreview();
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    EXPECT_EQ(MandelValue, 7);
    const std::string given = ReadFileBytes(folder_ + "/last.inc");
    EXPECT_NE(given.find("#declare VELMORA_PREVIEW =\r\n"), std::string::npos);
    EXPECT_NE(given.find("  {mandel\r\n         50\r\n"), std::string::npos) << given;
}

// While a prompt waits for keys, a render that was due is finished and drawn.
TEST_F(PreviewStandInTest, ThumbnailsUpdateWhileAPromptWaitsForKeys) {
    uint32_t shownBefore = 0, shownWhilePrompting = 0;
    Script s;
    s.Enter().WaitForPreview().Do([&] {
        shownBefore = Preview.RendersShown;
        SetMode("dark");
        TextureParams.Phon = 0.5;
    });
    s.ClickButton("Ambient");
    HeadlessStep wait;
    wait.Code = '0';
    wait.Before = SettlePreview;
    s.Steps.push_back(wait);
    HeadlessStep look;
    look.Code = '\r';
    look.Before = [&] { shownWhilePrompting = Preview.RendersShown; };
    s.Steps.push_back(look);
    s.Idle();
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    EXPECT_EQ(shownWhilePrompting, shownBefore + 1);
    EXPECT_EQ(Pixels[ThumbnailY + 50][ThumbnailX[0] + 50], Pixels[ThumbnailY][ThumbnailX[1]]);
    int rgb[3];
    ShownColor(Pixels[ThumbnailY + 50][ThumbnailX[0] + 50], rgb);
    EXPECT_EQ(rgb[0], 0x40);  // 64 is a 6-bit level exactly
}

// The preview notices changes by itself, whichever action made them: each is rendered exactly as it stands.
TEST_F(PreviewStandInTest, EveryKindOfActionIsRendered) {
    std::vector<std::pair<std::string, bool>> rendered;  // action, its state was the one rendered and shown
    std::string saved;
    auto check = [&](const std::string& action) {
        return [&, action] {
            SettlePreview();
            rendered.emplace_back(action, ReadFileBytes(folder_ + "/last.inc") == PreviewTextureText() &&
                                              Preview.ShownText == PreviewTextureText());
        };
    };
    Script s;
    s.Enter().WaitForPreview();
    s.ClickButton("Diffuse").Type("0.8\r").Do(check("typed value"));
    s.Click(498, 70).Do(check("level bar"));
    s.Click(50, 70).Do(check("pattern button"));
    s.Click(238, 110).Type("40\r").Do(check("filter field"));
    s.ClickButton("Save").Type("T\r").Do([&] { saved = PreviewTextureText(); });
    s.ClickButton("New").Do(check("New"));
    s.ClickButton("Load").Type("T\r").Do(check("Load"));
    s.Idle();
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    ASSERT_EQ(rendered.size(), 6u);
    for (const auto& [action, ok] : rendered) EXPECT_TRUE(ok) << action;
    EXPECT_EQ(Preview.ShownText, saved) << "Load brought back the saved texture";
}

// Drawing from the poll, pictures and status alike, leaves whatever drawing state the program was in.
TEST_F(PreviewStandInTest, DrawingLeavesTheDrawingStateAsItFound) {
    StartGraphicsForTest();
    SetWriteMode(XorPut);
    SetLineThickness(3);
    SetColor(9);
    SetFillStyleSolid(4);
    SetViewPort(10, 20, 50, 60, true);
    SetTextStyle(7, 0, 3);
    SetTextJustify(RightText, BottomText);
    const GraphState before = Graph;
    StartPreview();
    SettlePreview();
    PollPreview();
    EXPECT_EQ(Preview.RendersShown, 1u);
    const GraphState& after = Graph;
    EXPECT_EQ(after.Color, before.Color);
    EXPECT_EQ(after.Mode, before.Mode);
    EXPECT_EQ(after.Thickness, before.Thickness);
    EXPECT_EQ(after.FillColor, before.FillColor);
    EXPECT_EQ(after.Font, before.Font);
    EXPECT_EQ(after.TextSize, before.TextSize);
    EXPECT_EQ(after.HJustify, before.HJustify);
    EXPECT_EQ(after.VJustify, before.VJustify);
    EXPECT_TRUE(after.View.X1 == 10 && after.View.Y1 == 20 && after.View.X2 == 50 && after.View.Y2 == 60 && after.View.Clip);
}

// Without a place for its files the preview says so and the editor goes on; nothing is written elsewhere.
TEST_F(PreviewStandInTest, NoTemporaryFolderMeansNoRenders) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string kept = tmp ? tmp : "";
    setenv("TMPDIR", (folder_ + "/missing").c_str(), 1);
    std::string first;
    Script s;
    s.Enter().Do([&] { first = Preview.DrawnStatus; }).ClickButton("Ambient").Type("0.2\r").WaitForPreview().Idle();
    const HeadlessResult r = RunVelmora(s);
    if (tmp) setenv("TMPDIR", kept.c_str(), 1);
    else unsetenv("TMPDIR");
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    EXPECT_EQ(first.rfind("Render failed: cannot make a temporary folder", 0), 0u) << first;
    EXPECT_EQ(Preview.DrawnStatus.rfind("Render failed", 0), 0u) << Preview.DrawnStatus;
    EXPECT_EQ(Preview.RendersStarted, 0u);
    EXPECT_EQ(TextureParams.Ambi, 0.2);
}

// VELMORA_POVRAY names the renderer (a path, or a name looked up on PATH); without it, povray on PATH is used.
TEST_F(PreviewStandInTest, RendererComesFromTheEnvironmentOrPath) {
    const char* given = std::getenv("VELMORA_POVRAY");
    const std::string kept = given ? given : "";
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    struct Case {
        const char* Name;
        std::string Variable, Path, Expected;
    };
    const Case cases[] = {
        {"a path", standIn_, path, standIn_},
        {"a name on PATH", "povray-standin", folder_ + ":" + path, standIn_},
        {"a missing file", folder_ + "/nothing", path, ""},
        {"a file that is not executable", folder_ + "/mode", path, ""},
        {"unset, nothing on PATH", "", folder_, ""},
    };
    for (const Case& c : cases) {
        if (c.Variable.empty()) unsetenv("VELMORA_POVRAY");
        else setenv("VELMORA_POVRAY", c.Variable.c_str(), 1);
        setenv("PATH", c.Path.c_str(), 1);
        FindRenderer();
        EXPECT_EQ(RendererPath, c.Expected) << c.Name;
    }
    setenv("PATH", path.c_str(), 1);
    if (given) setenv("VELMORA_POVRAY", kept.c_str(), 1);
    else unsetenv("VELMORA_POVRAY");
}

// The waited-for render (for a command that writes a picture) reports each failure as the status line would,
// and leaves no folder or child behind either way.
TEST_F(PreviewStandInTest, WaitedForRenderGivesThePictureOrTheReason) {
    struct Case {
        const char* Mode;
        uint32_t TimeoutMs;
        bool Ok;
        const char* Error;
    };
    const Case cases[] = {
        {"grey", 5000, true, ""},
        {"linger", 20000, true, ""},
        {"hang", 300, false, "Too slow to preview"},
        {"truncated", 5000, false, "Render failed: incomplete image"},
        {"missing", 5000, false, "POV-Ray not found"},
    };
    for (const Case& c : cases) {
        SetMode(c.Mode);
        RendererPath = std::string(c.Mode) == "missing" ? folder_ + "/nothing" : standIn_;
        RenderRequest request;
        request.Width = 64, request.Height = 48, request.TimeoutMs = c.TimeoutMs;
        RgbImage image;
        std::string error;
        EXPECT_EQ(RenderTextureNow(request, image, error), c.Ok) << c.Mode;
        EXPECT_EQ(error, c.Error) << c.Mode;
        if (c.Ok) {
            EXPECT_EQ(image.Width, 64);
            EXPECT_EQ(image.Pixels, std::vector<uint8_t>(64 * 48 * 3, 0x80)) << c.Mode;
        }
        EXPECT_TRUE(LiveTempFolders().empty()) << c.Mode;
        EXPECT_EQ(LiveProcessCount(), 0) << c.Mode;
    }
}

// Pictures finished by renders of their own (not ended on the way).
size_t FinishedPictures(const std::string& folder) {
    std::ifstream in(folder + "/finished");
    size_t n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
}

// Changes faster than a render: the running render is let finish, the states between are skipped and the newest is
// rendered next; unless the running render has become hopeless, which is then ended for the newest state. Render
// times are set so that nothing depends on how fast this machine is: renders take 0.3 s, and "hopeless" is either
// far off or already there.
struct StreamCase {
    const char* Name;
    uint32_t ExpectedMs;   // as if renders had taken this long so far
    size_t EndedRenders;   // of the three states rendered after the first pictures
};

class PreviewStreamTest : public PreviewStandInTest, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(PreviewStreamTest, ARunningRenderFinishesUnlessHopelessAndOnlyTheNewestStateFollows) {
    const StreamCase c = GetParam();
    uint32_t started = 0;
    size_t finishedBefore = 0;
    auto change = [](double diffuse) {
        return [diffuse] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            TextureParams.Diff = diffuse;
        };
    };
    Script s;
    s.Enter().WaitForPreview().Do([&] {
        SetMode("slowish");
        started = Preview.RendersStarted;
        finishedBefore = FinishedPictures(folder_);
        Preview.LastRenderMs[0] = Preview.LastRenderMs[1] = c.ExpectedMs;
        TextureParams.Diff = 0.7;
    });
    s.Do(change(0.8)).Do(change(0.9)).Do(change(0.95)).WaitForPreview().Idle();
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    // 0.7 is rendered (or ended as hopeless when 0.8 comes); then only the newest state waiting when a render ends.
    const uint32_t renders = Preview.RendersStarted - started;
    EXPECT_EQ(FinishedPictures(folder_) - finishedBefore, 2 * (renders - c.EndedRenders)) << c.Name;
    EXPECT_EQ(renders, c.EndedRenders ? 3u : 2u) << c.Name;
    EXPECT_EQ(Preview.ShownText, PreviewTextureText()) << c.Name << ": the last picture is of the last state";
    EXPECT_EQ(ReadFileBytes(folder_ + "/last.inc"), PreviewTextureText()) << c.Name;
    EXPECT_EQ(Preview.DrawnStatus, "") << c.Name;
}

INSTANTIATE_TEST_SUITE_P(Renders, PreviewStreamTest,
                         ::testing::Values(StreamCase{"RunningRenderFinishes", 60000, 0},
                                           StreamCase{"HopelessRenderEnded", 1, 1}),
                         [](const auto& info) { return std::string(info.param.Name); });

// While "Loaded!" stands for its two seconds the preview goes on: the loaded texture's pictures are drawn before the
// message goes, and the message stands exactly as long as before.
TEST_F(PreviewStandInTest, ThumbnailsChangeWhileLoadedStands) {
    uint32_t shownBeforeLoad = 0, shownAtTheEndOfTheHold = 0, clockAtTheEnd = 0;
    std::string shownText, loadedText;
    std::vector<uint8_t> thumbnails;
    Script s;
    s.Enter().WaitForPreview().ClickButton("Save").Type("T\r").Do([] { TextureParams.Diff = 0.9; });
    s.WaitForPreview().Do([&] {
        shownBeforeLoad = Preview.RendersShown;
        SetMode("dark");
    });
    s.ClickButton("Load").Type("T\r");
    // Lands in the first wait after the typed name, which is the hold of "Loaded!": the render that the loaded
    // texture started there is waited for, in real time.
    HeadlessStep settle;
    settle.StepKind = HeadlessStep::Mouse;
    settle.WhileBusy = true;
    settle.Before = SettlePreview;
    s.Steps.push_back(settle);
    s.Do([&] {
        shownAtTheEndOfTheHold = Preview.RendersShown;
        clockAtTheEnd = Headless.Clock;
        shownText = Preview.ShownText;
        loadedText = PreviewTextureText();
        thumbnails = ThumbnailPixels();
    });
    s.Idle();
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    uint32_t loadedAt = 0;
    for (const FieldTextCall& call : FieldTexts)
        if (call.Field == "General" && call.Text == "Loaded!") loadedAt = call.At;
    ASSERT_GT(loadedAt, 0u);
    EXPECT_EQ(clockAtTheEnd, loadedAt + 2000) << "the message stands two seconds, no more";
    EXPECT_EQ(shownAtTheEndOfTheHold, shownBeforeLoad + 1) << "the loaded texture was drawn while the message stood";
    EXPECT_EQ(shownText, loadedText);
    int rgb[3];
    ShownColor(thumbnails[50 * ThumbnailSize + 50], rgb);
    EXPECT_EQ(rgb[0], 0x40);
}

// While the hand is on the texture (a knob held, the wheel turning) the thumbnails come at half size, shown
// enlarged over the whole thumbnail; the full-size pictures follow once it rests: at the release, or 300 ms after
// the last notch.
TEST_F(PreviewStandInTest, WhileTheHandMovesTheThumbnailsComeAtHalfSize) {
    constexpr int GreenX = 498;
    const HeadlessPoint diffuse{207, 360};
    struct Seen {
        bool Half;
        int Size, Corner;
    };
    std::vector<Seen> seen;
    auto note = [&] {
        SettlePreview();
        PollPreview();
        int rgb[3];
        ShownColor(Pixels[ThumbnailY + ThumbnailSize - 1][ThumbnailX[0] + ThumbnailSize - 1], rgb);
        seen.push_back({Preview.ShownHalf, Preview.PictureSize, rgb[0]});
    };
    Script s;
    s.Enter().WaitForPreview().Do([&] { SetMode("dark"); }).Hold(GreenX, 90);
    for (int y : {80, 70}) {
        s.Move(GreenX, y);
        s.Steps.back().Before = note;  // a cycle of the drag
    }
    s.Release(GreenX, 70).WaitForPreview().Do(note);
    s.Do([&] { SetMode("grey"); }).Wheel(diffuse.X, diffuse.Y, 1).Do(note);
    s.Idle(HandRestMs / 2 + 10).WaitForPreview().Do(note);
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    ASSERT_EQ(seen.size(), 5u);
    const bool half[] = {true, true, false, true, false};
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].Half, half[i]) << i;
        EXPECT_EQ(seen[i].Size, half[i] ? HalfThumbnailSize : ThumbnailSize) << i;
    }
    EXPECT_NEAR(seen[0].Corner, 0x40, 2) << "the half-size picture covers the whole thumbnail";
    EXPECT_NEAR(seen[3].Corner, 0x80, 2);
    EXPECT_EQ(Preview.ShownText, PreviewTextureText()) << "the last picture is of the last state, at full size";
    EXPECT_EQ(ReadFileBytes(folder_ + "/sizes"), "105\n105\n53\n53\n53\n53\n53\n53\n105\n105\n53\n53\n105\n105\n");
}

struct ExitPath {
    const char* Name;
    bool Quit;  // through "Quit" and the closing screen; else a fatal ExitProcess
    int Code;
};

class PreviewExitTest : public PreviewStandInTest, public ::testing::WithParamInterface<ExitPath> {};

// However the program ends while a render runs, the child is ended and the folder removed.
TEST_P(PreviewExitTest, EndingTheProgramEndsTheRenderAndRemovesTheFolder) {
    SetMode("hang");
    Preview.TimeoutMs = 60000;
    std::string folder;
    int running = 0;
    Script s;
    s.Enter().Idle().Do([&] {
        folder = Preview.Folder;
        running = RenderProcesses();
    });
    if (GetParam().Quit) s.ClickButton("Quit").Enter();
    else s.Do([] { ExitProcess(GetParam().Code); });
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Exited) << r.StopReason;
    EXPECT_EQ(r.ExitCode, GetParam().Code);
    ASSERT_FALSE(folder.empty());
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_EQ(LiveProcessCount(), 0);
    EXPECT_TRUE(NoChildProcesses());
    EXPECT_EQ(running, 2) << "both renders were under way when the program ended";
}

INSTANTIATE_TEST_SUITE_P(Exits, PreviewExitTest,
                         ::testing::Values(ExitPath{"Quit", true, 0}, ExitPath{"Fatal", false, 1}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
