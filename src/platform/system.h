// system.h — console, keyboard, clock, speaker and process services.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Keyboard: one key code at a time, waiting for it. Extended keys arrive as 0 and then their scan code.
int ReadKey();
// Called by screens that take keys and clicks at once (the large preview): true when a key waits, without waiting.
bool KeyPressed();
// Called by backends: queue a key code (never discarded).
void PushKey(uint8_t code);
// Called by the event loop each pass: takes the first queued key that is one of codes out of the queue and
// answers it (-1 when none is there); the other keys keep their order, and a scan code after 0 never counts.
int TakeKey(std::initializer_list<int> codes);
// Called by the event loop each pass: takes the first queued extended key with this scan code (0, scan) out of the
// queue; false when none is there.
bool TakeExtendedKey(int scan);
// Called by tests and start-up: the key queue empty.
void ResetKeyboard();
// Called by WaitForEnter: reads keys up to Enter and answers them (Enter not included).
std::string ReadLine();

// Milliseconds since start (virtual in headless runs).
uint32_t Ticks();
// Waits ms milliseconds; the display keeps being served meanwhile.
void Delay(uint32_t ms);
// Called by waits the user sits through (a message held in a field, a flashing button): waits exactly as long as
// Delay, running the idle hook every few milliseconds meanwhile, so background work (the preview) goes on.
void DelayWithIdle(uint32_t ms);

// Speaker: a square tone at hz, or silence with 0.
void Sound(int hz);
void NoSound();

// Called by the preview at start and stop: work to run while the program waits for a key or the pointer
// (nullptr: none).
void SetIdleHook(void (*hook)());
// Called by start-up: work that watches the program's state on every wait, before the idle hook, for the whole
// session (the recovery file kept current); nullptr: none.
void SetStateHook(void (*hook)());
// Called by the backends' key waits, again and again while they wait, and by every pointer cycle: runs the state
// hook and the idle hook, if any. After an end signal that CatchEndSignals noted, it ends the program instead, as
// ExitProcess(0) does.
void RunIdleHook();
// Set by whoever runs background work (the preview's renders); the backends' waits stay short while it is true.
extern bool BackgroundWorkPending;

// One line on standard error (the text console); the lines of this run are kept for tests.
void WriteConsoleLine(const std::string& line);
extern std::vector<std::string> ConsoleLines;
// Ends the program with an exit code; the exit hook runs first, then child processes and temporary folders go.
[[noreturn]] void ExitProcess(int code);
// Called by start-up: work ExitProcess runs first, however the program ends (Quit, the window closed, a fatal error),
// such as keeping or removing the recovery file; run once, then cleared. nullptr: none.
void SetExitHook(void (*hook)());
