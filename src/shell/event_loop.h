// event_loop.h — the editor's one main loop.
#pragma once

// Runs the editor until QuitRequested.
void EventLoop();
