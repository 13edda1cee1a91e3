// color_clusters_test.cpp — the ten colours that stand for a picture: flat bands found exactly, fewer colours repeated
// by their share, a photo's colours its own and ordered dark to light, the same whatever the order of the pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "editor/color_clusters.h"
#include "editor/oklab.h"

namespace {

struct Level3 {
    int R, G, B;
};

uint8_t Byte(int level) { return static_cast<uint8_t>(level * 255 / 63); }

// Pixels of each colour, as many as its count.
std::vector<uint8_t> Pixels(const std::vector<std::pair<Level3, int>>& colours) {
    std::vector<uint8_t> rgb;
    for (const auto& [c, count] : colours)
        for (int i = 0; i < count; ++i) rgb.insert(rgb.end(), {Byte(c.R), Byte(c.G), Byte(c.B)});
    return rgb;
}

std::vector<std::vector<int>> Found(const std::vector<uint8_t>& rgb) {
    ColorMapEntry out[PictureColorCount];
    EXPECT_TRUE(FindPictureColors(rgb, out));
    std::vector<std::vector<int>> found;
    for (const ColorMapEntry& e : out) found.push_back({e.R, e.G, e.B, e.Filter});
    return found;
}

TEST(ColorClusters, TenFlatColoursComeBackExactlyDarkToLight) {
    // Given light to dark and in unequal amounts; answered dark to light.
    const std::vector<Level3> bands = {{63, 63, 60}, {58, 50, 40}, {40, 46, 20}, {12, 40, 50}, {50, 20, 8},
                                       {20, 30, 12}, {30, 10, 40}, {6, 20, 6},   {10, 4, 2},   {2, 3, 10}};
    std::vector<std::pair<Level3, int>> picture;
    for (size_t i = 0; i < bands.size(); ++i) picture.push_back({bands[i], 50 + 37 * int(i)});
    std::vector<std::vector<int>> want;
    for (const Level3& b : bands) want.push_back({b.R, b.G, b.B, 0});
    std::sort(want.begin(), want.end(), [](const auto& x, const auto& y) {
        return LevelsToOkLab(x[0], x[1], x[2]).L < LevelsToOkLab(y[0], y[1], y[2]).L;
    });
    EXPECT_EQ(Found(Pixels(picture)), want);
}

TEST(ColorClusters, FewerColoursAreRepeatedByTheirShareOfThePicture) {
    const Level3 dark{5, 5, 5}, mid{30, 20, 10}, light{60, 60, 50};
    const std::vector<std::vector<int>> five = {5, {5, 5, 5, 0}}, three = {3, {30, 20, 10, 0}}, two = {2, {60, 60, 50, 0}};
    std::vector<std::vector<int>> want = five;
    want.insert(want.end(), three.begin(), three.end());
    want.insert(want.end(), two.begin(), two.end());
    EXPECT_EQ(Found(Pixels({{light, 200}, {dark, 500}, {mid, 300}})), want);
    EXPECT_EQ(Found(Pixels({{mid, 1}})), std::vector<std::vector<int>>(10, {30, 20, 10, 0}));
    ColorMapEntry untouched[PictureColorCount] = {};
    EXPECT_FALSE(FindPictureColors({}, untouched));
}

// Wood as a camera sees it: rings of light and dark brown with grain and noise, from a fixed seed.
std::vector<uint8_t> WoodPhoto(std::mt19937& random, int width, int height) {
    std::normal_distribution<double> noise(0, 6);
    std::vector<uint8_t> rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double ring = 0.5 + 0.5 * std::sin(std::hypot(x - width * 0.3, (y - height * 1.5) * 0.25) * 0.35);
            const double r = 120 + 90 * ring + noise(random), g = 70 + 60 * ring + noise(random), b = 30 + 35 * ring + noise(random);
            for (double c : {r, g, b}) rgb.push_back(static_cast<uint8_t>(std::clamp(c, 0.0, 255.0)));
        }
    return rgb;
}

TEST(ColorClusters, APhotosColoursAreItsOwnDarkToLightWhateverTheOrderOfItsPixels) {
    std::mt19937 random(7);
    const std::vector<uint8_t> photo = WoodPhoto(random, 160, 120);
    const std::vector<std::vector<int>> found = Found(photo);

    std::set<std::vector<int>> present;
    for (size_t i = 0; i < photo.size(); i += 3)
        present.insert({(photo[i] * 63 + 127) / 255, (photo[i + 1] * 63 + 127) / 255, (photo[i + 2] * 63 + 127) / 255, 0});
    double lightness = 0;
    std::set<std::vector<int>> distinct;
    for (const std::vector<int>& c : found) {
        EXPECT_TRUE(present.count(c)) << c[0] << " " << c[1] << " " << c[2] << " is no colour of the photo";
        const double l = LevelsToOkLab(c[0], c[1], c[2]).L;
        EXPECT_GE(l, lightness) << "dark to light";
        lightness = l;
        distinct.insert(c);
    }
    EXPECT_EQ(distinct.size(), 10u) << "a photo of many colours gives ten different ones";
    EXPECT_GT(LevelsToOkLab(found[9][0], found[9][1], found[9][2]).L - LevelsToOkLab(found[0][0], found[0][1], found[0][2]).L, 0.15)
        << "from the dark rings to the light ones";

    // The same pixels in another order: the same ten.
    std::vector<std::array<uint8_t, 3>> pixels;
    for (size_t i = 0; i < photo.size(); i += 3) pixels.push_back({photo[i], photo[i + 1], photo[i + 2]});
    std::shuffle(pixels.begin(), pixels.end(), random);
    std::vector<uint8_t> shuffled;
    for (const auto& p : pixels) shuffled.insert(shuffled.end(), p.begin(), p.end());
    EXPECT_EQ(Found(shuffled), found);
}

}  // namespace
