// event_loop.cpp — the editor's one main loop: a busy poll that draws its own XOR cross, dispatches presses and
// hands wheel notches to the value fields.
#include "shell/event_loop.h"

#include "editor/undo_command.h"
#include "editor/value_wheel.h"
#include "gallery/gallery.h"
#include "gallery/gallery_control.h"
#include "platform/system.h"
#include "preview/large_view.h"
#include "preview/preview.h"
#include "recovery/recovery.h"
#include "shell/desktop_commands.h"
#include "shell/dispatch.h"
#include "toolkit/mouse.h"


void EventLoop() {
    SetPointerDrawing();
    SetLimits(0, 0, 799, 599);
    SetVisible(false);
    do {
        PointerStep();
        if (LastPress.Count > 0) {
            const int thumbnail = ThumbnailAt(LastPress.X, LastPress.Y);
            if (thumbnail >= 0) ShowLargePreview(thumbnail == 0 ? PreviewShape::Sphere : PreviewShape::Cube);
            else if (GalleryControlAt(LastPress.X, LastPress.Y)) GalleryCommand(true);
            else if (VaryControlAt(LastPress.X, LastPress.Y)) VaryCommand(true);
            else DispatchClick();
        }
        if (!QuitRequested && (LastWheel.Notches != 0 || LastWheel.ShiftNotches != 0))
            TurnWheelOnValue(LastWheel.X, LastWheel.Y, LastWheel.Notches + 10 * LastWheel.ShiftNotches);
        // Keys typed here wait for the next prompt; only undo, redo, the gallery's and the variations' keys, copy,
        // paste and help are taken out of the queue.
        if (!QuitRequested) ServeUndoKeys();
        if (!QuitRequested && TakeKey({GalleryKey}) >= 0) GalleryCommand(false);
        if (!QuitRequested && TakeKey({VaryKey}) >= 0) VaryCommand(false);
        if (!QuitRequested) ServeDesktop();
        if (!QuitRequested) ServeRecoveryNotice();
    } while (!QuitRequested);
}
