// sdl_events.cpp — the waits of the sdl backend (key wait, mouse poll, delay) and the handling of every
// SDL event they take in: keys into the key queue, mouse motion, buttons and wheel into the mouse driver in
// 800×600 coordinates, dropped files into the desktop's queue, window changes, closing. Every wait also presents the frame when it is due.
// It does not translate keys (sdl_keys.cpp) nor draw (sdl_present.cpp).
#include <algorithm>

#include "platform/backend.h"
#include "platform/desktop.h"
#include "platform/mouse_driver.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/system.h"

namespace {
constexpr uint64_t PumpIntervalMs = 2;
uint64_t LastPumpCounter = 0;
uint64_t EventsHandled = 0;  // any event ends a stretched wait

// SDL numbers buttons left 1, middle 2, right 3; the mouse driver left 0, right 1, middle 2.
int DriverButton(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

int HandleKeyDown(const SDL_KeyboardEvent& key) {
    KeyTranslation t = TranslateKeyDown(key.keysym);
    if (t.ToggleFullScreen) {
        if (!key.repeat) ToggleFullScreen();
        return 0;
    }
    for (int i = 0; i < t.Count; ++i) PushKey(t.Codes[i]);
    return t.Count;
}

// Whole notches only (SDL adds up a touchpad's fractions into y); y > 0 is away from the user unless the system
// flips the direction ("natural" scrolling), where SDL reports it negated.
void HandleWheel(const SDL_MouseWheelEvent& wheel) {
    const int notches = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
    if (notches == 0) return;
    int x = MouseDriver.X, y = MouseDriver.Y;
#if SDL_VERSION_ATLEAST(2, 26, 0)
    WindowToScreen(wheel.mouseX, wheel.mouseY, x, y);
#endif
    MouseWheelTurned(notches, (SDL_GetModState() & KMOD_SHIFT) != 0, x, y);
}

// A file or text dropped on the window waits for the event loop; SDL hands the text over for us to free.
void HandleDrop(const SDL_DropEvent& drop) {
    if (!drop.file) return;
    PushDroppedItem({drop.file, drop.type == SDL_DROPFILE});
    SDL_free(drop.file);
}

void HandleWindowEvent(const SDL_WindowEvent& window) {
    switch (window.event) {
        case SDL_WINDOWEVENT_CLOSE: ExitProcess(0);
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            MeasureWindow();
            SdlPresent.NeedsRepaint = true;
            break;
        default: break;
    }
}

// One wait step: events in, the frame out when due, the sound device looked after.
int ServeEverything() {
    int keys = ServeEvents();
    PresentIfDue();
    ServeAudio();
    return keys;
}
}  // namespace

int HandleEvent(const SDL_Event& event) {
    ++EventsHandled;
    if (event.type == SDL_WINDOWEVENT || (event.type >= SDL_KEYDOWN && event.type < SDL_JOYAXISMOTION) ||
        event.type == SDL_DROPFILE || event.type == SDL_DROPTEXT)
        NoteInput();
    switch (event.type) {
        case SDL_QUIT: ExitProcess(0);
        case SDL_WINDOWEVENT: HandleWindowEvent(event.window); return 0;
        case SDL_KEYDOWN: return HandleKeyDown(event.key);
        case SDL_TEXTINPUT: return QueueTextKeys(event.text.text);
        case SDL_MOUSEMOTION: {
            int x = 0, y = 0;
            WindowToScreen(event.motion.x, event.motion.y, x, y);
            MouseMovedTo(x, y);
            return 0;
        }
        case SDL_MOUSEBUTTONDOWN: {
            int button = DriverButton(event.button.button), x = 0, y = 0;
            WindowToScreen(event.button.x, event.button.y, x, y);
            if (button >= 0) MouseButtonDown(button, x, y);
            return 0;
        }
        case SDL_MOUSEBUTTONUP: {
            int button = DriverButton(event.button.button);
            if (button >= 0) MouseButtonUp(button);
            return 0;
        }
        case SDL_MOUSEWHEEL: HandleWheel(event.wheel); return 0;
        case SDL_DROPFILE:
        case SDL_DROPTEXT: HandleDrop(event.drop); return 0;
        default: return 0;
    }
}

int ServeEvents() {
    if (!SdlWindow.Window) return 0;
    // Asking the window system costs system calls; the pointer loop would ask four times a step.
    uint64_t now = SDL_GetPerformanceCounter();
    if (now - LastPumpCounter >= SDL_GetPerformanceFrequency() / 1000 * PumpIntervalMs) {
        SDL_PumpEvents();
        LastPumpCounter = now;
        FitFrameOnDesktop();
    }
    int keys = 0;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) keys += HandleEvent(event);
    return keys;
}

void BackendWaitForKey() {
    if (!SdlWindow.Window) {
        SDL_Delay(10);  // no window, no keyboard: the caller's loop goes on waiting
        return;
    }
    for (;;) {
        if (ServeEverything() > 0) return;
        RunIdleHook();
        // Sleep in the event wait until an event arrives or a pending frame or the sound device needs us;
        // background work is looked after every few milliseconds.
        uint32_t timeout = std::min<uint32_t>(MsUntilPresentDue(), BackgroundWorkPending ? 4 : 250);
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(timeout)) && HandleEvent(event) > 0) return;
    }
}

void BackendPollMouse() { ServeEvents(); }

void BackendPollKeys() { ServeEvents(); }

namespace {
// The waits of Delay and DelayWithIdle; only Delay's short waits may stretch.
void Wait(uint32_t ms, bool mayStretch) {
    const uint64_t start = SDL_GetPerformanceCounter();
    const uint64_t perSecond = SDL_GetPerformanceFrequency();
    const uint64_t wantUs = uint64_t{ms} * 1000;
    const uint64_t eventsBefore = EventsHandled;
    for (;;) {
        ServeEverything();
        const uint64_t elapsedUs = (SDL_GetPerformanceCounter() - start) * 1000000 / perSecond;
        // The pointer loop waits 2 ms at a time. A wait that short lasts until the next event, a frame that
        // comes due, or the stretch limit, so the loop wakes with the mouse instead of 500 times a second.
        // While a render runs in the background the preview is polled at least once a frame.
        const uint32_t limitMs = IsQuiet() && !BackgroundWorkPending ? QuietDelayMs : SdlWindow.FrameIntervalMs;
        const bool stretch = mayStretch && SdlWindow.Window && ms > 0 && ms < limitMs && EventsHandled == eventsBefore;
        const uint64_t endUs = stretch ? uint64_t{limitMs} * 1000 : wantUs;
        if (elapsedUs >= endUs) return;
        // A plain sleep looks at events every 10 ms; an event wait wakes for them by itself.
        uint32_t slice = static_cast<uint32_t>(std::min<uint64_t>((endUs - elapsedUs + 999) / 1000, stretch ? limitMs : 10));
        if (SdlWindow.Window) slice = std::max<uint32_t>(1, std::min(slice, MsUntilPresentDue()));
        if (!stretch) {
            SDL_Delay(slice);
            continue;
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(slice))) HandleEvent(event);
    }
}
}  // namespace

void BackendDelay(uint32_t ms) { Wait(ms, true); }

void BackendSleep(uint32_t ms) { Wait(ms, false); }
