// preview_povray_test.cpp — the preview with the real POV-Ray on the headless backend: colours, transparency,
// the palette entries "Main" owns, a burst of changes of which only the last is shown, and warm renderers that
// draw what a POV-Ray started for the picture alone draws.
#include <gtest/gtest.h>

#include "editor/patterns.h"
#include "preview/preview_fixture.h"
#include "render/scene.h"
#include "render/warm_renderers.h"

namespace {

class PreviewPovrayTest : public PreviewTest {
protected:
    void SetUp() override {
        PreviewTest::SetUp();
        if (RendererPath.empty()) GTEST_SKIP() << "povray is not installed";
    }
};

void Paint(int r, int g, int b, int filter) {
    for (int i = 1; i <= 10; ++i) TextureParams.ColorMap[i] = {int16_t(r), int16_t(g), int16_t(b), int16_t(filter)};
}

// The lit middle of the sphere in the left thumbnail.
void SphereMiddle(double mean[3]) { MeanColor(ThumbnailOnScreen(0), 50, 50, 8, mean); }

// Brightness range over the middle of the left thumbnail: a checker seen through the sphere has a wide one.
int MiddleContrast() {
    const RgbImage image = ThumbnailOnScreen(0);
    int low = 255, high = 0;
    for (int y = 35; y <= 70; ++y)
        for (int x = 35; x <= 70; ++x) {
            const uint8_t* p = &image.Pixels[(size_t(y) * image.Width + x) * 3];
            const int v = (p[0] + p[1] + p[2]) / 3;
            low = std::min(low, v), high = std::max(high, v);
        }
    return high - low;
}

TEST_F(PreviewPovrayTest, RedAndBlueTexturesShowOnTheSphereWithoutTouchingMainsColours) {
    PaletteEntry owned[256];
    double red[3], blue[3];
    std::string statusWhileRendering;
    Script s;
    s.Enter()
        .Do([&] {
            std::copy(Palette, Palette + 256, owned);
            statusWhileRendering = Preview.DrawnStatus;
            Paint(63, 0, 0, 0);
        })
        .WaitForPreview()
        .Do([&] { SphereMiddle(red); SaveScreen("preview-red"); Paint(0, 0, 63, 0); })
        .WaitForPreview()
        .Do([&] { SphereMiddle(blue); SaveScreen("preview-blue"); });
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    EXPECT_EQ(statusWhileRendering, "Rendering...");
    EXPECT_GT(red[0], red[1] + 60);
    EXPECT_GT(red[0], red[2] + 60);
    EXPECT_GT(blue[2], blue[0] + 60);
    EXPECT_GT(blue[2], blue[1] + 60);
    EXPECT_EQ(Preview.DrawnStatus, "");
    for (const auto& row : PixelRows(StatusX1, StatusY1, StatusX2, StatusY2, "0123456789"))
        EXPECT_EQ(row, std::string(row.size(), '7'));
    const std::vector<uint8_t> free = ThumbnailSlots();
    for (int i = 0; i < 256; ++i) {
        if (std::count(free.begin(), free.end(), i)) continue;
        EXPECT_TRUE(Palette[i].R == owned[i].R && Palette[i].G == owned[i].G && Palette[i].B == owned[i].B) << i;
    }
}

TEST_F(PreviewPovrayTest, FullFilterShowsTheCheckerWallThroughTheSphere) {
    int opaque = 0, clear = 0;
    Script s;
    s.Enter()
        .Do([] { Paint(63, 63, 63, 0); })
        .WaitForPreview()
        .Do([&] { opaque = MiddleContrast(); Paint(63, 63, 63, 100); })
        .WaitForPreview()
        .Do([&] { clear = MiddleContrast(); SaveScreen("preview-filter"); });
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    EXPECT_LT(opaque, 90);
    EXPECT_GT(clear, 100);
}

// Twenty clicks on the pattern button, faster than any render: the pictures end up showing the last pattern.
TEST_F(PreviewPovrayTest, BurstOfTwentyChangesShowsExactlyTheLast) {
    Script s;
    s.Enter().WaitForPreview();
    for (int i = 0; i < 20; ++i) s.Click(50, 70);
    s.WaitForPreview().Idle();
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    ASSERT_EQ(PatternIndex, 6);  // twenty steps on from "gradient x" through the fifteen patterns
    EXPECT_EQ(Preview.ShownText, PreviewTextureText());
    EXPECT_EQ(Preview.DrawnStatus, "");

    RgbImage last, first;
    std::string error;
    const RenderRequest request = ThumbnailRequest();
    ASSERT_TRUE(RenderTextureNow(request, last, error)) << error;
    PatternIndex = 5;
    ASSERT_TRUE(RenderTextureNow(request, first, error)) << error;
    const RgbImage shown = ThumbnailOnScreen(0);
    const double toLast = BlurredPsnr(shown, last), toPrevious = BlurredPsnr(shown, first);
    EXPECT_GT(toLast, 40.0);
    EXPECT_GT(toLast, toPrevious + 10) << "the picture is not clearly the last state's";
}

// Waiting renderers get the change: their pictures are those of POV-Ray runs of their own, for both shapes.
TEST_F(PreviewPovrayTest, WarmRenderersDrawWhatARunOfItsOwnDraws) {
    uint32_t handed = 0;
    RgbImage shown[2];
    Script s;
    s.Enter().WaitForPreview().Do([&] {
        ASSERT_TRUE(Eventually([] {
            PollPreview();
            return WaitingWarmRenderers() >= 2;
        }));
        handed = WarmRendererStats.HandedOver;
        PatternIndex = MandelPattern;
        TextureParams.Bump = 0.6, TextureParams.Phon = 0.8;
        Paint(50, 20, 5, 0);
        TextureParams.ColorMap[4] = {10, 40, 60, 0};
    });
    s.WaitForPreview().Idle().Do([&] {
        for (int k = 0; k < 2; ++k) shown[k] = ThumbnailOnScreen(k);
    });
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    EXPECT_EQ(WarmRendererStats.HandedOver, handed + 2) << "both thumbnails came from waiting renderers";
    RenderRequest request = ThumbnailRequest();
    for (int k = 0; k < 2; ++k) {
        request.Shape = k == 0 ? PreviewShape::Sphere : PreviewShape::Cube;
        RgbImage alone;
        std::string error;
        ASSERT_TRUE(RenderTextureNow(request, alone, error)) << error;
        EXPECT_GT(BlurredPsnr(shown[k], alone), 40.0) << (k == 0 ? "sphere" : "cube");
    }
}

}  // namespace
