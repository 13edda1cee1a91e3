// sdl_backend.h — what the sdl backend's own files share: the window objects, the present bookkeeping
// and the event, key and sound helpers. Only src/platform/sdl/ and its tests include this; no SDL type
// leaves that folder.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/graphics.h"

struct SdlWindowState {
    SDL_Window* Window = nullptr;
    uint32_t FrameIntervalMs = 17;  // one refresh of the display, rounded up
    bool FullScreen = false;
    SDL_Rect Usable{0, 0, 0, 0};  // the desktop's usable area when the window opened
    int RealW = 0, RealH = 0;     // the window's size as the display server has it (MeasureWindow)
    int FitScale = 0;             // the opening scale, until the window manager's frame has been checked
    uint32_t OpenedMs = 0;
};
extern SdlWindowState SdlWindow;

// Where the 800×600 picture sits in a window: a whole-number scale, centred, black bars around it.
struct WindowLayout {
    int Scale, OffsetX, OffsetY;
};
// Called by the present (surface size) and the mouse mapping (window size): the largest whole scale that fits
// w×h, at least 1, and the picture's top-left corner; in a window smaller than 800×600 the offsets go negative.
WindowLayout LayoutFor(int w, int h);
// Called by the present and the mouse mapping: the part of the window the picture can show, surfaceW×surfaceH as
// SDL sized the window surface, cut to the size the display server really gave the window.
void ShownArea(int surfaceW, int surfaceH, int& w, int& h);
// Called by the event handler for mouse events: a window position as an 800×600 screen position; positions in
// the bars go to the nearest screen pixel.
void WindowToScreen(int wx, int wy, int& sx, int& sy);

// After this long without keyboard, mouse or window news the picture is compared less often.
constexpr uint32_t QuietAfterMs = 1000;
constexpr uint32_t QuietCheckIntervalMs = 100;
// A delay shorter than one refresh lasts a refresh unless an event ends it sooner; while quiet, this long.
constexpr uint32_t QuietDelayMs = 50;

struct SdlPresentState {
    uint32_t LastCheckMs = 0;
    uint32_t LastInputMs = 0;
    bool HasShownFrame = false;
    bool NeedsRepaint = false;  // the window lost its contents (exposed, resized, new surface)
    uint32_t FramesPresented = 0;
    uint64_t PixelsConverted = 0;  // screen pixels converted into the window surface, for tests
    SDL_Surface* Surface = nullptr;  // the window surface last drawn into; SDL makes a new one on resize
    int SurfaceW = 0, SurfaceH = 0;
    uint32_t Colors[256];  // ShownPalette in the surface's pixel format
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
// Called by ServeEvents after taking events: once the window manager's frame is known, steps the window down a
// scale when the frame pushes it off the desktop.
void FitFrameOnDesktop();
// Called by F11 and Alt+Enter: desktop full screen on or off.
void ToggleFullScreen();
// Called when the window opens and whenever it may have changed size (window events, repaints): RealW and RealH
// from the display server, which may differ from what SDL believes after a full-screen request nobody honoured.
void MeasureWindow();
// Called by BackendSetTitle: on X11 sets the window's title itself, right for characters beyond ASCII, and answers
// true; false elsewhere, where SDL's own setting stands.
bool SetX11Title(const std::string& title);
// Called by BackendOpenDisplay before SDL starts video on X11: true when the X display DISPLAY names answers
// within timeoutMs (it is asked from a child process, which is ended when it does not).
bool XDisplayAnswers(uint32_t timeoutMs);
// Called by BackendOpenDisplay before SDL starts video: a wake-up message SDL sent to the window just before it was
// destroyed no longer ends the program with an X error; every other X error is handled as before.
void QuietWakeupErrors();

// Called by every wait: when a refresh is due, converts what changed in the marked rectangles into the window
// surface and shows only those; a palette change or a lost window repaints everything.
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
