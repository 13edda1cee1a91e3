// sdl_desktop.cpp — the desktop's clipboard and the window's title through SDL. SDL serves other programs' requests
// for the clipboard it holds from the event pump, which every wait runs. Dropped files arrive as events
// (sdl_events.cpp). It does not keep the clipboard after the program ends; a clipboard manager may.
#include <SDL.h>

#include <string>

#include "platform/backend.h"
#include "platform/sdl/sdl_backend.h"

bool BackendSetClipboard(const std::string& text) {
    if (!SdlWindow.Window) return false;
    return SDL_SetClipboardText(text.c_str()) == 0;
}

bool BackendGetClipboard(std::string& text) {
    if (!SdlWindow.Window) return false;
    char* got = SDL_GetClipboardText();  // "" when the clipboard holds no text, never null unless out of memory
    if (!got) return false;
    text = got;
    SDL_free(got);
    return true;
}

void BackendSetTitle(const std::string& title) {
    if (SdlWindow.Window && !SetX11Title(title)) SDL_SetWindowTitle(SdlWindow.Window, title.c_str());
}
