// backend.h — what each backend (sdl, headless) provides to the platform layer. One backend per executable.
#pragma once
#include <cstdint>
#include <string>

// Called by InitGraph: opens the display. False with a one-line reason when there is none.
bool BackendOpenDisplay(std::string& error);
// Called by CloseGraph: closes the display.
void BackendCloseDisplay();
// Called by ReadKey while the key queue is empty: waits until at least one key is queued.
void BackendWaitForKey();
// Called by KeyPressed while the key queue is empty: takes in keys already typed, without waiting.
void BackendPollKeys();
// Called by mouse service 3 (read the pointer) before it answers: brings pointer and button news up to date.
void BackendPollMouse();
// Called by Delay. A wait shorter than a frame may last until the next event (the pointer loop's 2 ms).
void BackendDelay(uint32_t ms);
// Called by DelayWithIdle between two runs of the idle hook: waits ms milliseconds and no longer.
void BackendSleep(uint32_t ms);
// Called by Ticks.
uint32_t BackendTicks();
// Called by Sound / NoSound: a square wave at hz, 0 for silence.
void BackendTone(int hz);
// Called by ExitProcess.
[[noreturn]] void BackendExit(int code);
// Called by SetClipboardText: the desktop's clipboard holds text afterwards; false when it cannot take it.
bool BackendSetClipboard(const std::string& text);
// Called by GetClipboardText: the clipboard's text ("" when it holds none); false when it cannot be read.
bool BackendGetClipboard(std::string& text);
// Called by SetWindowTitle when the title changes.
void BackendSetTitle(const std::string& title);
