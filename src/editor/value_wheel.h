// value_wheel.h — the mouse wheel over the value fields of "Main": each notch steps the value under the pointer.
#pragma once

// Notches closer together than this on one field make one step of the editing history.
constexpr unsigned WheelRunMs = 1000;

// Called by the event loop when the wheel turned: `units` notches (a notch with Shift counts ten) at (x, y),
// positive away from the user. Over one of the 36 values one unit is the last digit the field shows (0.01 or 1),
// over a transparency field one percent, over R, G or B one level of the current entry; elsewhere nothing happens.
// The value stays within its limits, is shown in its format and changes the texture as if typed.
void TurnWheelOnValue(int x, int y, int units);
