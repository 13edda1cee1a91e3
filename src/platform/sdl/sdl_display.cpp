// sdl_display.cpp — opens and closes the one window: "Velmora", 800×600 logical pixels scaled by the
// largest whole factor that fits the desktop (or the scale asked for), nearest-neighbour, letterboxed when
// resized, system cursor hidden, desktop full screen on request. A video driver that shows nothing counts as
// no display. It does not draw (sdl_present.cpp) nor read input (sdl_events.cpp).
#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>

#include "platform/backend.h"
#include "platform/display.h"
#include "platform/sdl/sdl_backend.h"

SdlWindowState SdlWindow;

namespace {
// The largest whole scale at which the window and its frame fit the usable desktop; never below 1.
int ChooseWindowScale(const SDL_Rect& usable, int frameW, int frameH) {
    int byWidth = (usable.w - frameW) / ScreenWidth;
    int byHeight = (usable.h - frameH) / ScreenHeight;
    return std::max(1, std::min(byWidth, byHeight));
}

uint32_t FrameIntervalFor(SDL_Window* window) {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window);
    int rate = 60;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) rate = mode.refresh_rate;
    return static_cast<uint32_t>((1000 + rate - 1) / rate);
}

// The window manager's frame is known only a moment after the window is up; when it pushes the window
// off the desktop, step down to the scale that fits with it. Without a window manager there is no frame.
void FitFrameOnDesktop(SDL_Window* window, const SDL_Rect& usable, int scale) {
    if (scale <= 1) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    uint32_t start = SDL_GetTicks();
    for (;;) {
        SDL_PumpEvents();
        if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) return;
        if (top + left + bottom + right > 0) break;
        if (SDL_GetTicks() - start > 250) return;
        SDL_Delay(5);
    }
    int framed = ChooseWindowScale(usable, left + right, top + bottom);
    if (framed >= scale) return;
    SDL_SetWindowSize(window, ScreenWidth * framed, ScreenHeight * framed);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

// True when list (SDL_VIDEODRIVER: one name or several separated by commas) names driver, in any letter case.
bool ListNames(const char* list, const char* driver) {
    const size_t length = std::strlen(driver);
    for (const char* p = list; p && *p;) {
        const char* end = std::strchr(p, ',');
        const size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
        if (n == length && strncasecmp(p, driver, n) == 0) return true;
        p = end ? end + 1 : nullptr;
    }
    return false;
}

bool Fail(std::string& error, const char* what) {
    error = std::string("Velmora cannot open its window: ") + what + " (" + SDL_GetError() + ")";
    BackendCloseDisplay();
    return false;
}
}  // namespace

bool IsInvisibleDriver(const char* driver, const char* requested) {
    static const char* const Invisible[] = {"dummy", "offscreen", "evdev"};
    if (!driver) return true;
    for (const char* name : Invisible)
        if (strcasecmp(driver, name) == 0) return !ListNames(requested, driver);
    return false;
}

bool BackendOpenDisplay(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("Velmora needs a graphical display and found none (") + SDL_GetError() + ")";
        return false;
    }
    // Without a display SDL falls back to a driver that succeeds but shows nothing; the program would wait unseen.
    if (IsInvisibleDriver(SDL_GetCurrentVideoDriver(), SDL_getenv("SDL_VIDEODRIVER"))) {
        error = "Velmora needs a graphical display and found none (is DISPLAY or WAYLAND_DISPLAY set?)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");

    SdlWindowState& w = SdlWindow;
    SDL_Rect usable{0, 0, ScreenWidth, ScreenHeight};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    const bool chosen = RequestedDisplay.Scale >= 1;
    int scale = chosen ? RequestedDisplay.Scale : ChooseWindowScale(usable, 0, 0);
    w.Window = SDL_CreateWindow("Velmora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ScreenWidth * scale,
                                ScreenHeight * scale, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!w.Window) return Fail(error, "no window");

    // No vsync: a present must never block the 2 ms pointer wait; the rate is limited by time instead.
    w.Renderer = SDL_CreateRenderer(w.Window, -1, 0);
    if (!w.Renderer) return Fail(error, "no renderer");
    if (SDL_RenderSetLogicalSize(w.Renderer, ScreenWidth, ScreenHeight) != 0) return Fail(error, "no scaling");
    w.Texture = SDL_CreateTexture(w.Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, ScreenWidth,
                                  ScreenHeight);
    if (!w.Texture) return Fail(error, "no texture");
    SDL_SetTextureScaleMode(w.Texture, SDL_ScaleModeNearest);

    w.FrameIntervalMs = FrameIntervalFor(w.Window);
    w.FullScreen = false;
    ResetPresentState();
    SDL_ShowWindow(w.Window);
    if (!chosen) FitFrameOnDesktop(w.Window, usable, scale);
    if (RequestedDisplay.FullScreen) ToggleFullScreen();
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    return true;
}

void BackendCloseDisplay() {
    SdlWindowState& w = SdlWindow;
    if (w.Texture) SDL_DestroyTexture(w.Texture);
    if (w.Renderer) SDL_DestroyRenderer(w.Renderer);
    if (w.Window) SDL_DestroyWindow(w.Window);
    w = SdlWindowState{};
    ResetPresentState();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void ToggleFullScreen() {
    SdlWindowState& w = SdlWindow;
    if (!w.Window) return;
    bool on = !w.FullScreen;
    if (SDL_SetWindowFullscreen(w.Window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) w.FullScreen = on;
    SdlPresent.NeedsRepaint = true;
}
