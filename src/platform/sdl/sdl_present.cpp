// sdl_present.cpp — shows the framebuffer in the window without a renderer: the rectangles that drawing marked
// are compared with the frame last shown, the rows that differ are converted through the 6-bit palette into the
// window surface, scaled by a whole number, and only those reach the window system. A palette change or a lost
// window repaints everything, bars included. At most once per display refresh. It does not open the window nor
// handle events.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/sdl/sdl_backend.h"

SdlPresentState SdlPresent;

namespace {
void MapColors(const SDL_PixelFormat* format) {
    for (int i = 0; i < 256; ++i) {
        const PaletteEntry& e = SdlPresent.ShownPalette[i];
        SdlPresent.Colors[i] = SDL_MapRGB(format, ShownLevel(e.R), ShownLevel(e.G), ShownLevel(e.B));
    }
}

// The rows of r whose pixels differ from the shown frame become shown; answers r narrowed to them, or false.
bool TakeChangedRows(ScreenRect& r) {
    const size_t width = static_cast<size_t>(r.X2 - r.X1 + 1);
    auto differs = [&](int y) { return std::memcmp(&Pixels[y][r.X1], &SdlPresent.ShownPixels[y][r.X1], width) != 0; };
    int y1 = r.Y1, y2 = r.Y2;
    while (y1 <= y2 && !differs(y1)) ++y1;
    while (y2 >= y1 && !differs(y2)) --y2;
    if (y1 > y2) return false;
    for (int y = y1; y <= y2; ++y) std::memcpy(&SdlPresent.ShownPixels[y][r.X1], &Pixels[y][r.X1], width);
    r.Y1 = static_cast<int16_t>(y1);
    r.Y2 = static_cast<int16_t>(y2);
    return true;
}

// Converts the shown frame's screen rectangle r into the surface at the layout's scale; answers the surface
// rectangle written (empty when r lies outside a surface too small for the picture).
SDL_Rect ConvertRect(SDL_Surface* surface, const WindowLayout& layout, ScreenRect r) {
    const int s = layout.Scale;
    const int x1 = std::max<int>(r.X1, (s - 1 - layout.OffsetX) / s), x2 = std::min<int>(r.X2, (surface->w - 1 - layout.OffsetX) / s);
    const int y1 = std::max<int>(r.Y1, (s - 1 - layout.OffsetY) / s), y2 = std::min<int>(r.Y2, (surface->h - 1 - layout.OffsetY) / s);
    if (x1 > x2 || y1 > y2) return {0, 0, 0, 0};
    const int bpp = surface->format->BytesPerPixel;
    const size_t rowBytes = static_cast<size_t>(x2 - x1 + 1) * s * bpp;
    uint8_t* base = static_cast<uint8_t*>(surface->pixels);
    for (int y = y1; y <= y2; ++y) {
        uint8_t* first = base + static_cast<ptrdiff_t>(layout.OffsetY + y * s) * surface->pitch +
                         static_cast<ptrdiff_t>(layout.OffsetX + x1 * s) * bpp;
        const uint8_t* src = &SdlPresent.ShownPixels[y][x1];
        if (bpp == 4) {
            auto* d = reinterpret_cast<uint32_t*>(first);
            for (int x = x1; x <= x2; ++x) {
                const uint32_t c = SdlPresent.Colors[*src++];
                for (int k = 0; k < s; ++k) *d++ = c;
            }
        } else {
            uint8_t* d = first;
            for (int x = x1; x <= x2; ++x) {
                const uint32_t c = SdlPresent.Colors[*src++];
                for (int k = 0; k < s; ++k, d += bpp) std::memcpy(d, &c, static_cast<size_t>(bpp));  // little-endian
            }
        }
        for (int k = 1; k < s; ++k) std::memcpy(first + static_cast<ptrdiff_t>(k) * surface->pitch, first, rowBytes);
    }
    SdlPresent.PixelsConverted += static_cast<uint64_t>(x2 - x1 + 1) * (y2 - y1 + 1);
    return {layout.OffsetX + x1 * s, layout.OffsetY + y1 * s, (x2 - x1 + 1) * s, (y2 - y1 + 1) * s};
}

// The pointer loop marks its cross twice every 2 ms whether or not the picture moved, so comparing is limited
// to once per refresh, and to a few times a second while nobody touches anything.
uint32_t CheckIntervalMs() {
    return IsQuiet() ? std::max(SdlWindow.FrameIntervalMs, QuietCheckIntervalMs) : SdlWindow.FrameIntervalMs;
}

// With VELMORA_REPORT_FIRST_FRAME set, the first presented frame's wall-clock time and the process's CPU time
// so far go to stderr, so a benchmark can measure start-to-title from outside.
void ReportFirstFrame() {
    static bool pending = std::getenv("VELMORA_REPORT_FIRST_FRAME") != nullptr;
    if (!pending) return;
    pending = false;
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch());
    std::fprintf(stderr, "velmora: first frame presented at %lld us after %ld ms of CPU\n",
                 static_cast<long long>(us.count()), static_cast<long>(std::clock() * 1000 / CLOCKS_PER_SEC));
}

// Takes what drawing marked; converts the rows that changed. Answers how many surface rectangles it wrote;
// a first frame or a palette change asks for a full repaint instead.
int ConvertChanges(SDL_Surface* surface, const WindowLayout& layout, SDL_Rect* written) {
    SdlPresentState& p = SdlPresent;
    const DirtyArea dirty = TakeDirty();
    if (!p.HasShownFrame || std::memcmp(p.ShownPalette, Palette, sizeof Palette) != 0) {
        std::memcpy(p.ShownPixels, Pixels, sizeof Pixels);
        std::memcpy(p.ShownPalette, Palette, sizeof Palette);
        p.HasShownFrame = true;
        p.NeedsRepaint = true;
        ++p.FramesPresented;
        return 0;
    }
    int count = 0;
    bool changed = false;
    for (int i = 0; i < dirty.Count; ++i) {
        ScreenRect r = dirty.Rects[i];
        if (!TakeChangedRows(r)) continue;
        changed = true;
        if (p.NeedsRepaint) continue;  // the repaint shows it
        const SDL_Rect w = ConvertRect(surface, layout, r);
        if (w.w > 0) written[count++] = w;
    }
    if (changed) ++p.FramesPresented;
    return count;
}

void RepaintAll(SDL_Surface* surface, const WindowLayout& layout) {
    MapColors(surface->format);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    ConvertRect(surface, layout, {0, 0, ScreenWidth - 1, ScreenHeight - 1});
}
}  // namespace

void ResetPresentState() {
    SdlPresentState& p = SdlPresent;
    p.FramesPresented = 0;
    p.PixelsConverted = 0;
    p.HasShownFrame = false;
    p.NeedsRepaint = false;
    p.Surface = nullptr;
    p.SurfaceW = p.SurfaceH = 0;
    p.LastInputMs = SDL_GetTicks();
    p.LastCheckMs = p.LastInputMs - QuietCheckIntervalMs;
}

void NoteInput() { SdlPresent.LastInputMs = SDL_GetTicks(); }

bool IsQuiet() { return SDL_GetTicks() - SdlPresent.LastInputMs >= QuietAfterMs; }

uint32_t MsUntilPresentDue() {
    const SdlPresentState& p = SdlPresent;
    if (!SdlWindow.Window) return UINT32_MAX;
    if (p.NeedsRepaint) return 0;
    if (Dirty.Count == 0 && p.HasShownFrame) return UINT32_MAX;
    uint32_t since = SDL_GetTicks() - p.LastCheckMs, interval = CheckIntervalMs();
    return since >= interval ? 0 : interval - since;
}

void PresentIfDue() {
    SdlPresentState& p = SdlPresent;
    if (!SdlWindow.Window) return;
    const bool due = (Dirty.Count > 0 || !p.HasShownFrame) && SDL_GetTicks() - p.LastCheckMs >= CheckIntervalMs();
    if (!due && !p.NeedsRepaint) return;
    // SDL makes a new surface after a resize or a full-screen change; its contents start undefined.
    SDL_Surface* surface = SDL_GetWindowSurface(SdlWindow.Window);
    if (!surface) return;
    if (surface != p.Surface || surface->w != p.SurfaceW || surface->h != p.SurfaceH) {
        p.Surface = surface;
        p.SurfaceW = surface->w;
        p.SurfaceH = surface->h;
        p.NeedsRepaint = true;
    }
    int shownW = 0, shownH = 0;
    ShownArea(surface->w, surface->h, shownW, shownH);
    const WindowLayout layout = LayoutFor(shownW, shownH);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    SDL_Rect written[MaxDirtyRects];
    int count = 0;
    if (due) {
        p.LastCheckMs = SDL_GetTicks();
        count = ConvertChanges(surface, layout, written);
    }
    const bool repaint = p.NeedsRepaint && p.HasShownFrame;
    if (repaint) RepaintAll(surface, layout);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (repaint) {
        SDL_UpdateWindowSurface(SdlWindow.Window);
        ReportFirstFrame();
    } else if (count > 0) {
        SDL_UpdateWindowSurfaceRects(SdlWindow.Window, written, count);
    }
    p.NeedsRepaint = false;
}
