// display.h — what the command line asks of the window; the backend reads it when it opens the display.
#pragma once

struct DisplayRequest {
    bool FullScreen = false;  // start in desktop full screen
    int Scale = 0;            // whole window scale; 0: the largest that fits the desktop
};

// Set by the program's entry before graphics start; read by BackendOpenDisplay.
extern DisplayRequest RequestedDisplay;
