// x11_title.cpp — _NET_WM_NAME read straight from the X server, as a window manager reads it.
#include "x11_title.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "platform/sdl/sdl_backend.h"

std::string ShownWindowTitle() {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo checks the version the caller was compiled against, so it has to be
    // filled in before the call.
    SDL_VERSION(&info.version);
    if (!SdlWindow.Window || !SDL_GetWindowWMInfo(SdlWindow.Window, &info) || info.subsystem != SDL_SYSWM_X11) return "";
    Display* display = info.info.x11.display;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* value = nullptr;
    std::string title;
    // The length counts 32-bit units, so 1024 reads at most 4096 bytes of the title.
    if (XGetWindowProperty(display, info.info.x11.window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(display, "UTF8_STRING", False), &type, &format, &count, &after, &value) == Success &&
        value) {
        title.assign(reinterpret_cast<char*>(value), count);
        // Xlib allocated the buffer; the title holds its own copy by now.
        XFree(value);
    }
    return title;
}
