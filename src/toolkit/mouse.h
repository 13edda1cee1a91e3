// mouse.h — the toolkit's pointer: the mouse component over the driver's software interrupt, and the pointer
// cycle that every screen taking clicks runs (the editor's event loop, the swatch pick, the large view).
#pragma once
#include <cstdint>

struct PressInfo {
    int16_t Status, Count, X, Y;
};

// Wheel notches since the last read, away from the user positive; X and Y where the latest one happened.
struct WheelInfo {
    int16_t Notches, ShiftNotches, X, Y;
};

struct Mouse_t {
    bool Visible = false;
};
extern Mouse_t Mouse;

int16_t MinInt(int16_t a, int16_t b);
int16_t MaxInt(int16_t a, int16_t b);

void SetVisible(bool show);
void GetState(int16_t& buttons, int16_t& x, int16_t& y);
void GetPress(int16_t button, PressInfo& info);
// Like GetPress for releases: Count releases of the button since the last query, X and Y where the latest was.
void GetRelease(int16_t button, PressInfo& info);
void GetWheel(WheelInfo& info);
void SetLimits(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

extern int16_t PointerButtons, PointerX, PointerY;
extern PressInfo LastPress;
extern WheelInfo LastWheel;

// Sets the pointer drawing state: XOR, solid 3-pixel lines, colour 15.
void SetPointerDrawing();
// The pointer's two XOR strokes at (x, y).
void DrawPointer(int x, int y);
// One pointer cycle: read, draw the cross, wait 2 ms, erase it, run the idle hook (background work such as the
// preview), read the left-button presses and the wheel.
void PointerStep();
// The same cycle without reading presses or the wheel, for a drag: presses made meanwhile stay counted for the next
// PointerStep.
void TrackPointer();
