// gallery_control.cpp — the gallery's button on "Main": small, in the box of the title label, under the cube's
// thumbnail, where nothing else of the screen stands. It is no control of the screen's own, so the screen keeps
// exactly the buttons it is built with; the event loop asks here first.
#include "gallery/gallery_control.h"

#include "toolkit/drawing.h"
#include "toolkit/input.h"
#include "toolkit/screens.h"

namespace {
Button Control{670, 573, 774, 593, 15, 7, 8, 0, 2, "Gallery"};
}  // namespace

void DrawGalleryControl() {
    DrawButton(Control.X1, Control.Y1, Control.X2, Control.Y2, Control.LightColor, Control.FaceColor,
               Control.DarkColor, Control.TextColor, Control.Font, Control.Caption);
}

bool GalleryControlAt(int x, int y) {
    return x >= Control.X1 && x <= Control.X2 && y >= Control.Y1 && y <= Control.Y2;
}

void FlashGalleryControl() { FlashButton(Control, 250); }
