// headless.h — the test backend: scripted input, a virtual clock, and a run that can be stopped and inspected.
// No window, no real time: a whole editing session runs in milliseconds and never hangs.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct HeadlessPoint {
    int X, Y;
};

// One step of a script. Mouse steps are consumed one per pointer read; keys one per key wait.
struct HeadlessStep {
    enum Kind { Key, Mouse } StepKind = Key;
    int Code = 0;                          // Key: the key code
    std::vector<HeadlessPoint> Presses;    // Mouse: left presses, in order (empty: only a move)
    HeadlessPoint MoveTo{-1, -1};          // Mouse: pointer position afterwards (-1: last press, or unchanged)
    std::function<HeadlessPoint()> Where;  // Mouse: resolves a single press when consumed (e.g. by caption)
    bool WhileBusy = false;                // Mouse: lands during whichever input wait comes next
    bool HoldLast = false;                 // Mouse: the last press stays held (no release)
    bool Release = false;                  // Mouse: the left button goes up after the move
    int Wheel = 0;                         // Mouse: notches after the move, away from the user positive
    bool WheelShift = false;               // Mouse: Shift held while the wheel turns
    int RightButton = 0;                   // Mouse: right presses (never counted by the driver)
    std::vector<int> Keys;                 // Mouse: keys typed meanwhile; they wait in the queue (type-ahead)
    std::function<void()> Before;          // runs when the step is taken, before it acts (e.g. wait for a render)
};

struct HeadlessState {
    std::deque<HeadlessStep> Script;
    uint32_t Clock = 0;                                 // virtual milliseconds
    std::vector<std::pair<uint32_t, int>> Tones;        // (time, hz) of every speaker change
    bool DisplayOpen = false;
    bool FailDisplay = false;                           // make the next display open fail
    uint64_t PointerReads = 0;                          // mouse steps asked for (a step or an idle read)
    std::string Clipboard;                              // the clipboard's text
    bool ClipboardFails = false;                        // the clipboard can neither take nor give text
    std::string Title;                                  // the window's title as last set
    // Asked for more steps when the program waits and the script is empty (a soak's generator); may add none.
    std::function<void(HeadlessStep::Kind wanted)> Refill;
};
extern HeadlessState Headless;

struct HeadlessResult {
    bool Exited = false;  // the program called ExitProcess
    int ExitCode = 0;
    bool Stopped = false;  // the run stopped because the script could not answer
    std::string StopReason;
};

// Runs body with the script in Headless.Script; exits and stops end the run and are reported.
HeadlessResult RunHeadless(const std::function<void()>& body);
// Resets the virtual clock, tones, script, refill, clipboard and title (not the framebuffer).
void ResetHeadless();
// Writes the current frame through the palette as an 800×600 RGB PNG; false on failure.
bool WriteFramePng(const std::string& path, int scale = 1);
// Writes the rectangle at (left, top) of width × height pixels the same way; false when it leaves the screen.
bool WriteRegionPng(const std::string& path, int left, int top, int width, int height, int scale = 1);
