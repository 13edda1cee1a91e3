// mouse_driver.cpp — the mouse driver behind the software interrupt: pointer, limits, left presses and releases
// counted with their positions, and wheel notches. It never draws a pointer of its own; show and hide requests are
// only counted.
#include "platform/mouse_driver.h"

#include <algorithm>

#include "platform/backend.h"

MouseDriverState MouseDriver;

namespace {
int16_t Clamp(int v, int16_t lo, int16_t hi) { return static_cast<int16_t>(std::clamp<int>(v, lo, hi)); }

// Counters saturate instead of wrapping.
void Add(int16_t& counter, int amount) { counter = static_cast<int16_t>(std::clamp(counter + amount, -32768, 32767)); }

// Services 5 and 6: the left button's count since the last such query and the position of the latest; other buttons
// are not counted.
void ReportButton(MouseRegisters& regs, int16_t& leftCount, int16_t x, int16_t y) {
    const MouseDriverState& m = MouseDriver;
    regs.AX = m.Buttons;
    if (regs.BX == 0) {
        regs.BX = leftCount;
        regs.CX = x;
        regs.DX = y;
        leftCount = 0;
    } else {
        regs.BX = 0;
        regs.CX = m.X;
        regs.DX = m.Y;
    }
}

void SetRange(int16_t a, int16_t b, int16_t& lo, int16_t& hi) {
    lo = std::min(a, b);
    hi = std::max(a, b);
}
}  // namespace

void ResetMouseDriver() { MouseDriver = MouseDriverState{}; }

void MouseInterrupt(MouseRegisters& regs) {
    MouseDriverState& m = MouseDriver;
    switch (regs.AX) {
        case 1: ++m.ShowRequests; break;
        case 2: ++m.HideRequests; break;
        case 3:
            BackendPollMouse();
            regs.BX = m.Buttons;
            regs.CX = m.X;
            regs.DX = m.Y;
            break;
        case 5: ReportButton(regs, m.LeftPresses, m.LastPressX, m.LastPressY); break;
        case 6: ReportButton(regs, m.LeftReleases, m.LastReleaseX, m.LastReleaseY); break;
        case 7:
            SetRange(regs.CX, regs.DX, m.MinX, m.MaxX);
            m.X = Clamp(m.X, m.MinX, m.MaxX);
            break;
        case 8:
            SetRange(regs.CX, regs.DX, m.MinY, m.MaxY);
            m.Y = Clamp(m.Y, m.MinY, m.MaxY);
            break;
        case 0x11:
            // Our extension: the wheel notches since the last call and where the latest one happened.
            regs.AX = m.WheelNotches;
            regs.BX = m.WheelShiftNotches;
            regs.CX = m.WheelX;
            regs.DX = m.WheelY;
            m.WheelNotches = m.WheelShiftNotches = 0;
            break;
        default: break;
    }
}

void MouseMovedTo(int x, int y) {
    MouseDriver.X = Clamp(x, MouseDriver.MinX, MouseDriver.MaxX);
    MouseDriver.Y = Clamp(y, MouseDriver.MinY, MouseDriver.MaxY);
}

void MouseButtonDown(int button, int x, int y) {
    MouseMovedTo(x, y);
    if (button < 0 || button > 2) return;
    MouseDriver.Buttons = static_cast<int16_t>(MouseDriver.Buttons | (1 << button));
    if (button != 0) return;
    Add(MouseDriver.LeftPresses, 1);
    MouseDriver.LastPressX = MouseDriver.X;
    MouseDriver.LastPressY = MouseDriver.Y;
}

void MouseButtonUp(int button) {
    if (button < 0 || button > 2) return;
    MouseDriver.Buttons = static_cast<int16_t>(MouseDriver.Buttons & ~(1 << button));
    if (button != 0) return;
    Add(MouseDriver.LeftReleases, 1);
    MouseDriver.LastReleaseX = MouseDriver.X;
    MouseDriver.LastReleaseY = MouseDriver.Y;
}

void MouseWheelTurned(int notches, bool shift, int x, int y) {
    Add(shift ? MouseDriver.WheelShiftNotches : MouseDriver.WheelNotches, notches);
    MouseDriver.WheelX = Clamp(x, MouseDriver.MinX, MouseDriver.MaxX);
    MouseDriver.WheelY = Clamp(y, MouseDriver.MinY, MouseDriver.MaxY);
}
