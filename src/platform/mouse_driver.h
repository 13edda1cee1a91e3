// mouse_driver.h — the mouse driver's software interrupt: services 1, 2, 3, 5, 6, 7 and 8, and 11h for the wheel.
// The backend feeds pointer motion, buttons and wheel notches in; the program reads them out through registers.
#pragma once
#include <cstdint>

struct MouseRegisters {
    int16_t AX, BX, CX, DX;
};

// Called by the program's Mouse component: runs the service named in AX with the other registers.
void MouseInterrupt(MouseRegisters& regs);

// Driver state, shared between the interrupt and the backends.
struct MouseDriverState {
    int16_t X = 0, Y = 0;            // pointer, always inside the limits
    int16_t MinX = 0, MaxX = 799, MinY = 0, MaxY = 599;
    int16_t Buttons = 0;             // bit 0 left, bit 1 right, bit 2 middle
    int16_t LeftPresses = 0;         // left presses since the last service 5 for the left button
    int16_t LastPressX = 0, LastPressY = 0;
    int16_t LeftReleases = 0;        // left releases since the last service 6 for the left button
    int16_t LastReleaseX = 0, LastReleaseY = 0;
    int16_t WheelNotches = 0;        // since the last service 11h: away from the user positive, Shift not held
    int16_t WheelShiftNotches = 0;   // the same with Shift held
    int16_t WheelX = 0, WheelY = 0;  // pointer at the latest notch
    int32_t ShowRequests = 0, HideRequests = 0;
};
extern MouseDriverState MouseDriver;

// Called by a backend when the pointer moved (800×600 coordinates, clamped to the limits here).
void MouseMovedTo(int x, int y);
// Called by a backend when a button went down (0 left, 1 right, 2 middle); only left presses are counted.
void MouseButtonDown(int button, int x, int y);
// Called by a backend when a button went up; a left release is counted where the pointer is.
void MouseButtonUp(int button);
// Called by a backend when the wheel turned: notches away from the user positive, whether Shift was held, and the
// pointer position then (clamped to the limits).
void MouseWheelTurned(int notches, bool shift, int x, int y);
// Called by start-up code and tests: driver back to power-on state.
void ResetMouseDriver();
