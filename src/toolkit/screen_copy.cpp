// screen_copy.cpp — framebuffer, palette and drawing state copied out and back.
#include "toolkit/screen_copy.h"

ScreenCopy CopyScreen() {
    ScreenCopy copy;
    copy.Pixels.assign(&Pixels[0][0], &Pixels[0][0] + sizeof Pixels);
    copy.Palette.assign(Palette, Palette + 256);
    copy.Graph = Graph;
    return copy;
}

void RestoreScreen(const ScreenCopy& copy) {
    SetPaletteRange(0, 256, copy.Palette.data());
    PutImage(0, 0, ScreenWidth, ScreenHeight, copy.Pixels.data());
    Graph = copy.Graph;
}
