// sdl_layout.cpp — where the 800×600 picture sits in the window: the largest whole-number scale that fits the part
// of the window that really shows, centred between black bars, and the same mapping backwards for mouse positions.
// It does not draw.
#include <algorithm>

#include "platform/sdl/sdl_backend.h"

WindowLayout LayoutFor(int w, int h) {
    const int scale = std::max(1, std::min(w / ScreenWidth, h / ScreenHeight));
    return {scale, (w - ScreenWidth * scale) / 2, (h - ScreenHeight * scale) / 2};
}

void ShownArea(int surfaceW, int surfaceH, int& w, int& h) {
    w = surfaceW, h = surfaceH;
    if (SdlWindow.RealW > 0) w = std::min(w, SdlWindow.RealW);
    if (SdlWindow.RealH > 0) h = std::min(h, SdlWindow.RealH);
}

void WindowToScreen(int wx, int wy, int& sx, int& sy) {
    int w = ScreenWidth, h = ScreenHeight;
    if (SdlWindow.Window) {
        int sdlW = 0, sdlH = 0;
        SDL_GetWindowSize(SdlWindow.Window, &sdlW, &sdlH);
        ShownArea(sdlW, sdlH, w, h);
    }
    const WindowLayout layout = LayoutFor(w, h);
    // Clamped before dividing, so positions left of or above the picture do not round toward it.
    sx = std::clamp(wx - layout.OffsetX, 0, ScreenWidth * layout.Scale - 1) / layout.Scale;
    sy = std::clamp(wy - layout.OffsetY, 0, ScreenHeight * layout.Scale - 1) / layout.Scale;
}
