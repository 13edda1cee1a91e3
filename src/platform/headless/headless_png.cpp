// headless_png.cpp — writes the framebuffer or a part of it, through the palette, as a PNG for people to look at.
#include <fstream>
#include <vector>

#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/png_image.h"

// Checks the rectangle, expands palette indices to RGB in memory, encodes them, and only then
// opens the file, so a rejected rectangle or failed encoding leaves an existing file untouched.
// The whole frame takes the same path.
bool WriteFramePng(const std::string& path, int scale) { return WriteRegionPng(path, 0, 0, ScreenWidth, ScreenHeight, scale); }

bool WriteRegionPng(const std::string& path, int left, int top, int width, int height, int scale) {
    if (scale < 1) scale = 1;
    if (left < 0 || top < 0 || width < 1 || height < 1 || left + width > ScreenWidth || top + height > ScreenHeight)
        return false;
    const int w = width * scale, h = height * scale;
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Integer division repeats each source pixel scale times both ways: at scale 2 and
            // left 10, x 0 and 1 read column 10, x 2 and 3 column 11.
            const PaletteEntry& c = Palette[Pixels[top + y / scale][left + x / scale]];
            rgb.push_back(ShownLevel(c.R));
            rgb.push_back(ShownLevel(c.G));
            rgb.push_back(ShownLevel(c.B));
        }
    std::string bytes;
    if (!EncodePng(w, h, rgb, bytes)) return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write error still shows in the result.
    file.close();
    return static_cast<bool>(file);
}
