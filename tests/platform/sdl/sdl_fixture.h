// sdl_fixture.h — opens the sdl backend's window on SDL's dummy video driver for one test and pushes
// events into it as a person at the window would.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/mouse_driver.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/system.h"

struct SdlBackendTest : ::testing::Test {
    void SetUp() override {
        ResetGraphics();
        ResetMouseDriver();
        ResetKeyboard();
        std::string error;
        ASSERT_TRUE(BackendOpenDisplay(error)) << error;
    }
    void TearDown() override { BackendCloseDisplay(); }
};

inline uint32_t WindowId() { return SDL_GetWindowID(SdlWindow.Window); }

inline void PushKeyDown(SDL_Keycode sym, SDL_Scancode scan, uint16_t mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.key.type = SDL_KEYDOWN;
    e.key.windowID = WindowId();
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scan;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

inline void PushText(const char* utf8) {
    SDL_Event e{};
    e.text.type = SDL_TEXTINPUT;
    e.text.windowID = WindowId();
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    SDL_PushEvent(&e);
}

inline void PushMotion(int x, int y) {
    SDL_Event e{};
    e.motion.type = SDL_MOUSEMOTION;
    e.motion.windowID = WindowId();
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

inline void PushButton(bool down, uint8_t button, int x, int y) {
    SDL_Event e{};
    e.button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = WindowId();
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.button = button;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

inline void PushClick(int x, int y) {
    PushButton(true, SDL_BUTTON_LEFT, x, y);
    PushButton(false, SDL_BUTTON_LEFT, x, y);
}

// A wheel event at window position (x, y): notches away from the user positive, as the system reports them when
// flipped is false; with flipped ("natural" scrolling) SDL reports them negated and says so.
inline void PushWheel(int x, int y, int notches, bool flipped = false) {
    SDL_Event e{};
    e.wheel.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = WindowId();
    e.wheel.y = flipped ? -notches : notches;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    SDL_PushEvent(&e);
}

// A file (SDL_DROPFILE) or a piece of text (SDL_DROPTEXT) dropped on the window; SDL hands over a copy to be freed.
inline void PushDrop(uint32_t type, const char* text) {
    SDL_Event e{};
    e.drop.type = type;
    e.drop.windowID = WindowId();
    e.drop.file = SDL_strdup(text);
    SDL_PushEvent(&e);
}
