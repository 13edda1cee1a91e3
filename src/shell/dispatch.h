// dispatch.h — every left-button press on the editor screen: the button under it acts by its caption.
#pragma once

// Handles the press in LastPress; leaves the pointer drawing state (XOR, 3-pixel lines, colour 15).
void DispatchClick();
