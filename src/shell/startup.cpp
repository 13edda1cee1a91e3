// startup.cpp — start-up in a fixed order, the title and closing screens with their blue gradient, shutdown.
#include "shell/startup.h"

#include <new>

#include "editor/color_map.h"
#include "editor/hand_motion.h"
#include "editor/new_texture.h"
#include "editor/patterns.h"
#include "editor/texture_params.h"
#include "editor/texture_view.h"
#include "editor/undo_command.h"
#include "gallery/gallery.h"
#include "gallery/gallery_control.h"
#include "output/generate.h"
#include "output/open_texture.h"
#include "platform/desktop.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/mouse_driver.h"
#include "platform/system.h"
#include "platform/text.h"
#include "preview/preview.h"
#include "recovery/recovery.h"
#include "shell/desktop_commands.h"
#include "shell/dispatch.h"
#include "shell/event_loop.h"
#include "shell/layouts.h"
#include "toolkit/drawing.h"
#include "toolkit/mouse.h"
#include "toolkit/screens.h"

// Holds functions rather than images, so an entry swapped before LoadFonts runs takes effect.
FontImage (*FontImageSources[4])() = {SmallFontImage, TriplexScriptFontImage, TriplexFontImage, SimplexFontImage};

namespace {
const char* const ClosingNotice[13] = {
    "Thank you for using Velmora.",
    "Your textures wait in their include files:",
    "#include \"NAME.INC\" in a scene, then use",
    "the texture by the name you gave it.",
    "Velmora writes textures for the",
    "POV-Ray ray tracer, version 3.7",
    "and every version after it.",
    "Keep one normal per texture.",
    "Save a texture to come back to it,",
    "Append several to build a library.",
    "Lettering: Hershey fonts, public domain.",
    "Happy tracing!",
    "Press <Enter> to leave.",
};
const int ClosingNoticeY[13] = {75, 100, 125, 150, 200, 215, 230, 275, 400, 425, 460, 485, 510};

// Installed as the new-handler. It must not return, because operator new would then retry the
// allocation again and again.
void OutOfMemory() {
    WriteConsoleLine("Out of memory");
    ExitProcess(203);
}

// Everything a fresh process would hold at entry, so a test can run the program more than once.
void PlatformStartUp() {
    // The program's entry has done this already; it is repeated for a test that calls RunVelmora
    // directly.
    PrepareProcess();
    SetStateHook(nullptr);
    SetExitHook(nullptr);
    ResetGraphics();
    ResetFonts();
    ResetMouseDriver();
    ResetKeyboard();
    ResetDesktop();
    ConsoleLines.clear();
    Mouse = Mouse_t{};
    TextureParams = TextureParams_t{};
    MandelValue = 0;
}
}  // namespace

void PrepareProcess() {
    std::set_new_handler(OutOfMemory);
    IgnoreFileSizeSignal();
}

// Passed to InstallUserDriver as the detection function; it probes nothing and gives a fixed
// answer.
int DetectDriverMode() { return 3; }

void FatalGraphicsError() {
    WriteConsoleLine(GraphErrorMsg(GraphResult()));
    ExitProcess(1);
}

void LoadFonts() {
    for (auto source : FontImageSources) {
        const FontImage image = source();
        if (RegisterFontFromMemory(image.Data, image.Size) < 0) FatalGraphicsError();
    }
}

void InitGraphics() {
    int driver = InstallUserDriver("SVGA256", DetectDriverMode);
    int mode = 0;
    // Replaces the number InstallUserDriver returned, so InitGraph detects the driver instead of
    // being told which one to use.
    driver = 0;  // automatic detection
    InitGraph(driver, mode, "");
}

// Entry 100 gets blue 63 and entry 163 gets 0, so the ramp darkens as the index rises.
void SetBlueRamp() {
    for (int i = 100; i <= 163; ++i) SetPalette(i, 0, 0, 163 - i);
}

void DrawGradient() {
    for (int y = 54; y <= 545; ++y) {
        // Integer division spreads 64 colours over 492 rows: y 54 gives 100, y 61 gives 101, and
        // only the last row, 545, reaches 163.
        SetColor(100 + ((y - 53) * 63) / 492);
        DrawLine(54, y, 745, y);
    }
}

void DrawClosingNotice() {
    SetColor(14);
    SetTextStyle(2, 0, 5);
    SetTextJustify(CenterText, VCenterText);
    for (int i = 0; i < 13; ++i) OutTextXY(399, ClosingNoticeY[i], ClosingNotice[i]);
}

// The line read is dropped, so keys typed before Enter are used up here.
void WaitForEnter() { ReadLine(); }

void RunVelmora() { RunVelmora(StartRequest{}); }

void RunVelmora(const StartRequest& start) {
    PlatformStartUp();
    // A write a killed editor left half done here is rolled back before anything reads the folder.
    RollBackInterruptedWrites(CurrentFolder());
    // Comes before BuildScreens, which fills the screens.
    InitScreens();
    LoadFonts();
    QuitRequested = false;
    RestHand();
    PatternIndex = 1;
    CurrentEntry = 1;
    HighlightedEntry = 1;
    InitGraphics();
    BuildScreens();
    SetBlueRamp();
    ShowScreen("Title", true);
    DrawGradient();
    ShowScreen("Title2", false);
    WaitForEnter();
    ShowScreen("Main", true);
    DrawSwatches();
    NewTexture();
    LastTextureName.clear();
    // Has to precede NoteOpenTexture, which would otherwise be undone at once.
    ForgetOpenTexture();
    if (start.HasTexture) {
        ApplyTexture(start.Texture);
        ShowWholeTexture(1);
        NoteOpenTexture(start.File, start.TextureName);
    }
    DrawGalleryControl();
    // Placed after the start texture is applied, so a texture just loaded does not count as
    // unsaved work.
    MarkTextureSaved();
    StartUndoSession();
    // Runs after the history has begun, which is what lets these colours be undone as one step.
    if (start.HasColors) TakeStartColors(start.Colors);
    StartRecovery();
    OfferRecovery();
    StartPreview();
    EventLoop();
    StopPreview();

    // The event loop leaves the pointer's XOR drawing on; without this the closing screen would be
    // mixed with the pixels of "Main".
    SetWriteMode(CopyPut);
    ShowScreen("Closer", true);
    DrawGradient();
    DrawClosingNotice();
    WaitForEnter();
    CloseGraph();
    ExitProcess(0);
}
