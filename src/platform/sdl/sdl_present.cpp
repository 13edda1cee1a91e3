// sdl_present.cpp — shows the framebuffer in the window: converts the 8-bit pixels through the 6-bit
// palette into the streaming texture and presents it, only when pixels or palette differ from the frame
// last shown and at most once per display refresh. It does not open the window nor handle events.
#include <algorithm>
#include <cstring>

#include "platform/sdl/sdl_backend.h"

SdlPresentState SdlPresent;

namespace {
uint32_t Argb(const PaletteEntry& e) {
    auto level = [](uint8_t v) { return static_cast<uint32_t>((v & 63) * 255 / 63); };
    return 0xFF000000u | level(e.R) << 16 | level(e.G) << 8 | level(e.B);
}

bool FrameDiffersFromShown() {
    const SdlPresentState& p = SdlPresent;
    if (!p.HasShownFrame) return true;
    return std::memcmp(p.ShownPixels, Pixels, sizeof Pixels) != 0 ||
           std::memcmp(p.ShownPalette, Palette, sizeof Palette) != 0;
}

bool UploadFrame() {
    uint32_t colors[256];
    for (int i = 0; i < 256; ++i) colors[i] = Argb(Palette[i]);
    void* target = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(SdlWindow.Texture, nullptr, &target, &pitch) != 0) return false;
    for (int y = 0; y < ScreenHeight; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target) + y * pitch);
        const uint8_t* src = Pixels[y];
        for (int x = 0; x < ScreenWidth; ++x) row[x] = colors[src[x]];
    }
    SDL_UnlockTexture(SdlWindow.Texture);
    return true;
}

// The pointer loop bumps the version twice every 2 ms without changing the picture, so comparing is
// limited to once per refresh, and to a few times a second while nobody touches anything.
uint32_t CheckIntervalMs() {
    return IsQuiet() ? std::max(SdlWindow.FrameIntervalMs, QuietCheckIntervalMs) : SdlWindow.FrameIntervalMs;
}

void ShowTexture() {
    SDL_SetRenderDrawColor(SdlWindow.Renderer, 0, 0, 0, 255);
    SDL_RenderClear(SdlWindow.Renderer);
    SDL_RenderCopy(SdlWindow.Renderer, SdlWindow.Texture, nullptr, nullptr);
    SDL_RenderPresent(SdlWindow.Renderer);
}
}  // namespace

void ResetPresentState() {
    SdlPresent.FramesPresented = 0;
    SdlPresent.HasShownFrame = false;
    SdlPresent.NeedsRepaint = false;
    SdlPresent.CheckedVersion = FrameVersion - 1;
    SdlPresent.LastInputMs = SDL_GetTicks();
    SdlPresent.LastCheckMs = SdlPresent.LastInputMs - QuietCheckIntervalMs;
}

void NoteInput() { SdlPresent.LastInputMs = SDL_GetTicks(); }

bool IsQuiet() { return SDL_GetTicks() - SdlPresent.LastInputMs >= QuietAfterMs; }

uint32_t MsUntilPresentDue() {
    const SdlPresentState& p = SdlPresent;
    if (!SdlWindow.Window) return UINT32_MAX;
    if (p.NeedsRepaint) return 0;
    if (p.CheckedVersion == FrameVersion) return UINT32_MAX;
    uint32_t now = SDL_GetTicks();
    uint32_t since = now - p.LastCheckMs, interval = CheckIntervalMs();
    return since >= interval ? 0 : interval - since;
}

void PresentIfDue() {
    SdlPresentState& p = SdlPresent;
    if (!SdlWindow.Window) return;
    uint32_t now = SDL_GetTicks();
    if (p.CheckedVersion != FrameVersion && now - p.LastCheckMs >= CheckIntervalMs()) {
        p.LastCheckMs = now;
        p.CheckedVersion = FrameVersion;
        if (FrameDiffersFromShown() && UploadFrame()) {
            std::memcpy(p.ShownPixels, Pixels, sizeof Pixels);
            std::memcpy(p.ShownPalette, Palette, sizeof Palette);
            p.HasShownFrame = true;
            ++p.FramesPresented;
            p.NeedsRepaint = true;
        }
    }
    if (p.NeedsRepaint && p.HasShownFrame) ShowTexture();
    p.NeedsRepaint = false;
}
