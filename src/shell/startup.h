// startup.h — the program's run from entry to exit.
#pragma once
#include "platform/text.h"

// The font images in loading order (small, triplex script, triplex, simplex); tests may swap one for damaged data.
extern FontImage (*FontImageSources[4])();

// The whole program: start-up, title, editor, closing screen; ends through ExitProcess.
[[noreturn]] void RunVelmora();

void LoadFonts();
[[noreturn]] void FatalGraphicsError();
void InitGraphics();
int DetectDriverMode();
void SetBlueRamp();
void DrawGradient();
void DrawClosingNotice();
void WaitForEnter();
