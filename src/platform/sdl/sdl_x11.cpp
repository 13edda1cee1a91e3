// sdl_x11.cpp — the two things the sdl backend asks of X11 itself when SDL runs on it: the size the window really
// has (without a window manager, or with one that ignores a full-screen request, SDL believes the window took the
// size it asked for), and quiet endings (SDL wakes its own event wait by sending a message to the window from a
// second X connection; one still on its way when the window is destroyed comes back as BadWindow, which Xlib's
// default handler prints and turns into exit status 1), and whether the display answers at all before SDL waits
// on it for ever. Elsewhere (Wayland) SDL's own answers stand.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/sdl/sdl_backend.h"

namespace {
XErrorHandler PreviousHandler = nullptr;

int PassWakeupsToGoneWindows(Display* display, XErrorEvent* error) {
    if (error->request_code == X_SendEvent && error->error_code == BadWindow) return 0;
    return PreviousHandler ? PreviousHandler(display, error) : 0;
}

bool X11Handles(SDL_Window* window, Display*& display, ::Window& xwindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return display != nullptr;
}
}  // namespace

bool XDisplayAnswers(uint32_t timeoutMs) {
    // A display that takes the connection and never replies would hold XOpenDisplay, and so SDL, for ever: a child
    // asks first and is given up after the time allowed. Start-up runs no other thread yet, so the child may call
    // Xlib.
    const pid_t child = fork();
    if (child < 0) return true;  // cannot ask: let SDL try
    if (child == 0) {
        Display* display = XOpenDisplay(nullptr);
        _exit(display ? 0 : 1);  // the connection goes with the child
    }
    int status = 0;
    for (uint32_t waited = 0;; waited += 5) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (done < 0 || waited >= timeoutMs) break;
        SDL_Delay(5);
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return false;
}

void QuietWakeupErrors() {
    // Before SDL starts video: SDL keeps the handler it finds and puts it back when it closes its connections,
    // which is when such an error is read. Every other error goes on to the handler that was there.
    const XErrorHandler previous = XSetErrorHandler(PassWakeupsToGoneWindows);
    if (previous != PassWakeupsToGoneWindows) PreviousHandler = previous;
}

void MeasureWindow() {
    SdlWindowState& w = SdlWindow;
    if (!w.Window) return;
    SDL_GetWindowSize(w.Window, &w.RealW, &w.RealH);
    Display* display = nullptr;
    ::Window xwindow = 0;
    XWindowAttributes attributes;
    if (X11Handles(w.Window, display, xwindow) && XGetWindowAttributes(display, xwindow, &attributes)) {
        w.RealW = attributes.width;
        w.RealH = attributes.height;
    }
}
