// hand_motion.h — whether the user's hand is on the texture right now: a colour knob held and dragged, or the wheel
// turning on a value. The preview renders coarser while it is, so its pictures keep up with the hand.
#pragma once
#include <cstdint>

// A pause in the wheel's notches this long counts as the hand at rest.
constexpr uint32_t HandRestMs = 300;

// Called by the knob drag when it starts (true) and when the button is let go (false).
void NoteKnobHeld(bool held);
// Called by the wheel each time a notch changes a value.
void NoteWheelNotch();
// Called by start-up: no knob held, no notch lately.
void RestHand();
// Called by the thumbnails: true while a knob is held or less than HandRestMs have passed since the last notch.
bool HandMoving();
