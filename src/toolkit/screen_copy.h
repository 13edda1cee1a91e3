// screen_copy.h — the whole screen kept aside and put back exactly (every pixel, every palette entry and the
// drawing state), for a screen of its own drawn over "Main" that gives "Main" back untouched.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/graphics.h"

struct ScreenCopy {
    std::vector<uint8_t> Pixels;
    std::vector<PaletteEntry> Palette;
    GraphState Graph;
};

// Called as such a screen opens.
ScreenCopy CopyScreen();
// Called as it closes: the screen as it was when copied.
void RestoreScreen(const ScreenCopy& copy);
