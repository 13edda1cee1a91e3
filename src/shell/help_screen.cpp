// help_screen.cpp — the help screen: the title screen's frames, a table of keys in yellow with what they do in white,
// drawn over a copy of "Main" that is put back whole (pixels, palette, drawing state) on return.
#include "shell/help_screen.h"

#include "platform/graphics.h"
#include "platform/system.h"
#include "platform/text.h"
#include "preview/preview.h"
#include "toolkit/drawing.h"
#include "toolkit/mouse.h"
#include "toolkit/screen_copy.h"
#include "toolkit/screens.h"

namespace {
const char* const HelpScreen = "Help";

struct HelpLine {
    const char* Keys;
    const char* Action;
};
const HelpLine HelpLines[] = {
    {"Ctrl+O", "Gallery: every texture of the folder and the collection"},
    {"Ctrl+R", "Variations of the texture being edited"},
    {"Ctrl+Z", "Undo the last change"},
    {"Ctrl+Y", "Redo what was undone (also Ctrl+Shift+Z)"},
    {"Ctrl+C", "Copy the texture as the #declare that Gen writes"},
    {"Ctrl+V", "Paste a texture copied from a scene or another Velmora"},
    {"F1", "This help"},
    {"F11", "Full screen on or off (also Alt+Enter)"},
    {"Wheel", "Over a value or a transparency: one step of its last digit"},
    {"Shift+Wheel", "The same, ten steps at a time"},
    {"Drag a knob", "Hold the button on an R, G or B bar: the level follows"},
    {"Click a picture", "The preview large, with a choice of shape and backdrop"},
    {"Drop .VTX or .INC", "Opens the texture (several: the gallery shows them)"},
    {"Drop PNG or JPEG", "Offers the picture's ten colours for the colour map"},
};
constexpr int FirstLineY = 150, LineStep = 26, KeysX = 80, ActionX = 270;

void BuildHelpScreen() {
    if (FindScreen(HelpScreen)) return;
    AddPanel(HelpScreen, 0, 0, 799, 599, 15, 7, 8);
    AddPanel(HelpScreen, 10, 10, 789, 589, 8, 7, 15);
    AddPanel(HelpScreen, 50, 110, 749, 529, 8, 0, 15);
    AddLabel(HelpScreen, 250, 40, 549, 95, 11, 3, 9, 0, 14, 1, "Keys and mouse");
    AddLabel(HelpScreen, 300, 548, 499, 572, 7, 7, 7, 7, 0, 2, "Press any key to return");
}

void DrawHelpLines() {
    SetTextJustify(LeftText, VCenterText);
    SetTextStyle(2, 0, 4);
    int y = FirstLineY;
    for (const HelpLine& line : HelpLines) {
        SetColor(14);
        OutTextXY(KeysX, y, line.Keys);
        SetColor(15);
        OutTextXY(ActionX, y, line.Action);
        y += LineStep;
    }
}
}  // namespace

void ShowHelpScreen() {
    const ScreenCopy main = CopyScreen();
    const bool previewSuspended = Preview.Suspended;
    Preview.Suspended = true;
    SetViewPort(0, 0, ScreenWidth - 1, ScreenHeight - 1, true);
    SetWriteMode(CopyPut);
    SetLineThickness(1);
    BuildHelpScreen();
    ShowScreen(HelpScreen, true);
    DrawHelpLines();
    SetPointerDrawing();
    for (;;) {
        if (KeyPressed()) {
            if (ReadKey() == 0) ReadKey();  // an extended key's scan code goes with it
            break;
        }
        PointerStep();
        if (LastPress.Count > 0) break;
    }
    // "Main" back exactly as it was: every pixel and every palette entry.
    RestoreScreen(main);
    Preview.Suspended = previewSuspended;
}
