// sdl_backend.h — what the sdl backend's own files share: the window objects, the present bookkeeping
// and the event, key and sound helpers. Only src/platform/sdl/ and its tests include this; no SDL type
// leaves that folder.
#pragma once
#include <SDL.h>

#include <cstdint>

#include "platform/graphics.h"

struct SdlWindowState {
    SDL_Window* Window = nullptr;
    SDL_Renderer* Renderer = nullptr;
    SDL_Texture* Texture = nullptr;
    uint32_t FrameIntervalMs = 17;  // one refresh of the display, rounded up
    bool FullScreen = false;
};
extern SdlWindowState SdlWindow;

// After this long without keyboard, mouse or window news the picture is compared less often.
constexpr uint32_t QuietAfterMs = 1000;
constexpr uint32_t QuietCheckIntervalMs = 100;
// While quiet, a shorter delay lasts this long unless an event ends it sooner.
constexpr uint32_t QuietDelayMs = 50;

struct SdlPresentState {
    uint32_t CheckedVersion = 0;  // FrameVersion at the last comparison with the shown frame
    uint32_t LastCheckMs = 0;
    uint32_t LastInputMs = 0;
    bool HasShownFrame = false;
    bool NeedsRepaint = false;  // the window lost its contents (exposed, resized)
    uint32_t FramesPresented = 0;
    uint8_t ShownPixels[ScreenHeight][ScreenWidth];
    PaletteEntry ShownPalette[256];
};
extern SdlPresentState SdlPresent;

struct KeyTranslation {
    uint8_t Codes[2] = {0, 0};
    int Count = 0;
    bool ToggleFullScreen = false;
};

// Called by the event handler for every key press: the codes it queues, or the full-screen toggle.
KeyTranslation TranslateKeyDown(const SDL_Keysym& key);
// Called for text the keyboard typed: the code-page-437 code of a Unicode character, -1 when it has none.
int Cp437FromUnicode(uint32_t codePoint);
// Called by the event handler for text input: queues the key code of every character that has one; answers how many.
int QueueTextKeys(const char* utf8);

// Called by every wait: takes the operating system's events and handles each one; answers the keys queued.
int ServeEvents();
// Called by ServeEvents for one event: keys, mouse, window changes, closing; answers the keys queued.
int HandleEvent(const SDL_Event& event);
// Called by BackendOpenDisplay after SDL picked its video driver: true for a driver that shows nothing (dummy,
// offscreen) unless requested, the SDL_VIDEODRIVER value, names it.
bool IsInvisibleDriver(const char* driver, const char* requested);
// Called by F11 and Alt+Enter: desktop full screen on or off.
void ToggleFullScreen();

// Called by every wait: shows the framebuffer when it changed and a refresh is due.
void PresentIfDue();
// Called by the key wait: milliseconds until a pending change may be shown, or UINT32_MAX when none is pending.
uint32_t MsUntilPresentDue();
// Called by the event handler for every keyboard, mouse or window event: back to comparing every refresh.
void NoteInput();
// Called by the waits: true after QuietAfterMs without keyboard, mouse or window news.
bool IsQuiet();
// Called by BackendOpenDisplay and BackendCloseDisplay: forgets the shown frame.
void ResetPresentState();

constexpr int16_t SpeakerAmplitude = 4000;
// Called by the audio callback: count samples of a square wave at hz (silence at 0), going on from phase.
void FillSquareWave(int16_t* out, int count, int hz, int sampleRate, double& phase);
// Called by every wait: closes an audio device that has been silent for a while.
void ServeAudio();
// Called by BackendExit: the audio device goes away.
void CloseAudio();
