// preview_fixture.h — preview tests: the preview on for the test only, and nothing of it left behind afterwards.
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "output/output_fixture.h"
#include "platform/graphics.h"
#include "platform/process.h"
#include "preview/preview.h"
#include "render/render_texture.h"
#include "render/warm_renderers.h"

// The 8-bit colour the window shows for a palette entry.
inline void ShownColor(uint8_t index, int rgb[3]) {
    const PaletteEntry& e = Palette[index];
    rgb[0] = ShownLevel(e.R), rgb[1] = ShownLevel(e.G), rgb[2] = ShownLevel(e.B);
}

// A waited-for render made as the thumbnails are: their size, no anti-aliasing.
inline RenderRequest ThumbnailRequest() {
    RenderRequest request;
    request.Width = request.Height = ThumbnailSize;
    request.Antialias = false;
    return request;
}

// A thumbnail as the screen shows it, through the palette.
inline RgbImage ThumbnailOnScreen(int which) {
    RgbImage image;
    image.Width = image.Height = ThumbnailSize;
    for (int y = 0; y < ThumbnailSize; ++y)
        for (int x = 0; x < ThumbnailSize; ++x) {
            int rgb[3];
            ShownColor(Pixels[ThumbnailY + y][ThumbnailX[which] + x], rgb);
            for (int c : rgb) image.Pixels.push_back(uint8_t(c));
        }
    return image;
}

// Mean colour of a square of a picture (x, y its centre, r its half side).
inline void MeanColor(const RgbImage& image, int cx, int cy, int r, double mean[3]) {
    mean[0] = mean[1] = mean[2] = 0;
    int n = 0;
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x, ++n)
            for (int c = 0; c < 3; ++c) mean[c] += image.Pixels[(size_t(y) * image.Width + x) * 3 + c];
    for (int c = 0; c < 3; ++c) mean[c] /= n;
}

// PSNR of two pictures after a 3×3 box blur of each (the eye's view of a dither), in dB.
inline double BlurredPsnr(const RgbImage& a, const RgbImage& b) {
    double squared = 0;
    long n = 0;
    for (int y = 1; y + 1 < a.Height; ++y)
        for (int x = 1; x + 1 < a.Width; ++x)
            for (int c = 0; c < 3; ++c) {
                double sa = 0, sb = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const size_t i = (size_t(y + dy) * a.Width + (x + dx)) * 3 + c;
                        sa += a.Pixels[i], sb += b.Pixels[i];
                    }
                const double d = (sa - sb) / 9;
                squared += d * d, ++n;
            }
    const double mse = squared / double(n);
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// True when no child process of this test program exists any more, running or unreaped.
inline bool NoChildProcesses() { return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }

// Children that render a picture of their own: all but the warm renderers, which stay for the next picture.
inline int RenderProcesses() { return LiveProcessCount() - WarmRendererCount(); }

// The preview on, with a renderer of the test's choosing; afterwards it is stopped and must leave nothing behind.
class PreviewTest : public ScratchFolderTest {
protected:
    void SetUp() override {
        ScratchFolderTest::SetUp();
        PreviewEnabled = true;
        Preview.TimeoutMs = 5000;
        FindRenderer();
    }
    void TearDown() override {
        StopPreview();
        PreviewEnabled = false;
        RendererPath.clear();
        Preview.TimeoutMs = 5000;
        EXPECT_EQ(LiveProcessCount(), 0);
        EXPECT_TRUE(LiveTempFolders().empty());
        EXPECT_TRUE(NoChildProcesses());
        ScratchFolderTest::TearDown();
    }
};
