// large_view_test.cpp — the large preview: opened from a thumbnail, shape and backdrop chosen, and "Main" back
// exactly as it was, pixels and palette, however the user returns.
#include "preview/large_view.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "preview/preview_fixture.h"

namespace {

// Byte copies of the screen and the palette, compared whole. The members hide the globals of the
// same names, so Take needs the :: to reach the live ones.
struct Snapshot {
    std::vector<uint8_t> Pixels;
    std::vector<uint8_t> Palette;
    void Take() {
        Pixels.assign(&::Pixels[0][0], &::Pixels[0][0] + sizeof ::Pixels);
        Palette.assign(reinterpret_cast<const uint8_t*>(::Palette), reinterpret_cast<const uint8_t*>(::Palette) + sizeof ::Palette);
    }
};

// A point 50 pixels in from the corner of a thumbnail; the first opens the view on the sphere, the
// second on the cube.
const HeadlessPoint OnSphere{ThumbnailX[0] + 50, ThumbnailY + 50};
const HeadlessPoint OnCube{ThumbnailX[1] + 50, ThumbnailY + 50};
const HeadlessPoint BothButton{315, 525}, SkyButton{527, 525}, BackButton{684, 525};

// Makes the renderer a shell script that finds its output name and size in POV-Ray's options ($o, $w, $h) and
// then runs body.
void UseStandIn(const std::string& path, const std::string& body) {
    // The shell takes the first pattern that matches, so +WT* has to come before +W*, or a thread
    // count would be read as the width. "+W640" leaves w=640. The temporary stream is closed at
    // the end of this statement, so the script is complete before anything can start it.
    std::ofstream(path) << "#!/bin/sh\nfor a; do case \"$a\" in +WT*) ;; +O*) o=\"${a#+O}\";; +W*) w=\"${a#+W}\";;"
                           " +H*) h=\"${a#+H}\";; esac; done\n"
                        << body;
    // A script can only be started by its path if it is executable.
    chmod(path.c_str(), 0755);
    RendererPath = path;
}

RgbImage LargeOnScreen() {
    RgbImage image;
    image.Width = LargeWidth, image.Height = LargeHeight;
    for (int y = 0; y < LargeHeight; ++y)
        for (int x = 0; x < LargeWidth; ++x) {
            int rgb[3];
            // The screen holds palette indices, so each is turned into the colour it shows now;
            // the picture must be read while the view's palette is still in place.
            ShownColor(Pixels[LargeY + y][LargeX + x], rgb);
            for (int c : rgb) image.Pixels.push_back(uint8_t(c));
        }
    return image;
}

class LargeViewPovrayTest : public PreviewTest {
protected:
    void SetUp() override {
        PreviewTest::SetUp();
        if (RendererPath.empty()) GTEST_SKIP() << "povray is not installed";
        // LargeView is global and keeps the shape and backdrop chosen by an earlier test, so each
        // test starts from a fresh state.
        LargeView = LargeViewState{};
    }
};

TEST_F(LargeViewPovrayTest, ShowsTheTextureLargeInEachShapeAndReturnsToMainUnchanged) {
    Snapshot before, after;
    double sphereMiddle[3] = {0, 0, 0};
    PaletteEntry standard[16];
    bool openedAsBoth = false;
    Script s;
    // The steps are only queued here and run inside RunVelmora. The lambdas hold references to the
    // locals above, which have their values only after that call.
    s.Enter()
        .Do([] {
            // Makes the pigment plain red, so that the middle of the sphere can be told from a
            // wrong picture by its red channel alone.
            for (int i = 1; i <= 10; ++i) TextureParams.ColorMap[i] = {63, 0, 0, 0};
        })
        .WaitForPreview()
        .Do([&] {
            before.Take();
            std::memcpy(standard, Palette, sizeof standard);
        })
        .Click(OnSphere.X, OnSphere.Y)
        .Do(SettleLargeView)
        .Idle()
        .Do([&] {
            MeanColor(LargeOnScreen(), 320, 250, 20, sphereMiddle);
            SaveScreen("large-sphere-wall");
        })
        .Click(BothButton.X, BothButton.Y)
        .Click(SkyButton.X, SkyButton.Y)
        .Do(SettleLargeView)
        .Idle()
        .Do([&] {
            // Noted while the view is still open, before Enter leaves it.
            openedAsBoth = LargeView.Shape == PreviewShape::Both && LargeView.Backdrop == PreviewBackdrop::Sky;
            SaveScreen("large-both-sky");
        })
        .Key(13)
        .Do([&] { after.Take(); });
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    EXPECT_GT(sphereMiddle[0], sphereMiddle[1] + 60);
    EXPECT_GT(sphereMiddle[0], sphereMiddle[2] + 60);
    EXPECT_TRUE(openedAsBoth);
    EXPECT_EQ(LargeView.DrawnStatus, "");
    EXPECT_TRUE(before.Pixels == after.Pixels) << "Main's pixels changed";
    EXPECT_TRUE(before.Palette == after.Palette) << "Main's palette changed";
    EXPECT_EQ(std::memcmp(standard, before.Palette.data(), sizeof standard), 0);
    EXPECT_EQ(RenderProcesses(), 0);
}

// Leave adds to the script the steps that go back to "Main"; Name becomes part of the test's name.
struct Way {
    const char* Name;
    std::function<void(Script&)> Leave;
};

// Derived from PreviewTest directly, not from the fixture above, so these tests run without
// POV-Ray.
class LargeViewReturnTest : public PreviewTest, public ::testing::WithParamInterface<Way> {};

// A stand-in that paints a flat picture quickly, so returning can be tested on each path.
TEST_P(LargeViewReturnTest, EveryWayBackLeavesMainAsItWas) {
    // Writes a binary PPM with every byte octal 220, that is 144, a flat grey. It goes to $o.p
    // first and is then renamed, so the output name never holds half a picture.
    UseStandIn(folder_ + "/flat", "printf 'P6\\n%s %s\\n255\\n' $w $h > $o.p;"
                                  " head -c $((w*h*3)) /dev/zero | tr '\\0' '\\220' >> $o.p; mv $o.p $o\n");
    LargeView = LargeViewState{};
    Snapshot before, after;
    // Starts at -1 so that a step that never ran fails the check against 16.
    int viewPixel = -1;
    Script s;
    bool cubeFirst = false;
    s.Enter().WaitForPreview().Do([&] { before.Take(); }).Click(OnCube.X, OnCube.Y).Do(SettleLargeView).Idle().Do([&] {
        viewPixel = Pixels[LargeY + 100][LargeX + 100];
        cubeFirst = LargeView.Shape == PreviewShape::Cube;
    });
    GetParam().Leave(s);
    s.Do([&] { after.Take(); }).Idle();
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    EXPECT_GE(viewPixel, 16) << "the large picture was drawn with the view's own palette entries";
    EXPECT_TRUE(cubeFirst) << "the cube's thumbnail opens the view on the cube";
    EXPECT_FALSE(LargeView.Open);
    EXPECT_TRUE(before.Pixels == after.Pixels);
    EXPECT_TRUE(before.Palette == after.Palette);
}

// While the full picture is still on its way, the quarter-size one is shown enlarged, in blocks of four.
TEST_F(PreviewTest, CoarsePictureComesFirst) {
    // Only the full-size render, 640 wide or more, hangs; exec replaces the shell with sleep, so
    // ending that one process leaves no child behind. The smaller picture is random noise, because
    // a flat one would pass the block check without being enlarged.
    UseStandIn(folder_ + "/slowlarge", "[ $w -ge 640 ] && exec sleep 60\n"
                                       "printf 'P6\\n%s %s\\n255\\n' $w $h > $o.p; head -c $((w*h*3)) /dev/urandom >> $o.p;"
                                       " mv $o.p $o\n");
    LargeView = LargeViewState{};
    bool blocks = true;
    std::string status;
    Script s;
    s.Enter().WaitForPreview().Click(OnSphere.X, OnSphere.Y).Do([] {
        // Waits for the coarse job alone, since the full one sleeps for a minute. The job has to
        // be polled in the loop for its state to move on.
        while (LargeView.Coarse.State == JobState::Running) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            PollRenderJob(LargeView.Coarse);
        }
    });
    s.Idle().Do([&] {
        status = LargeView.DrawnStatus;
        // Dividing and multiplying by CoarseScale rounds down to the block's first pixel: with 4,
        // column 7 is compared with column 4.
        for (int y = 0; y < LargeHeight; ++y)
            for (int x = 0; x < LargeWidth; ++x)
                blocks = blocks && Pixels[LargeY + y][LargeX + x] ==
                                       Pixels[LargeY + y / CoarseScale * CoarseScale][LargeX + x / CoarseScale * CoarseScale];
        SaveScreen("large-coarse");
    });
    s.Key(27).Idle();
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    EXPECT_EQ(status, "Rendering...");
    EXPECT_TRUE(blocks);
    EXPECT_EQ(RenderProcesses(), 0) << "leaving the view ends the full render";
}

// The last function turns each Name into a test name, so names must be unique and hold only
// letters and digits. The fourth way sends an extended key, 0 then 72, before Escape.
INSTANTIATE_TEST_SUITE_P(Ways, LargeViewReturnTest,
                         ::testing::Values(Way{"Enter", [](Script& s) { s.Key(13); }},
                                           Way{"Escape", [](Script& s) { s.Key(27); }},
                                           Way{"Back", [](Script& s) { s.Click(BackButton.X, BackButton.Y); }},
                                           Way{"ExtendedKeyThenEscape", [](Script& s) { s.Key(0).Key(72).Key(27); }}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
