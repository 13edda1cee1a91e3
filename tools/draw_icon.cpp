// draw_icon.cpp — the program's icon and its texture files' icon, drawn at build time by its own drawing code on
// the headless backend: a raised grey button holding the "Velmora" label's script V over the default colour map, red
// to blue; and a sheet of paper with a folded corner holding the same V and colours, clear around the sheet.
// Usage: draw_icon FOLDER SIZE... writes FOLDER/velmora-SIZE.png and FOLDER/application-x-velmora-texture-SIZE.png
// for each size (16 to 512 pixels).
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/text.h"
#include "toolkit/drawing.h"

namespace {

bool LoadFontImages() {
    for (FontImage (*image)() : {SmallFontImage, TriplexScriptFontImage, TriplexFontImage, SimplexFontImage})
        if (RegisterFontFromMemory(image().Data, image().Size) < 0) return false;
    return true;
}

// Palette entry that stands for "clear" in the file icon: no drawing here uses it.
constexpr int ClearColor = 255;

// The script V fitted to the box, centred at (cx, cy).
void DrawScriptV(int x1, int y1, int x2, int y2, int cx, int cy, int size) {
    SetTextStyle(7, 0, FitTextSize(1, x1, y1, x2, y2, 7, "V"));
    SetTextJustify(CenterText, VCenterText);
    SetColor(12);
    const int weight = std::max(1, size / 64);
    for (int dx = 0; dx < weight; ++dx)
        for (int dy = 0; dy < weight; ++dy) OutTextXY(cx + dx, cy + dy, "V");
}

void DrawColorBands(int left, int right, int top, int bottom) {
    const int width = right - left + 1;
    for (int n = 1; n <= 10; ++n) {
        SetPalette(20 + n, 63 - 7 * (n - 1), 0, 7 * (n - 1));
        SetFillStyleSolid(20 + n);
        FillBar(left + width * (n - 1) / 10, top, left + width * n / 10 - 1, bottom);
    }
}

void DrawIcon(int size) {
    ClearDevice();
    const int last = size - 1, margin = size / 16 + 2, split = size * 5 / 8;
    DrawBevelBox(0, 0, last, last, 15, 7, 8);

    // The script V of the "Velmora" label, its one-pixel strokes drawn again beside themselves on larger icons.
    DrawFrameBox(margin, margin, last - margin, split, 15, 7, 8, 0);
    DrawScriptV(margin, margin, last - margin, split, size / 2, (margin + split) / 2, size);

    // The ten colour-map entries as the editor starts with them, in their own palette slots.
    DrawFrameBox(margin, split + 2, last - margin, last - margin, 15, 7, 8, 0);
    DrawColorBands(margin + 3, last - margin - 3, split + 5, last - margin - 3);
}

// A white sheet, its top right corner folded over in grey, outlined dark.
void DrawTextureFileIcon(int size) {
    ClearDevice();
    SetPalette(ClearColor, 0, 0, 0);
    SetFillStyleSolid(ClearColor);
    FillBar(0, 0, size - 1, size - 1);
    const int x1 = size * 3 / 16, x2 = size - 1 - size * 3 / 16, y1 = size / 32, y2 = size - 1 - size / 32;
    const int fold = (x2 - x1) / 3;
    SetFillStyleSolid(15);
    for (int y = y1; y <= y2; ++y) FillBar(x1, y, y < y1 + fold ? x2 - fold + (y - y1) : x2, y);
    SetFillStyleSolid(7);
    for (int y = y1; y <= y1 + fold; ++y) FillBar(x2 - fold, y, x2 - fold + (y - y1), y);
    SetColor(8);
    SetLineThickness(1);
    const int weight = std::max(1, size / 64);
    for (int w = 0; w < weight; ++w) {
        DrawLine(x1 + w, y1, x1 + w, y2);
        DrawLine(x1, y2 - w, x2, y2 - w);
        DrawLine(x2 - w, y1 + fold, x2 - w, y2);
        DrawLine(x1, y1 + w, x2 - fold, y1 + w);
        DrawLine(x2 - fold + w, y1, x2 - fold + w, y1 + fold);
        DrawLine(x2 - fold, y1 + fold - w, x2, y1 + fold - w);
        DrawLine(x2 - fold, y1 + w, x2 - w, y1 + fold);
    }
    const int inset = std::max(2, size / 16);
    const int split = y1 + (y2 - y1) * 5 / 8;
    DrawScriptV(x1 + inset, y1 + fold / 2, x2 - fold / 2, split, (x1 + x2 - fold / 2) / 2, (y1 + fold / 2 + split) / 2, size);
    DrawFrameBox(x1 + inset, split + 1, x2 - inset, y2 - inset, 15, 7, 8, 0);
    DrawColorBands(x1 + inset + 3, x2 - inset - 3, split + 4, y2 - inset - 3);
}

// The top left size×size pixels through the palette, ClearColor fully transparent.
bool WriteClearPng(const std::string& path, int size) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const uint8_t index = Pixels[y][x];
            const PaletteEntry& c = Palette[index];
            const bool clear = index == ClearColor;
            rgba.insert(rgba.end(), {clear ? uint8_t(0) : ShownLevel(c.R), clear ? uint8_t(0) : ShownLevel(c.G),
                                     clear ? uint8_t(0) : ShownLevel(c.B), clear ? uint8_t(0) : uint8_t(255)});
        }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: draw_icon FOLDER SIZE...\n");
        return 2;
    }
    ResetGraphics();
    if (!LoadFontImages()) {
        std::fprintf(stderr, "draw_icon: the fonts do not load\n");
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 16 || size > 512) {
            std::fprintf(stderr, "draw_icon: size %s is not 16 to 512\n", argv[i]);
            return 2;
        }
        DrawIcon(size);
        const std::string path = std::string(argv[1]) + "/velmora-" + argv[i] + ".png";
        if (!WriteRegionPng(path, 0, 0, size, size)) {
            std::fprintf(stderr, "draw_icon: cannot write %s\n", path.c_str());
            return 1;
        }
        DrawTextureFileIcon(size);
        const std::string filePath = std::string(argv[1]) + "/application-x-velmora-texture-" + argv[i] + ".png";
        if (!WriteClearPng(filePath, size)) {
            std::fprintf(stderr, "draw_icon: cannot write %s\n", filePath.c_str());
            return 1;
        }
    }
    return 0;
}
