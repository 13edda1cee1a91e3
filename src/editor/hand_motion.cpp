// hand_motion.cpp — the knob's held flag and the time of the last notch, on the program's clock.
#include "editor/hand_motion.h"

#include "platform/system.h"

namespace {
bool KnobHeld = false;
bool Notched = false;
uint32_t LastNotchAt = 0;
}  // namespace

void NoteKnobHeld(bool held) { KnobHeld = held; }

void RestHand() { KnobHeld = Notched = false; }

void NoteWheelNotch() {
    Notched = true;
    LastNotchAt = Ticks();
}

bool HandMoving() { return KnobHeld || (Notched && Ticks() - LastNotchAt < HandRestMs); }
