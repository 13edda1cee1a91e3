// draw_icon.cpp — the program's icon, drawn at build time by its own drawing code on the headless backend:
// a raised grey button holding the "Velmora" label's script V over the default colour map, red to blue.
// Usage: draw_icon FOLDER SIZE... writes FOLDER/velmora-SIZE.png for each size (16 to 512 pixels).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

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

void DrawIcon(int size) {
    ClearDevice();
    const int last = size - 1, margin = size / 16 + 2, split = size * 5 / 8;
    DrawBevelBox(0, 0, last, last, 15, 7, 8);

    // The script V of the "Velmora" label, its one-pixel strokes drawn again beside themselves on larger icons.
    DrawFrameBox(margin, margin, last - margin, split, 15, 7, 8, 0);
    SetTextStyle(7, 0, FitTextSize(1, margin, margin, last - margin, split, 7, "V"));
    SetTextJustify(CenterText, VCenterText);
    SetColor(12);
    const int weight = std::max(1, size / 64);
    for (int dx = 0; dx < weight; ++dx)
        for (int dy = 0; dy < weight; ++dy) OutTextXY(size / 2 + dx, (margin + split) / 2 + dy, "V");

    // The ten colour-map entries as the editor starts with them, in their own palette slots.
    DrawFrameBox(margin, split + 2, last - margin, last - margin, 15, 7, 8, 0);
    const int left = margin + 3, right = last - margin - 3, width = right - left + 1;
    for (int n = 1; n <= 10; ++n) {
        SetPalette(20 + n, 63 - 7 * (n - 1), 0, 7 * (n - 1));
        SetFillStyleSolid(20 + n);
        FillBar(left + width * (n - 1) / 10, split + 5, left + width * n / 10 - 1, last - margin - 3);
    }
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
    }
    return 0;
}
