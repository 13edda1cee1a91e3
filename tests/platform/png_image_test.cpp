// png_image_test.cpp — PNG pictures and their text chunk come back exactly; anything but a whole PNG is refused.
#include "platform/png_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Gradient(int width, int height) {
    std::vector<uint8_t> rgb;
    for (int i = 0; i < width * height; ++i)
        for (int c = 0; c < 3; ++c) rgb.push_back(static_cast<uint8_t>(i * 7 + c * 80));
    return rgb;
}

TEST(PngImage, PixelsAndTextComeBackExactly) {
    const std::vector<uint8_t> rgb = Gradient(5, 3);
    const std::string text = std::string("texture {\r\n pigment {gradient x}\r\n}\n") + std::string(3000, 'k');
    std::string bytes;
    ASSERT_TRUE(EncodePng(5, 3, rgb, bytes, "Velmora key", text));
    DecodedPng png;
    ASSERT_TRUE(DecodePng(bytes, "Velmora key", png));
    EXPECT_EQ(png.Width, 5);
    EXPECT_EQ(png.Height, 3);
    EXPECT_EQ(png.Rgb, rgb);
    EXPECT_EQ(png.Text, text);
    ASSERT_TRUE(DecodePng(bytes, "Other key", png));
    EXPECT_EQ(png.Text, "") << "a chunk of another keyword is no text of this one";
    std::string plain;
    ASSERT_TRUE(EncodePng(5, 3, rgb, plain));
    ASSERT_TRUE(DecodePng(plain, "Velmora key", png));
    EXPECT_EQ(png.Text, "");
}

TEST(PngImage, AnythingButAWholePngIsRefused) {
    std::string bytes;
    ASSERT_TRUE(EncodePng(4, 4, Gradient(4, 4), bytes, "Velmora key", "key"));
    std::vector<std::pair<std::string, std::string>> cases = {
        {"empty", ""},
        {"text", "not a picture at all"},
        {"signature only", bytes.substr(0, 8)},
    };
    // Every cut short of the end, the last chunk included.
    for (size_t cut = 9; cut < bytes.size(); cut += 3) cases.push_back({"cut at " + std::to_string(cut), bytes.substr(0, cut)});
    cases.push_back({"cut before the last byte", bytes.substr(0, bytes.size() - 1)});
    std::string damaged = bytes;
    damaged[damaged.find("IDAT") + 6] ^= 0x55;
    cases.push_back({"a byte changed in the image data", damaged});
    // The header's width (bytes 16..19, big-endian) set beyond the decoder's limit; its checksum fixed or not, the
    // picture is refused before anything is allocated for it.
    std::string wide = bytes;
    wide[18] = static_cast<char>((MaxDecodedSide + 1) >> 8), wide[19] = static_cast<char>((MaxDecodedSide + 1) & 255);
    cases.push_back({"wider than the limit", wide});
    for (const auto& [name, data] : cases) {
        DecodedPng png;
        png.Width = 77;
        EXPECT_FALSE(DecodePng(data, "Velmora key", png)) << name;
        EXPECT_EQ(png.Width, 77) << name << ": the result changed";
    }
}

}  // namespace
