// quantizer_test.cpp — the colour budget and the slots are never exceeded; real renders keep their look.
#include "render/quantizer.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "preview/preview_fixture.h"

namespace {

// Puts made-up pictures and real renders through QuantizeImages with a list of permitted palette
// slots, then checks what comes back. Colors and Slots run in parallel, and a pixel's index is a
// slot number, not a position in Colors. The made-up pictures test the hard limits, while the
// renders are rebuilt from the palette and measured against their originals. MakeImage gives paint
// a pointer to the three bytes of one pixel, row after row.
RgbImage MakeImage(int w, int h, const std::function<void(int, int, uint8_t*)>& paint) {
    RgbImage image;
    image.Width = w, image.Height = h;
    image.Pixels.resize(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) paint(x, y, &image.Pixels[(size_t(y) * w + x) * 3]);
    return image;
}

TEST(QuantizerTest, SlotLists) {
    // The slots the main screen owns number 16 + 10 + 3 + 64 = 93, and 256 - 93 = 163, so the
    // thumbnails get exactly the remainder.
    const std::vector<uint8_t> thumb = ThumbnailSlots();
    EXPECT_EQ(thumb.size(), 163u);
    for (uint8_t s : thumb) {
        const bool mainOwns = s <= 15 || (s >= 21 && s <= 30) || (s >= 40 && s <= 42) || (s >= 100 && s <= 163);
        EXPECT_FALSE(mainOwns) << int(s);
    }
    EXPECT_EQ(LargeViewSlots().size(), 240u);
    EXPECT_EQ(LargeViewSlots().front(), 16);
}

// Noise has far more colours than slots; a flat picture has one; tiny budgets must still hold.
TEST(QuantizerTest, NeverMoreColoursThanSlotsNorAnIndexOutsideThem) {
    // The fixed seed makes the noise the same on every run, so a failure can be repeated.
    std::mt19937 random(7);
    const RgbImage noise = MakeImage(105, 105, [&](int, int, uint8_t* p) {
        for (int c = 0; c < 3; ++c) p[c] = uint8_t(random());
    });
    // Dividing by 104, the last coordinate, stretches both channels over the full 0 to 255; the
    // step is above 2, so all 11025 pixels differ in colour.
    const RgbImage ramp = MakeImage(105, 105, [](int x, int y, uint8_t* p) {
        p[0] = uint8_t(x * 255 / 104), p[1] = uint8_t(y * 255 / 104), p[2] = 128;
    });
    const RgbImage flat = MakeImage(30, 20, [](int, int, uint8_t* p) { p[0] = 10, p[1] = 200, p[2] = 77; });
    const std::vector<uint8_t> thumb = ThumbnailSlots();
    // A single slot forces a whole pair of pictures into one colour, the tightest budget tried.
    const std::vector<std::vector<uint8_t>> budgets = {thumb, {200}, {16, 17, 18, 19, 20}, LargeViewSlots()};
    for (const auto& slots : budgets)
        for (const auto& pair : std::vector<std::vector<const RgbImage*>>{{&noise, &ramp}, {&flat}, {&flat, &noise}}) {
            const QuantizedImages q = QuantizeImages(pair, slots);
            ASSERT_LE(q.Colors.size(), slots.size());
            ASSERT_EQ(q.Slots.size(), q.Colors.size());
            ASSERT_EQ(q.Indices.size(), pair.size());
            // Built from the slots handed back, not those offered: an index into an offered slot
            // that got no colour must fail too.
            const std::set<uint8_t> allowed(q.Slots.begin(), q.Slots.end());
            for (const uint8_t s : q.Slots) EXPECT_TRUE(std::count(slots.begin(), slots.end(), s));
            for (size_t k = 0; k < pair.size(); ++k) {
                // Checked per picture because flat and noise differ in size, 600 against 11025
                // pixels, yet share one palette.
                ASSERT_EQ(q.Indices[k].size(), size_t(pair[k]->Width) * pair[k]->Height);
                for (uint8_t index : q.Indices[k]) ASSERT_TRUE(allowed.count(index)) << int(index);
            }
            for (const PaletteEntry& e : q.Colors) EXPECT_TRUE(e.R <= 63 && e.G <= 63 && e.B <= 63);
        }
}

// One input colour must give one palette entry, so dithering may not invent neighbours. On the 0
// to 63 scale 255 becomes 63, and 130 becomes 32.
TEST(QuantizerTest, FlatPictureKeepsItsColourExactlyToSixBits) {
    const RgbImage flat = MakeImage(8, 8, [](int, int, uint8_t* p) { p[0] = 255, p[1] = 0, p[2] = 130; });
    const QuantizedImages q = QuantizeImages({&flat}, ThumbnailSlots());
    ASSERT_EQ(q.Colors.size(), 1u);
    EXPECT_EQ(q.Colors[0].R, 63);
    EXPECT_EQ(q.Colors[0].G, 0);
    EXPECT_EQ(q.Colors[0].B, 32);
}

struct Material {
    // Ends up in the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* Name;
    // A plain function pointer, so the lambdas below cannot capture anything.
    void (*Arrange)(TextureParams_t&);
};

class QuantizerRenderTest : public PreviewTest, public ::testing::WithParamInterface<Material> {};

// A real thumbnail pair of each material, quantized together as the preview does, looks like the original.
TEST_P(QuantizerRenderTest, DitheredThumbnailsKeepFortyFiveDecibels) {
    if (RendererPath.empty()) GTEST_SKIP() << "povray is not installed";
    GetParam().Arrange(TextureParams);
    RgbImage sphere, cube;
    std::string error;
    RenderRequest request = ThumbnailRequest();
    ASSERT_TRUE(RenderTextureNow(request, sphere, error)) << error;
    request.Shape = PreviewShape::Cube;
    ASSERT_TRUE(RenderTextureNow(request, cube, error)) << error;
    const QuantizedImages q = QuantizeImages({&sphere, &cube}, ThumbnailSlots());
    const RgbImage* originals[2] = {&sphere, &cube};
    for (int k = 0; k < 2; ++k) {
        RgbImage shown = *originals[k];
        for (size_t i = 0; i < q.Indices[k].size(); ++i) {
            // Turns the slot number back into a position: with Slots 16, 17, 20 an index of 20
            // gives position 2, the place of its colour in Colors.
            const size_t slot = std::find(q.Slots.begin(), q.Slots.end(), q.Indices[k][i]) - q.Slots.begin();
            const PaletteEntry& e = q.Colors[slot];
            shown.Pixels[i * 3] = ShownLevel(e.R);
            shown.Pixels[i * 3 + 1] = ShownLevel(e.G);
            shown.Pixels[i * 3 + 2] = ShownLevel(e.B);
        }
        // With a peak of 255, 45 decibels allows a root mean square error of about 1.4 levels.
        EXPECT_GE(BlurredPsnr(*originals[k], shown), 45.0) << GetParam().Name << (k ? " cube" : " sphere");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Materials, QuantizerRenderTest,
    ::testing::Values(Material{"granite",
                               [](TextureParams_t& t) {
                                   // The pattern is a global of its own, not a field of t.
                                   PatternIndex = PatternNumber("granite");
                                   t.Bump = 0.6, t.BSca = 0.3, t.Phon = 0.5;
                               }},
                      Material{"glass",
                               [](TextureParams_t& t) {
                                   for (int i = 1; i <= 10; ++i) t.ColorMap[i] = {58, 62, 60, 90};
                                   t.Refr = 1, t.Refl = 0.1, t.Phon = 0.9, t.PSiz = 80, t.Diff = 0.1;
                               }},
                      Material{"chrome",
                               [](TextureParams_t& t) {
                                   for (int i = 1; i <= 10; ++i) t.ColorMap[i] = {40, 40, 44, 0};
                                   t.Refl = 0.85, t.Spec = 0.8, t.Roug = 0.01, t.Diff = 0.2, t.Ambi = 0.05;
                               }}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
