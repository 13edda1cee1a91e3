// startup.h — the program's run from entry to exit.
#pragma once
#include "platform/text.h"
#include "shell/start_target.h"

// The font images in loading order (small, triplex script, triplex, simplex); tests may swap one for damaged data.
extern FontImage (*FontImageSources[4])();

// The whole program: start-up, title, editor, closing screen; ends through ExitProcess.
[[noreturn]] void RunVelmora();
// The same, showing the command line's texture once the editor is up.
[[noreturn]] void RunVelmora(const StartRequest& start);

// Called by the program's entry before any command, and by start-up: a write over the file-size limit fails with
// a message instead of ending the program, and running out of memory ends it with exit code 203.
void PrepareProcess();
void LoadFonts();
[[noreturn]] void FatalGraphicsError();
void InitGraphics();
int DetectDriverMode();
void SetBlueRamp();
void DrawGradient();
void DrawClosingNotice();
void WaitForEnter();
