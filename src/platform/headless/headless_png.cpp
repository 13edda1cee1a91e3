// headless_png.cpp — writes the framebuffer or a part of it, through the palette, as a PNG for people to look at.
#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/graphics.h"
#include "platform/headless/headless.h"

bool WriteFramePng(const std::string& path, int scale) { return WriteRegionPng(path, 0, 0, ScreenWidth, ScreenHeight, scale); }

bool WriteRegionPng(const std::string& path, int left, int top, int width, int height, int scale) {
    if (scale < 1) scale = 1;
    if (left < 0 || top < 0 || width < 1 || height < 1 || left + width > ScreenWidth || top + height > ScreenHeight)
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    const int w = width * scale, h = height * scale;
    png_init_io(png, file);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(w) * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const PaletteEntry& c = Palette[Pixels[top + y / scale][left + x / scale]];
            row[x * 3 + 0] = static_cast<png_byte>(c.R * 255 / 63);
            row[x * 3 + 1] = static_cast<png_byte>(c.G * 255 / 63);
            row[x * 3 + 2] = static_cast<png_byte>(c.B * 255 / 63);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}
