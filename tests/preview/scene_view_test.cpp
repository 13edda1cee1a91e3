// scene_view_test.cpp — the user's own scene in the large view: its steps from 1/8 size to full size replacing each
// other in order, a change that starts them again from the smallest, POV-Ray's errors with file and line while the
// last good picture stays, a slow scene rendered only when asked, the key that picks among the scene's textures, a
// scene that is missing and the prompt for another; with the real POV-Ray, the picture that shows the texture being
// edited and follows a change while the user's files stay as they were.
#include "preview/scene_view.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <regex>

#include "output/generate.h"
#include "preview/large_view.h"
#include "preview/preview_fixture.h"
#include "render/scene_fixture.h"
#include "toolkit/input.h"

namespace {

const HeadlessPoint OnSphere{ThumbnailX[0] + 50, ThumbnailY + 50};
const HeadlessPoint SceneButton{383, 525}, RenderButton{607, 525};

// Renders noise (from the scene folder's "noise" file) at the size asked, or misbehaves as that folder's "mode" file
// says. It cannot wait as a warm renderer does, so every step is a run of its own. It may read only the scene's
// folders and write only in its working folder, where it notes the width of every picture it was asked for.
const char* const SceneStandIn = R"SH(#!/bin/sh
case "$*" in *+KFF*) exit 1 ;; esac
for a; do case "$a" in +WT*) ;; +O*) out="${a#+O}";; +W*) w="${a#+W}";; +H*) h="${a#+H}";; esac; done
dir="$VELMORA_SCENE_DIR"
echo "$w" >> sizes
case "$(cat "$dir/mode" 2>/dev/null)" in
  slowlarge) [ "$w" -ge 80 ] && [ -e column.pov ] && echo $$ > sleeping && exec sleep 60 ;;
  sleepy) sleep 0.15 ;;
  fail) echo "File '$dir/objects.inc' line 12: Parse Error: Cannot open include file wood.inc." >&2; exit 1 ;;
esac
printf 'P6\n%s %s\n255\n' "$w" "$h" > "$out.part"; head -c $((w * h * 3)) "$dir/noise" >> "$out.part"; mv "$out.part" "$out"
)SH";

class SceneViewTest : public PreviewTest {
protected:
    void SetUp() override {
        PreviewTest::SetUp();
        LargeView = LargeViewState{};
        SceneView = SceneViewState{};
        SceneView.QuantizeBeside = false;  // a step a pass, as the scripts take them; one test quantizes beside
        LastIncludeFile.clear(), LastIncludeTexture.clear();
        scene_ = MakeSceneFixture(folder_);
        setenv("VELMORA_SCENE_DIR", scene_.Folder.c_str(), 1);
        // Pixels of sixteen colours at random: enough to tell blocks apart, quick to quantize.
        std::string noise;
        std::mt19937 random(7);
        for (int i = 0; i < 640 * 480; ++i) {
            const unsigned c = random() % 16;
            noise += {char(c * 16), char((c & 3) * 64), char((c >> 2) * 64)};
        }
        WriteText(scene_.Folder + "/noise", noise);
        const std::string standIn = folder_ + "/povray-scene";
        WriteText(standIn, SceneStandIn);
        chmod(standIn.c_str(), 0755);
        RendererPath = standIn;
    }
    void TearDown() override {
        PauseSceneView();
        unsetenv("VELMORA_SCENE_DIR");
        PreviewTest::TearDown();
    }
    void SetMode(const std::string& mode) const { WriteText(scene_.Folder + "/mode", mode); }
    // Pictures of a quarter of the view's size: quicker to quantize, where the picture's size does not matter.
    static void SmallPictures() { SceneView.MaxWidth = LargeWidth / 4, SceneView.MaxHeight = LargeHeight / 4; }
    // The large view opens on the scene (the last choice) when a thumbnail is clicked.
    void ChooseSceneBefore() const {
        LargeView.ShowScene = true;
        LargeView.ScenePath = scene_.Scene;
    }
    static std::string Sizes() { return ReadFileBytes(SceneView.Folder + "/sizes"); }
    SceneFixture scene_;
};

std::vector<uint8_t> ViewPixels() {
    std::vector<uint8_t> pixels;
    for (int y = LargeY; y < LargeY + LargeHeight; ++y) pixels.insert(pixels.end(), &Pixels[y][LargeX], &Pixels[y][LargeX + LargeWidth]);
    return pixels;
}

// True when the view's picture is made of blocks of `size` pixels, counted from the picture's top-left corner.
bool ShownInBlocks(int size, int top) {
    for (int y = top; y < top + SceneView.Height; ++y)
        for (int x = LargeX; x < LargeX + SceneView.Width; ++x)
            if (Pixels[y][x] != Pixels[top + (y - top) / size * size][LargeX + (x - LargeX) / size * size]) return false;
    return true;
}

TEST_F(SceneViewTest, StepsReplaceEachOtherInOrderLetterboxedToTheCamera) {
    // A camera twice as wide as high: 640×320 in the middle of the view, black above and below.
    std::string text = ReadFileBytes(scene_.Scene);
    text.replace(text.find("right x*4/3"), 11, "right x*2");
    WriteText(scene_.Scene, text);
    ChooseSceneBefore();
    struct Seen {
        int Step = -1, Width = 0;
        bool Blocks = false;
        std::string Status;
    };
    std::vector<Seen> seen;
    int bar = -1, middle = -1;
    // Each step: what the last pass showed is noted, then the next step is waited for; one pass takes it.
    Script s;
    s.Enter().WaitForPreview().Click(OnSphere.X, OnSphere.Y).Do(SettleLargeView);
    for (int step = 0; step < SceneSteps; ++step)
        s.Do([&, step] {
            seen.push_back({SceneView.ShownStep, SceneView.Picture.Width, ShownInBlocks(8 >> step, LargeY + 80),
                            LargeView.DrawnStatus});
            SettleLargeView();
        });
    s.Do([&] {
        bar = Pixels[LargeY + 40][LargeX + 300];
        middle = Pixels[LargeY + 240][LargeX + 300];
        SaveScreen("scene-steps");
    });
    s.Key(27).Idle();
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    ASSERT_EQ(seen.size(), 4u);
    const int widths[] = {80, 160, 320, 640};
    for (int step = 0; step < SceneSteps; ++step) {
        EXPECT_EQ(seen[step].Step, step);
        EXPECT_EQ(seen[step].Width, widths[step]);
        EXPECT_TRUE(seen[step].Blocks) << "step " << step << " is shown enlarged over the whole picture";
    }
    EXPECT_EQ(seen[0].Status, "STONE in STONE.INC - rendering 1/4 size...");
    EXPECT_EQ(seen[3].Status.rfind("STONE in STONE.INC - full size in ", 0), 0u) << seen[3].Status;
    EXPECT_EQ(SceneView.Height, 320);
    EXPECT_EQ(bar, 0) << "the letterbox is black";
    EXPECT_GE(middle, 16) << "the picture uses the view's own palette entries";
    EXPECT_EQ(Sizes(), "80\n160\n320\n640\n");
    EXPECT_EQ(RenderProcesses(), 0);
}

// As in the editor, each picture is brought into the palette beside the pointer loop: the steps still come in order,
// none is lost, and the last is the one on the screen.
TEST_F(SceneViewTest, PicturesQuantizedBesideTheLoopComeInOrder) {
    ChooseSceneBefore();
    std::vector<int> shown;
    bool fullDrawn = false;
    std::string status;
    Script s;
    s.Enter().WaitForPreview().Click(OnSphere.X, OnSphere.Y).Do([] { SceneView.QuantizeBeside = true; });
    for (int pass = 0; pass < 400; ++pass)
        s.Do([&] {
            if (shown.empty() || shown.back() != SceneView.ShownStep) shown.push_back(SceneView.ShownStep);
            if (SceneView.ShownStep == SceneSteps - 1 && !SceneView.PicturePending) {
                fullDrawn = fullDrawn || !ShownInBlocks(2, LargeY + (LargeHeight - SceneView.Height) / 2);
                status = LargeView.DrawnStatus;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
    s.Key(27).Idle();
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "an older step never replaces a newer one";
    EXPECT_EQ(shown.back(), SceneSteps - 1);
    EXPECT_TRUE(fullDrawn);
    EXPECT_EQ(status.rfind("STONE in STONE.INC - full size in ", 0), 0u) << status;
}

TEST_F(SceneViewTest, AChangeMidRenderStartsAgainFromTheSmallestAndEscapeReturnsAtOnce) {
    SmallPictures();
    SetMode("slowlarge");
    ChooseSceneBefore();
    int stepAfterChange = -1, shownAfterChange = -1;
    pid_t sleeping = 0;
    std::string shadow;
    Script s;
    s.Enter().WaitForPreview().Click(OnSphere.X, OnSphere.Y);
    s.Do(SettleLargeView).Do(SettleLargeView);  // 1/8 and 1/4 shown; 1/2 renders for a minute
    s.Do([] { PaintTexture(63, 0, 0); }).Do([&] {
        stepAfterChange = SceneView.Step;
        shadow = ReadFileBytes(SceneView.Folder + "/STONE.INC");
        SettleLargeView();
    });
    std::string sleptBefore;  // the first 1/2 step's process, if it had started before the change ended it
    s.Do([&] {
        shownAfterChange = SceneView.ShownStep;
        sleptBefore = ReadFileBytes(SceneView.Folder + "/sleeping");
        SettleLargeView();  // 1/4 again, then 1/2 for a minute
    });
    s.Do([&] {
        Eventually([&] {
            const std::string now = ReadFileBytes(SceneView.Folder + "/sleeping");
            return now.size() > 1 && now != sleptBefore;
        });
        sleeping = std::atoi(ReadFileBytes(SceneView.Folder + "/sleeping").c_str());
    });
    s.Key(27).Idle();
    const auto start = std::chrono::steady_clock::now();
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << "a step of a minute was waited for";
    EXPECT_EQ(stepAfterChange, 0);
    EXPECT_EQ(shownAfterChange, 0);
    EXPECT_NE(shadow.find("#declare STONE =\r\ntexture {"), std::string::npos);
    EXPECT_NE(shadow.find("color rgbf<1.00 0.00 0.00 0.00>"), std::string::npos) << shadow;
    // The first 1/2 step may have been ended before it said so.
    EXPECT_TRUE(std::regex_match(Sizes(), std::regex("20\n40\n(80\n)?20\n40\n80\n"))) << Sizes();
    ASSERT_GT(sleeping, 0);
    EXPECT_TRUE(kill(sleeping, 0) == -1 && errno == ESRCH) << "leaving the view ends the step on its way";
    EXPECT_FALSE(LargeView.Open);
}

TEST_F(SceneViewTest, AnErrorIsShownWithFileAndLineAndTheLastGoodPictureStays) {
    SmallPictures();
    ChooseSceneBefore();
    std::vector<uint8_t> good, afterError;
    Script s;
    s.Enter().WaitForPreview().Click(OnSphere.X, OnSphere.Y);
    for (int step = 0; step < SceneSteps; ++step) s.Do(SettleLargeView);
    s.Do([&] {
        good = ViewPixels();
        SetMode("fail");
        PaintTexture(0, 0, 63);
    });
    s.Do(SettleLargeView).Do([&] {
        afterError = ViewPixels();
        SaveScreen("scene-error");
    });
    s.Key(13).Idle();
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    EXPECT_EQ(LargeView.DrawnStatus, "objects.inc line 12: Cannot open include file wood.inc");
    EXPECT_TRUE(afterError == good) << "the last good picture stays";
}

TEST_F(SceneViewTest, ASlowSceneIsRenderedOnlyWhenAsked) {
    SmallPictures();
    SetMode("sleepy");
    SceneView.SlowMs = 60, SceneView.ColdAllowanceMs = 0;
    ChooseSceneBefore();
    std::string status, afterChange;
    bool idleAfterChange = false;
    int shownAfterKey = -1, shownAfterButton = -1;
    Script s;
    s.Enter().WaitForPreview().Click(OnSphere.X, OnSphere.Y).Do(SettleLargeView).Do([&] {
        status = LargeView.DrawnStatus;
        PaintTexture(63, 63, 0);
    });
    s.Do([&] {
        idleAfterChange = SceneView.Job.State != JobState::Running;
        afterChange = LargeView.DrawnStatus;
    });
    s.Key('r');
    for (int step = 0; step < SceneSteps; ++step) s.Do(SettleLargeView);
    s.Do([&] {
        shownAfterKey = SceneView.ShownStep;
        PaintTexture(0, 63, 63);
    });
    s.Click(RenderButton.X, RenderButton.Y);
    for (int step = 0; step < SceneSteps; ++step) s.Do(SettleLargeView);
    s.Do([&] { shownAfterButton = SceneView.ShownStep; }).Key(27).Idle();
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    EXPECT_EQ(status, "Slow scene: its smallest picture takes over 0.1 s. Press R or click Render.");
    EXPECT_TRUE(idleAfterChange) << "a change of a slow scene waits to be asked for";
    EXPECT_EQ(afterChange, status);
    EXPECT_EQ(shownAfterKey, SceneSteps - 1);
    EXPECT_EQ(shownAfterButton, SceneSteps - 1);
    // The smallest step given up as slow may have been ended before it said so.
    EXPECT_TRUE(std::regex_match(Sizes(), std::regex("(20\n)?20\n40\n80\n160\n20\n40\n80\n160\n"))) << Sizes();
}

TEST_F(SceneViewTest, TabPicksAmongTheScenesTexturesStartingWithTheOneLastWritten) {
    SmallPictures();
    mkdir((scene_.Folder + "/woods").c_str(), 0755);
    std::string wood;
    WriteTextureDeclaration(wood, "WOOD", FlatTexture(40, 20, 0));
    WriteText(scene_.Folder + "/woods/WOOD.INC", wood);
    WriteText(scene_.Scene, ReadFileBytes(scene_.Scene) + "#include \"woods/WOOD.INC\"\nbox { -1, 1 texture { WOOD } }\n");
    LastIncludeFile = scene_.Folder + "/woods/WOOD.INC", LastIncludeTexture = "WOOD";
    ChooseSceneBefore();
    std::string first, second, woodShadow, stoneShadow;
    bool woodShadowGone = false;
    Script s;
    s.Enter().WaitForPreview().Click(OnSphere.X, OnSphere.Y).Do(SettleLargeView).Do([&] {
        first = LargeView.DrawnStatus;
        woodShadow = ReadFileBytes(SceneView.Folder + "/woods/WOOD.INC");
    });
    s.Key(9).Do(SettleLargeView).Do([&] {
        second = LargeView.DrawnStatus;
        stoneShadow = ReadFileBytes(SceneView.Folder + "/STONE.INC");
        woodShadowGone = !RegularFileExists(SceneView.Folder + "/woods/WOOD.INC");
    });
    s.Key(27).Idle();
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    EXPECT_EQ(first, "WOOD in WOOD.INC (Tab: 2 of 2) - rendering 1/4 size...");
    EXPECT_EQ(second, "STONE in STONE.INC (Tab: 1 of 2) - rendering 1/4 size...");
    EXPECT_NE(woodShadow.find("#declare WOOD ="), std::string::npos);
    EXPECT_NE(stoneShadow.find("#declare STONE ="), std::string::npos);
    EXPECT_TRUE(woodShadowGone) << "only the chosen include file is shadowed";
}

TEST_F(SceneViewTest, AMissingSceneIsSaidAndAnotherAskedFor) {
    SmallPictures();
    ChooseSceneBefore();
    LargeView.ScenePath = folder_ + "/gone.pov";
    static std::vector<std::string> prompts;
    prompts.clear();
    PromptObserver = [](const std::string&, const std::string&, const std::string& prompt, int16_t) {
        prompts.push_back(prompt);
    };
    std::string opened, notPov;
    Script s;
    s.Enter().WaitForPreview().Click(OnSphere.X, OnSphere.Y).Do(SettleLargeView).Idle().Do([&] {
        opened = LargeView.DrawnStatus;
    });
    s.Click(SceneButton.X, SceneButton.Y).Type("gone.txt\r").Idle().Do([&] { notPov = LargeView.DrawnStatus; });
    s.Click(SceneButton.X, SceneButton.Y).Type("my scenes/column.pov\r").Do(SettleLargeView).Idle();
    s.Key(27).Idle();
    const HeadlessResult r = RunVelmora(s);
    PromptObserver = nullptr;
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    EXPECT_EQ(opened, "gone.pov: no such file") << "the view opened on the sphere and says why";
    EXPECT_EQ(prompts, (std::vector<std::string>{"gone.pov: no such file - Scene file (.pov), Enter alone cancels:",
                                                 "gone.pov: no such file - Scene file (.pov), Enter alone cancels:"}));
    EXPECT_EQ(notPov, "gone.txt: not a .pov file");
    EXPECT_TRUE(LargeView.ShowScene);
    EXPECT_EQ(LargeView.ScenePath, scene_.Scene);
    EXPECT_EQ(SceneView.ShownStep, 0);
}

// ---- with the real POV-Ray ----

class ScenePovrayTest : public SceneViewTest {
protected:
    void SetUp() override {
        SceneViewTest::SetUp();
        FindRenderer();
        if (RendererPath.empty()) GTEST_SKIP() << "povray is not installed";
        SceneView.SlowMs = 60000;  // however busy the machine, this small scene is not slow
    }
};

// The ball's middle, as the screen shows it.
std::vector<int> BallColour() {
    int rgb[3];
    ShownColor(Pixels[LargeY + 240][LargeX + 320], rgb);
    return {rgb[0], rgb[1], rgb[2]};
}

TEST_F(ScenePovrayTest, ThePictureShowsTheTextureBeingEditedAndFollowsAChange) {
    const std::string objects = ReadFileBytes(scene_.Folder + "/objects.inc");
    ChooseSceneBefore();
    std::vector<int> blue, red;
    Script s;
    s.Enter().Do([] { PaintTexture(0, 0, 63); }).WaitForPreview().Click(OnSphere.X, OnSphere.Y);
    for (int step = 0; step < SceneSteps; ++step) s.Do(SettleLargeView);
    s.Do([&] {
        blue = BallColour();
        SaveScreen("scene-povray-blue");
        PaintTexture(63, 0, 0);
    });
    for (int step = 0; step < SceneSteps; ++step) s.Do(SettleLargeView);
    s.Do([&] { red = BallColour(); }).Key(27).Idle();
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    EXPECT_EQ(SceneView.ShownStep, SceneSteps - 1);
    EXPECT_EQ(blue, (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(red, (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(ReadFileBytes(scene_.Stone), scene_.StoneBytes) << "the user's include file is never written";
    EXPECT_EQ(ReadFileBytes(scene_.Folder + "/objects.inc"), objects);
}

}  // namespace
