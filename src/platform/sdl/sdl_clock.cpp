// sdl_clock.cpp — the millisecond clock and the end of the process on the sdl backend.
// It does not wait (sdl_events.cpp owns every wait, so that events are served meanwhile).
#include <cstdlib>

#include "platform/backend.h"
#include "platform/sdl/sdl_backend.h"

uint32_t BackendTicks() { return SDL_GetTicks(); }

void BackendExit(int code) {
    CloseAudio();
    BackendCloseDisplay();
    SDL_Quit();
    std::exit(code);
}
