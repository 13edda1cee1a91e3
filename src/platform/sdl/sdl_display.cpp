// sdl_display.cpp — opens and closes the one window: "Velmora", 800×600 pixels scaled by the largest whole
// factor that fits the desktop (or the scale asked for), never smaller than 800×600, system cursor hidden,
// desktop full screen on request. A video driver that shows nothing counts as no display. No renderer: the
// picture goes through the window surface. It does not draw (sdl_present.cpp, sdl_layout.cpp) nor read input
// (sdl_events.cpp).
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

// A display on the other side of the world answers within a second or two.
constexpr uint32_t DisplayAnswerMs = 5000;

const char* const NoDisplayLine = "Velmora needs a graphical display and found none (is DISPLAY or WAYLAND_DISPLAY set?)";

bool IsSet(const char* value) { return value && *value; }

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

// The window manager's frame is known only a moment after the window is up; when it pushes the window off
// the desktop, step down to the scale that fits with it. Without a window manager no frame ever comes, so the
// check is given up after a while; the title is shown meanwhile.
void FitFrameOnDesktop() {
    SdlWindowState& w = SdlWindow;
    if (!w.Window || w.FitScale <= 1) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(w.Window, &top, &left, &bottom, &right) != 0) {
        w.FitScale = 0;  // this system cannot tell
        return;
    }
    if (top + left + bottom + right == 0) {
        if (SDL_GetTicks() - w.OpenedMs > 250) w.FitScale = 0;
        return;
    }
    int framed = ChooseWindowScale(w.Usable, left + right, top + bottom);
    if (framed < w.FitScale && !w.FullScreen) {
        SDL_SetWindowSize(w.Window, ScreenWidth * framed, ScreenHeight * framed);
        SDL_SetWindowPosition(w.Window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    w.FitScale = 0;
}

bool BackendOpenDisplay(std::string& error) {
    // Without any display named SDL would still probe for one, and a display library may print lines of its own
    // (a Wayland client without XDG_RUNTIME_DIR does); there is nothing to find, so say so first.
    if (!IsSet(SDL_getenv("DISPLAY")) && !IsSet(SDL_getenv("WAYLAND_DISPLAY")) && !IsSet(SDL_getenv("SDL_VIDEODRIVER"))) {
        error = NoDisplayLine;
        return false;
    }
    // Only X11 is named: SDL would try Wayland after a failing X11, and the Wayland library prints lines of its own.
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    if (!IsSet(requested) && !IsSet(SDL_getenv("WAYLAND_DISPLAY"))) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if ((!IsSet(requested) || ListNames(requested, "x11")) && IsSet(SDL_getenv("DISPLAY")) &&
        !XDisplayAnswers(DisplayAnswerMs)) {
        error = std::string("Velmora cannot open its window: the display ") + SDL_getenv("DISPLAY") +
                " does not answer";
        return false;
    }
    QuietWakeupErrors();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("Velmora needs a graphical display and found none (") + SDL_GetError() + ")";
        return false;
    }
    // Without a display SDL falls back to a driver that succeeds but shows nothing; the program would wait unseen.
    if (IsInvisibleDriver(SDL_GetCurrentVideoDriver(), SDL_getenv("SDL_VIDEODRIVER"))) {
        error = NoDisplayLine;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // Otherwise SDL backs the window surface with an OpenGL texture where it can, which on a machine
    // without a GPU loads a software rasteriser that costs more than the few pixels that change.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");

    SdlWindowState& w = SdlWindow;
    SDL_Rect usable{0, 0, ScreenWidth, ScreenHeight};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    const bool chosen = RequestedDisplay.Scale >= 1;
    int scale = chosen ? RequestedDisplay.Scale : ChooseWindowScale(usable, 0, 0);
    w.Window = SDL_CreateWindow("Velmora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ScreenWidth * scale,
                                ScreenHeight * scale, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!w.Window) return Fail(error, "no window");
    SDL_SetWindowMinimumSize(w.Window, ScreenWidth, ScreenHeight);

    w.FrameIntervalMs = FrameIntervalFor(w.Window);
    w.FullScreen = false;
    ResetPresentState();
    SDL_ShowWindow(w.Window);
    MeasureWindow();
    w.Usable = usable;
    w.FitScale = chosen ? 0 : scale;  // a scale the user asked for is kept
    w.OpenedMs = SDL_GetTicks();
    if (RequestedDisplay.FullScreen) ToggleFullScreen();
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    return true;
}

void BackendCloseDisplay() {
    SdlWindowState& w = SdlWindow;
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
    // Whatever the window manager did with the request (or will do: its resize brings window events that measure
    // again), the picture is laid out in the window as it is.
    MeasureWindow();
    SdlPresent.NeedsRepaint = true;
}
