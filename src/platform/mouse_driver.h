// mouse_driver.h — the mouse driver's software interrupt: services 1, 2, 3, 5, 7 and 8.
// The backend feeds pointer motion and left-button presses in; the program reads them out through registers.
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
    int32_t ShowRequests = 0, HideRequests = 0;
};
extern MouseDriverState MouseDriver;

// Called by a backend when the pointer moved (800×600 coordinates, clamped to the limits here).
void MouseMovedTo(int x, int y);
// Called by a backend when a button went down (0 left, 1 right, 2 middle); only left presses are counted.
void MouseButtonDown(int button, int x, int y);
// Called by a backend when a button went up.
void MouseButtonUp(int button);
// Called by start-up code and tests: driver back to power-on state.
void ResetMouseDriver();
