// rgb_image_test.cpp — a PPM still being written is told apart from a complete one and from a bad one.
#include "render/rgb_image.h"

#include <gtest/gtest.h>

namespace {

// Feeds ParsePpm byte strings made of a header and a chosen number of identical pixel bytes,
// always asking for a 2 by 2 picture. A file that could still grow into a valid one must be
// Incomplete, and one that no further bytes can mend must be Bad.
std::string Ppm(const std::string& header, size_t pixelBytes) { return header + std::string(pixelBytes, '\x7f'); }

TEST(PpmTest, CompleteIncompleteAndBadFiles) {
    struct Case {
        const char* Name;
        std::string Bytes;
        PpmState Expected;
    };
    // A 2 by 2 picture needs 2 * 2 * 3 = 12 bytes, so 11 is one short. The 18 and 24 byte cases
    // have full pixel data for their own headers, leaving size or sample depth as the only reason
    // to refuse.
    const Case cases[] = {
        {"empty file", "", PpmState::Incomplete},
        {"header cut in a number", "P6\n2 ", PpmState::Incomplete},
        {"header without its last blank", "P6\n2 2\n255", PpmState::Incomplete},
        {"pixels missing", Ppm("P6\n2 2\n255\n", 11), PpmState::Incomplete},
        {"complete", Ppm("P6\n2 2\n255\n", 12), PpmState::Complete},
        {"complete with POV-Ray's comment", Ppm("P6\n# Software: POV-Ray\n2 2\n255\n", 12), PpmState::Complete},
        {"other size", Ppm("P6\n3 2\n255\n", 18), PpmState::Bad},
        {"16-bit samples", Ppm("P6\n2 2\n65535\n", 24), PpmState::Bad},
        {"not a PPM", "PNG image data", PpmState::Bad},
        {"letters in the header", "P6\nab 2\n255\n", PpmState::Bad},
    };
    for (const Case& c : cases) {
        RgbImage image;
        EXPECT_EQ(ParsePpm(c.Bytes, 2, 2, image), c.Expected) << c.Name;
        if (c.Expected == PpmState::Complete) {
            EXPECT_EQ(image.Width, 2);
            EXPECT_EQ(image.Pixels, std::vector<uint8_t>(12, 0x7f)) << c.Name;
        }
    }
}

}  // namespace
