// event_loop.cpp — the editor's one main loop: a busy poll that draws its own XOR cross and dispatches presses.
#include "editor/dispatch.h"
#include "editor/undo_command.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "preview/large_view.h"
#include "preview/preview.h"
#include "shell/mouse.h"

bool QuitRequested = false;
int16_t PointerButtons = 0, PointerX = 0, PointerY = 0;
PressInfo LastPress{};

void SetPointerDrawing() {
    SetWriteMode(XorPut);
    SetLineThickness(3);
    SetColor(15);
}

void DrawPointer(int x, int y) {
    DrawLine(x - 4, y - 4, x + 4, y + 4);
    DrawLine(x - 4, y + 4, x + 4, y - 4);
}

void PointerStep() {
    GetState(PointerButtons, PointerX, PointerY);
    DrawPointer(PointerX, PointerY);
    Delay(2);
    DrawPointer(PointerX, PointerY);
    PollPreview();
    GetPress(0, LastPress);
}

void EventLoop() {
    SetPointerDrawing();
    SetLimits(0, 0, 799, 599);
    SetVisible(false);
    StartUndoSession();
    do {
        PointerStep();
        if (LastPress.Count > 0) {
            const int thumbnail = ThumbnailAt(LastPress.X, LastPress.Y);
            if (thumbnail >= 0) ShowLargePreview(thumbnail == 0 ? PreviewShape::Sphere : PreviewShape::Cube);
            else DispatchClick();
        }
        // Keys typed here wait for the next prompt; only undo and redo are taken out of the queue.
        if (!QuitRequested) ServeUndoKeys();
    } while (!QuitRequested);
}
