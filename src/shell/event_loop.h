// event_loop.h — the editor's one main loop and the flag that ends it.
#pragma once

// Set by the "Quit" action; the event loop ends after the click that set it.
extern bool QuitRequested;

// Runs the editor until QuitRequested.
void EventLoop();
