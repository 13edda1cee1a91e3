// gallery_control.cpp — the gallery's buttons on "Main": small, in the box of the title label, under the cube's
// thumbnail, where nothing else of the screen stands. They are no controls of the screen's own, so the screen keeps
// exactly the buttons it is built with; the event loop asks here first.
#include "gallery/gallery_control.h"

#include "toolkit/drawing.h"
#include "toolkit/input.h"
#include "toolkit/screens.h"

namespace {
Button Control{670, 573, 729, 593, 15, 7, 8, 0, 2, "Gallery"};
Button VaryControl{733, 573, 774, 593, 15, 7, 8, 0, 2, "Vary"};

void Draw(const Button& b) {
    DrawButton(b.X1, b.Y1, b.X2, b.Y2, b.LightColor, b.FaceColor, b.DarkColor, b.TextColor, b.Font, b.Caption);
}

bool Inside(const Button& b, int x, int y) { return x >= b.X1 && x <= b.X2 && y >= b.Y1 && y <= b.Y2; }
}  // namespace

void DrawGalleryControl() {
    Draw(Control);
    Draw(VaryControl);
}

bool GalleryControlAt(int x, int y) { return Inside(Control, x, y); }

bool VaryControlAt(int x, int y) { return Inside(VaryControl, x, y); }

void FlashGalleryControl() { FlashButton(Control, 250); }

void FlashVaryControl() { FlashButton(VaryControl, 250); }
