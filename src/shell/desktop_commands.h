// desktop_commands.h — what the desktop brings to the editor screen: Ctrl+C and Ctrl+V, F1, files and pictures
// dropped on the window, colours taken from a picture, and the window's title.
#pragma once
#include "editor/color_clusters.h"

constexpr int CopyKey = 3;    // Ctrl+C
constexpr int PasteKey = 22;  // Ctrl+V

// Called by the event loop each pass: queued Ctrl+C, Ctrl+V and F1 (taken out of the key queue, so they never reach
// a prompt as letters), then one dropped file or text, then the title brought up to date. Leaves the pointer drawing
// state.
void ServeDesktop();
// Called by start-up for --colors-from once the editor is up: the colour map takes the colours, one step to undo.
void TakeStartColors(const ColorMapEntry colors[PictureColorCount]);
