// mouse.cpp — the Mouse component (every driver call goes through one shared register record) and the pointer
// cycle with its XOR cross.
#include "toolkit/mouse.h"

#include "platform/graphics.h"
#include "platform/mouse_driver.h"
#include "platform/system.h"

Mouse_t Mouse;
int16_t PointerButtons = 0, PointerX = 0, PointerY = 0;
PressInfo LastPress{};
WheelInfo LastWheel{};

namespace {
MouseRegisters Regs;

void CallDriver(int16_t service) {
    Regs.AX = service;
    MouseInterrupt(Regs);
}

// Services 5 and 6: presses or releases of a button.
void QueryButton(int16_t service, int16_t button, PressInfo& info) {
    Regs.BX = button;
    CallDriver(service);
    info = {Regs.AX, Regs.BX, Regs.CX, Regs.DX};
}
}  // namespace

int16_t MinInt(int16_t a, int16_t b) { return a < b ? a : b; }
int16_t MaxInt(int16_t a, int16_t b) { return a > b ? a : b; }

void SetVisible(bool show) {
    if (show) {
        CallDriver(1);
        Mouse.Visible = true;
    } else if (Mouse.Visible) {
        CallDriver(2);
        Mouse.Visible = false;
    }
}

void GetState(int16_t& buttons, int16_t& x, int16_t& y) {
    CallDriver(3);
    buttons = Regs.BX;
    x = Regs.CX;
    y = Regs.DX;
}

void GetPress(int16_t button, PressInfo& info) { QueryButton(5, button, info); }

void GetRelease(int16_t button, PressInfo& info) { QueryButton(6, button, info); }

void GetWheel(WheelInfo& info) {
    CallDriver(0x11);
    info = {Regs.AX, Regs.BX, Regs.CX, Regs.DX};
}

void SetLimits(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    Regs.CX = MinInt(x1, x2);
    Regs.DX = MaxInt(x1, x2);
    CallDriver(7);
    Regs.CX = MinInt(y1, y2);
    Regs.DX = MaxInt(y1, y2);
    CallDriver(8);
}

void SetPointerDrawing() {
    SetWriteMode(XorPut);
    SetLineThickness(3);
    SetColor(15);
}

void DrawPointer(int x, int y) {
    DrawLine(x - 4, y - 4, x + 4, y + 4);
    DrawLine(x - 4, y + 4, x + 4, y - 4);
}

void TrackPointer() {
    GetState(PointerButtons, PointerX, PointerY);
    DrawPointer(PointerX, PointerY);
    Delay(2);
    DrawPointer(PointerX, PointerY);
    // The screen carries no cross now, so background work may draw.
    RunIdleHook();
}

void PointerStep() {
    TrackPointer();
    GetPress(0, LastPress);
    GetWheel(LastWheel);
}
