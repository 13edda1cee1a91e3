// gallery_control.h — the gallery's two small buttons on "Main", under the cube's thumbnail: "Gallery" and, beside
// it, "Vary".
#pragma once

// Called by start-up once "Main" is drawn: both buttons in the box of the title label.
void DrawGalleryControl();
// Called by the event loop for a press: true when it lies on the gallery's button.
bool GalleryControlAt(int x, int y);
// Called by the event loop for a press: true when it lies on the variations' button.
bool VaryControlAt(int x, int y);
// Called before the gallery opens from its button: the button shown pressed for a moment, in copy mode.
void FlashGalleryControl();
// The same for the variations' button.
void FlashVaryControl();
