// x11_title.h — the title a window manager shows for the sdl backend's window on X11, read apart from the tests'
// other headers (X11's clash with the toolkit's names).
#pragma once
#include <string>

// _NET_WM_NAME of the window as UTF-8; "" when the window is not on X11 or has none.
std::string ShownWindowTitle();
