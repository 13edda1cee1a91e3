// dispatch.h — every left-button press on the editor screen: the button under it acts by its caption.
#pragma once

// Set by the "Quit" action; the event loop ends after the click that set it.
extern bool QuitRequested;

// Handles the press in LastPress; leaves the pointer drawing state (XOR, 3-pixel lines, colour 15).
void DispatchClick();
// Called by the event loop for Ctrl+O (fromButton false) and a press on the gallery's button: the gallery, and one
// step of the editing history when it opened a texture that differs; leaves the pointer drawing state.
void GalleryCommand(bool fromButton);
// The same for Ctrl+R and the "Vary" button: the gallery showing variations of the texture being edited.
void VaryCommand(bool fromButton);
