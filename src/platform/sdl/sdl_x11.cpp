// sdl_x11.cpp — the two things the sdl backend asks of X11 itself when SDL runs on it: the size the window really
// has (without a window manager, or with one that ignores a full-screen request, SDL believes the window took the
// size it asked for), and quiet endings (SDL wakes its own event wait by sending a message to the window from a
// second X connection; one still on its way when the window is destroyed comes back as BadWindow, which Xlib's
// default handler prints and turns into exit status 1), whether the display answers at all before SDL waits on it
// for ever, and a title beyond ASCII (SDL 2.26 converts it through the C library's locale, which in the "C" locale
// fails, leaves the title window managers show unchanged and leaks what it had converted). Elsewhere (Wayland) SDL's own answers stand.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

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

bool SetX11Title(const std::string& title) {
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!X11Handles(SdlWindow.Window, display, xwindow)) return false;
    // Window managers read _NET_WM_NAME as UTF-8; the old WM_NAME is Latin-1, so a character beyond it reads "-".
    const auto* utf8 = reinterpret_cast<const unsigned char*>(title.c_str());
    XChangeProperty(display, xwindow, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace, utf8, static_cast<int>(title.size()));
    std::string latin1;
    for (size_t i = 0; i < title.size();) {
        const unsigned char lead = utf8[i];
        const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (length == 2 && i + 1 < title.size() && lead <= 0xC3) latin1 += static_cast<char>((lead & 0x1F) << 6 | (utf8[i + 1] & 0x3F));
        else latin1 += length == 1 ? static_cast<char>(lead) : '-';
        i += length;
    }
    XChangeProperty(display, xwindow, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin1.c_str()), static_cast<int>(latin1.size()));
    XFlush(display);
    return true;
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
