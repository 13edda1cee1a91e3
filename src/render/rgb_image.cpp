// rgb_image.cpp — the PPM reader: the header tells the full size, so a file still being written is recognised.
#include "render/rgb_image.h"

#include <cctype>

namespace {
// Parses the header; answers the offset of the first pixel byte, or 0 when the header is incomplete or bad.
size_t ParseHeader(const std::string& b, int& width, int& height, bool& bad) {
    bad = false;
    if (b.size() < 2) return 0;
    if (b[0] != 'P' || b[1] != '6') {
        bad = true;
        return 0;
    }
    size_t i = 2;
    long values[3];
    for (long& value : values) {
        for (;;) {
            while (i < b.size() && std::isspace(static_cast<unsigned char>(b[i]))) ++i;
            if (i < b.size() && b[i] == '#') {
                while (i < b.size() && b[i] != '\n') ++i;
                continue;
            }
            break;
        }
        if (i >= b.size()) return 0;
        if (!std::isdigit(static_cast<unsigned char>(b[i]))) {
            bad = true;
            return 0;
        }
        value = 0;
        while (i < b.size() && std::isdigit(static_cast<unsigned char>(b[i]))) {
            value = value * 10 + (b[i] - '0');
            // Checked at every digit, so value stays at or below 1000009 and fits a 32-bit long
            // however many digits come.
            if (value > 100000) {
                bad = true;
                return 0;
            }
            ++i;
        }
        // A number that ends with the bytes may still grow, "64" into "640", so it counts as
        // incomplete. It also means b[i] exists for the check after the loop.
        if (i >= b.size()) return 0;
    }
    if (values[2] != 255 || values[0] <= 0 || values[1] <= 0 || !std::isspace(static_cast<unsigned char>(b[i]))) {
        bad = true;
        return 0;
    }
    width = static_cast<int>(values[0]), height = static_cast<int>(values[1]);
    // One blank byte parts the header from the pixels: "P6\n2 1\n255\n" gives 11.
    return i + 1;
}
}  // namespace

PpmState ParsePpm(const std::string& bytes, int width, int height, RgbImage& image) {
    int w = 0, h = 0;
    bool bad = false;
    size_t start = ParseHeader(bytes, w, h, bad);
    if (bad) return PpmState::Bad;
    if (start == 0) return PpmState::Incomplete;
    // Tested before the length, so a picture of another size is bad at once and not waited for.
    if (w != width || h != height) return PpmState::Bad;
    const size_t size = static_cast<size_t>(w) * h * 3;
    // A 2×1 picture after an 11-byte header needs 17 bytes; later bytes are ignored. image keeps
    // its old contents unless the answer is Complete.
    if (bytes.size() < start + size) return PpmState::Incomplete;
    image.Width = w, image.Height = h;
    image.Pixels.assign(bytes.begin() + static_cast<long>(start), bytes.begin() + static_cast<long>(start + size));
    return PpmState::Complete;
}
